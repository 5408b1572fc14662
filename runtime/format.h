#pragma once
// Text formatting of values: STR, numeric pictures through TRANSFORM, and the
// date forms. Numbers round to the shown decimals with halves away from zero,
// taken on the number's shortest decimal form (2.675 with 2 decimals is 2.68,
// although the binary double lies just below it).

#include <string>

#include "runtime/value.h"

namespace rt {

// The number rounded to `decimals` and right-aligned in `width` characters with
// leading blanks; the minus sign sits right before the first digit, and a value
// that rounds to zero has none. When the text needs more than `width`
// characters it is `width` asterisks. A value that is not a number gives an
// empty text.
std::string STR(const Value& n, int width = 10, int decimals = 0);
std::string STR(double n, int width = 10, int decimals = 0);

// The value through a numeric picture of "9" digit positions, "," thousands
// separators and one optional "."; other picture characters are copied. A
// comma shows "," after a digit, otherwise a blank (or "*" after an
// asterisk), and takes over a minus sign standing right before it. A value
// that does not fit shows asterisks in every digit position. A character value
// is returned as it is; other kinds give an empty text.
std::string TRANSFORM(const Value& v, const std::string& picture);

// mm/dd/yy; the empty date is "  /  /  ".
std::string DTOC(Date d);

// yyyymmdd; the empty date is 8 blanks.
std::string DTOS(Date d);

// The runtime's default form of a number: right-aligned in 10 characters for
// a whole number, followed by the point and the value's decimals otherwise.
std::string defaultNumberText(const Value& n);

// The number rounded to `decimals`, with no padding: "-12.50", "0".
std::string plainNumber(double n, int decimals);

}  // namespace rt
