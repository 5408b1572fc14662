/*
 * Turns numbers, dates and edit-field text into display text. Numbers take one path: plainNumber
 * rounds the decimal digits as characters, STR pads the result or replaces it with asterisks, and
 * TRANSFORM lays STR's characters over a picture. No state is kept between calls.
 */
#include "runtime/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace rt {

namespace {

// The digits of |n| in fixed notation, shortest form that reads back as n.
bool shortestDigits(double n, std::string& intPart, std::string& fracPart) {
  if (!std::isfinite(n)) return false;
  // Enough for every finite double: the largest has 309 digits before the point, and the smallest
  // needs 324 after it.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(n), std::chars_format::fixed);
  if (res.ec != std::errc()) return false;
  const std::string text(buf, res.ptr);
  const auto point = text.find('.');
  intPart = text.substr(0, point);
  fracPart = point == std::string::npos ? "" : text.substr(point + 1);
  return true;
}

// Adds one unit to the last digit of a digit string; returns the carry.
bool incrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  // The digits were all 9, or there were none: 2.5 with no decimals carries through an empty
  // fraction and becomes 3.
  return true;
}

bool allZero(const std::string& s) {
  return s.find_first_not_of("0.") == std::string::npos;
}

int countDigitsBeforePoint(const std::string& picture, int& after, bool& hasPoint) {
  int before = 0;
  after = 0;
  hasPoint = false;
  for (char c : picture) {
    if (c == '.') hasPoint = true;
    if (c == '9') ++(hasPoint ? after : before);
  }
  return before;
}

std::string fit(const std::string& text, int width) {
  // Also keeps a negative width from becoming a huge unsigned count below.
  if (width <= 0) return {};
  if (static_cast<int>(text.size()) > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string plainNumber(double n, int decimals) {
  if (decimals < 0) decimals = 0;
  std::string intPart, fracPart;
  if (!shortestDigits(n, intPart, fracPart)) return {};
  // The first dropped digit decides, so it is read before resize cuts it off.
  const bool roundUp = static_cast<int>(fracPart.size()) > decimals && fracPart[decimals] >= '5';
  fracPart.resize(decimals, '0');
  // The carry can run through both parts: 9.996 with 2 decimals turns "99" into "00" and "9" into
  // "0", and the inserted 1 makes 10.00.
  if (roundUp && incrementDigits(fracPart) && incrementDigits(intPart)) intPart.insert(0, "1");
  std::string text = intPart;
  if (decimals > 0) text += "." + fracPart;
  // Tested on the rounded text, so -0.004 with 2 decimals gives "0.00".
  if (std::signbit(n) && !allZero(text)) text.insert(0, "-");
  return text;
}

std::string STR(double n, int width, int decimals) {
  if (!std::isfinite(n)) return std::string(width > 0 ? width : 0, '*');
  return fit(plainNumber(n, decimals), width);
}

std::string STR(const Value& n, int width, int decimals) {
  // Without this test num() would throw on another kind of value.
  if (!n.isNumber()) return {};
  return STR(n.num(), width, decimals);
}

std::string TRANSFORM(const Value& v, const std::string& picture) {
  if (v.isString()) return v.str();
  if (!v.isNumber()) return {};
  int after = 0;
  bool hasPoint = false;
  const int before = countDigitsBeforePoint(picture, after, hasPoint);
  // The point takes a character of STR's text, but commas do not: "9,999.99" gives 4 + 1 + 2 = 7.
  const int width = hasPoint ? before + 1 + after : before;
  const std::string text = STR(v.num(), width, hasPoint ? after : 0);

  std::string out;
  size_t pos = 0;  // next character of text
  for (char c : picture) {
    if (c == '9') {
      out += pos < text.size() ? text[pos++] : ' ';
    } else if (c == '.') {
      out += '.';
      // The picture supplies the point, so the character at that place in the text is skipped,
      // even when it is an asterisk.
      ++pos;
    } else if (c == ',') {
      const char taken = pos > 0 ? text[pos - 1] : ' ';
      if (taken >= '0' && taken <= '9') {
        out += ',';
      } else if (!out.empty() && out.back() == '*') {
        out += '*';
      } else if (!out.empty() && out.back() == '-') {
        // The minus moves into the comma's place to stay next to the first digit: -123 through
        // "9,999" gives " -123".
        out.back() = ' ';
        out += '-';
      } else {
        out += ' ';
      }
    } else {
      out += c;
    }
  }
  return out;
}

std::string DTOC(Date d) {
  if (d.empty()) return "  /  /  ";
  int y, m, day;
  d.ymd(y, m, day);
  char buf[16];
  // The century is lost, so 1905 and 2005 both end in 05.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", m, day, y % 100);
  return buf;
}

// With the year first and zeros as padding, these texts sort in date order, and the blank empty
// date sorts before the others.
std::string DTOS(Date d) {
  if (d.empty()) return std::string(8, ' ');
  int y, m, day;
  d.ymd(y, m, day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, day);
  return buf;
}

std::string defaultNumberText(const Value& n) {
  if (!n.isNumber()) return {};
  const int decimals = n.decimals() > 0 ? n.decimals() : 0;
  // One character more for the point: 1.5 with 2 decimals is "1.50" after nine blanks, 13 in all.
  return STR(n.num(), decimals > 0 ? 11 + decimals : 10, decimals);
}

std::optional<char> pictureAdmits(char position, char typed) {
  switch (position) {
    case '9':
      if (typed >= '0' && typed <= '9') return typed;
      return std::nullopt;
    case '!':
      if (typed >= 'a' && typed <= 'z') return static_cast<char>(typed - 'a' + 'A');
      return typed;
    default:
      return typed;
  }
}

std::string pictureShow(const std::string& picture, const std::string& text) {
  // The shorter length keeps picture[i] in range; a short text is not padded.
  std::string out = text.substr(0, std::min(text.size(), picture.size()));
  for (size_t i = 0; i < out.size(); ++i) {
    if (picture[i] == '!' && out[i] >= 'a' && out[i] <= 'z') out[i] = out[i] - 'a' + 'A';
  }
  return out;
}

}  // namespace rt
