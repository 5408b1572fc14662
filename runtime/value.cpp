/*
 * Converts between dates and day numbers and tells which kind a Value holds. type and typeLetter
 * both go by the variant's index, so the order of v_'s alternatives, the cases and the letters
 * must change together.
 */
#include "runtime/value.h"

#include <chrono>

namespace rt {

namespace {
namespace chr = std::chrono;
// The date of day number 1.
constexpr chr::sys_days kDayOne{chr::year{1} / chr::January / 1};
}  // namespace

Date Date::fromYmd(int year, int month, int dayOfMonth) {
  // Checked first: chrono's month and day keep only small values.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31)
    return Date{};
  const chr::year_month_day date{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                 chr::day{static_cast<unsigned>(dayOfMonth)}};
  // Catches days the month lacks, such as 30 February, which pass the range test above.
  if (!date.ok()) return Date{};
  // Adding one keeps 0 free for the empty date: 0001-01-01 is 1 and 0001-02-01 is 32.
  return Date{static_cast<int32_t>((chr::sys_days{date} - kDayOne).count() + 1)};
}

void Date::ymd(int& year, int& month, int& dayOfMonth) const {
  if (empty()) {
    year = month = dayOfMonth = 0;
    return;
  }
  // Takes that one off again, so day 1 is kDayOne itself.
  const chr::year_month_day date{kDayOne + chr::days{day - 1}};
  year = static_cast<int>(date.year());
  month = static_cast<int>(static_cast<unsigned>(date.month()));
  dayOfMonth = static_cast<int>(static_cast<unsigned>(date.day()));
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
  // A memo is tried first; for a kind other than character, std::get then throws.
  if (const auto* m = std::get_if<Memo>(&v_)) return m->text;
  return std::get<std::string>(v_);
}

}  // namespace rt
