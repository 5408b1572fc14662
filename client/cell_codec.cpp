/*
 * Both directions switch on the field's type letter, and SQL NULL stands for an empty value.
 * decode() is lenient and always yields some value of the field's type for NULL, while encode()
 * checks type and size first and answers a status code.
 */
#include "client/cell_codec.h"

#include <cmath>
#include <cstdio>

#include "client/status.h"

namespace client {

rt::Value CellCodec::decode(const Cell& c) const {
  switch (field_.type) {
    case 'N':
      return rt::Value(c ? std::stod(*c) : 0.0, field_.decimals);
    case 'D': {
      int y = 0, m = 0, d = 0;
      // NULL, or text that is not three numbers joined by dashes, falls through to the empty date.
      // This order relies on the session's DateStyle=ISO.
      if (c && std::sscanf(c->c_str(), "%d-%d-%d", &y, &m, &d) == 3)
        return rt::Value(rt::Date::fromYmd(y, m, d));
      return rt::Value(rt::Date{});
    }
    case 'L':
      return rt::Value(c && *c == "t");
    default:
      return rt::Value(c ? *c : std::string(size_t(field_.width), ' '));
  }
}

int CellCodec::encode(const rt::Value& value, Cell& cell) const {
  // Cleared first, so a refusal leaves NULL in the cell and an empty date is stored as NULL just
  // by not being filled in.
  cell.reset();
  switch (field_.type) {
    case 'C': {
      if (!value.isString()) return DATA_TYPE;
      const std::string& s = value.str();
      if (!isWindows1252(s)) return BAD_TEXT;
      if (int(s.size()) > field_.width) return DATA_WIDTH;
      cell = s + std::string(size_t(field_.width) - s.size(), ' ');
      return OK;
    }
    case 'N': {
      if (!value.isNumber()) return DATA_TYPE;
      long double scaled =
          std::roundl(static_cast<long double>(value.num()) * std::pow(10.0L, field_.decimals));
      // Width counts all digits, decimals included, but not sign or point. The test follows
      // rounding: with width 5 and decimals 2, 999.99 scales to 99999 and fits, while 999.999
      // rounds to 100000 and is refused.
      if (!std::isfinite(double(scaled)) ||
          std::fabs(double(scaled)) >= std::pow(10.0, field_.width))
        return DATA_WIDTH;
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.0Lf", scaled);
      std::string digits = buf, sign;
      if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
      }
      if (field_.decimals > 0) {
        // Zeros are added until one digit stands before the point: with 2 decimals, -0.05 scales
        // to -5, its digits become 005, and the cell is -0.05.
        if (int(digits.size()) <= field_.decimals)
          digits.insert(0, size_t(field_.decimals + 1) - digits.size(), '0');
        digits.insert(digits.size() - size_t(field_.decimals), ".");
      }
      cell = sign + digits;
      return OK;
    }
    case 'D': {
      if (!value.isDate()) return DATA_TYPE;
      if (!value.date().empty()) {
        int y, m, d;
        value.date().ymd(y, m, d);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
        cell = std::string(buf);
      }
      return OK;
    }
    case 'L':
      if (!value.isLogical()) return DATA_TYPE;
      cell = std::string(value.logical() ? "t" : "f");
      return OK;
  }
  return OK;
}

}  // namespace client
