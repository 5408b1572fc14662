#pragma once
// Text formatting of values: STR, numeric pictures through TRANSFORM, and the
// date forms. Numbers round to the shown decimals with halves away from zero,
// taken on the number's shortest decimal form (2.675 with 2 decimals is 2.68,
// although the binary double lies just below it).

#include <optional>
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

// Edit pictures: each character of the picture is one position of the edited
// text. "9" admits the digits 0 to 9 only; "!" admits every character and
// turns the letters a to z into A to Z (other letters, accented ones
// included, keep their case). Any other picture character admits every
// character as typed. Texts are Windows-1252 bytes.

// What the position makes of a typed character: the character to store, or
// nothing when the position does not admit it.
std::optional<char> pictureAdmits(char position, char typed);
// The first picture.size() characters of the text as the picture shows them:
// "!" positions turn a to z into A to Z; every other character stays as it is,
// whether the position would admit it or not.
std::string pictureShow(const std::string& picture, const std::string& text);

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
