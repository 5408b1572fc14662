#include "runtime/value.h"

namespace rt {

namespace {
// Days from civil, after the well-known proleptic Gregorian algorithm.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
constexpr int64_t kDayOne = -719162;  // days from 1970-01-01 back to 0001-01-01
}  // namespace

Date Date::fromYmd(int year, int month, int day) {
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) return Date{};
  return Date{static_cast<int32_t>(daysFromCivil(year, month, day) - kDayOne + 1)};
}

void Date::ymd(int& year, int& month, int& dayOfMonth) const {
  if (empty()) {
    year = month = dayOfMonth = 0;
    return;
  }
  int64_t z = int64_t(day) - 1 + kDayOne + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  dayOfMonth = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

Type Value::type() const {
  switch (v_.index()) {
    case 0:
      return Type::Nil;
    case 1:
      return Type::Character;
    case 2:
      return Type::Numeric;
    case 3:
      return Type::Date;
    case 4:
      return Type::Logical;
    case 5:
      return Type::Array;
    case 6:
      return Type::Block;
    case 7:
      return Type::Object;
    case 8:
      return Type::Hash;
    case 9:
      return Type::Memo;
    default:
      return Type::Pointer;
  }
}

char Value::typeLetter() const {
  static const char letters[] = "UCNDLABOHMP";
  return letters[v_.index()];
}

const std::string& Value::str() const {
  if (const auto* m = std::get_if<Memo>(&v_)) return m->text;
  return std::get<std::string>(v_);
}

}  // namespace rt
