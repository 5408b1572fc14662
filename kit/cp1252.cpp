/*
 * Converts text between Windows-1252 bytes and QString, one byte to one UTF-16 unit. Bytes outside
 * 0x80 to 0x9F equal their Unicode number and pass straight through; those inside go through
 * kHigh, which fromAnsi indexes and toAnsi searches backwards.
 */
#include "kit/cp1252.h"

namespace kit {

namespace {

// Unicode code points of the bytes 0x80 to 0x9F.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QString fromAnsi(const std::string& text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (unsigned char c : text) {
    if (c >= 0x80 && c <= 0x9F)
      out += QChar(kHigh[c - 0x80]);
    else
      out += QChar(c);
  }
  return out;
}

// The euro sign 0x20AC is found at index 0 of kHigh and becomes byte 0x80. The result can be
// shorter than the text, since a surrogate pair gives a single "?".
std::string toAnsi(const QString& text, bool* ok) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  bool all = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += static_cast<char>(u);
      continue;
    }
    char byte = 0;
    for (int k = 0; k < 32; ++k) {
      if (kHigh[k] == u) {
        byte = static_cast<char>(0x80 + k);
        break;
      }
    }
    // Zero can stand for "not found" because the search yields only 0x80 to 0x9F, and a real NUL
    // was copied above.
    if (byte == 0) {
      all = false;
      byte = '?';
      // A character beyond the basic plane is one "?", not two.
      if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    }
    out += byte;
  }
  if (ok) *ok = all;
  return out;
}

QString fromAnsiLines(const std::string& text) {
  QString lines = fromAnsi(text);
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return lines;
}

}  // namespace kit
