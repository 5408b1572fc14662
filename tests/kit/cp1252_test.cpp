/*
 * Checks the kit's Windows-1252 conversion in both directions: single bytes to Unicode, a round
 * trip of the bytes 1 to 255, and a question mark for what the code page lacks.
 */
#include "kit/cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252Test, TypographicBytesMapToTheirUnicodeCharacters) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  } cases[] = {{0x41, u'A'},   {0x80, 0x20AC}, {0x85, 0x2026}, {0x93, 0x201C},
               {0x96, 0x2013}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xD1, 0x00D1},
               {0xF1, 0x00F1}, {0x81, 0x0081}, {0x9D, 0x009D}};
  for (const auto& c : cases) {
    const QString s = kit::fromAnsi(std::string(1, static_cast<char>(c.byte)));
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].unicode(), c.unicode) << "byte " << int(c.byte);
  }
}

TEST(Cp1252Test, EveryByteRoundTrips) {
  std::string all;
  // Starts at 1, so the zero byte is not covered.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  bool ok = false;
  EXPECT_EQ(kit::toAnsi(kit::fromAnsi(all), &ok), all);
  EXPECT_TRUE(ok);
}

TEST(Cp1252Test, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  bool ok = true;
  // U+1F600 takes two UTF-16 units but must give one question mark, not two.
  EXPECT_EQ(kit::toAnsi(QString::fromUtf8("a\u0416b\U0001F600c"), &ok), "a?b?c");
  EXPECT_FALSE(ok);
  EXPECT_EQ(kit::toAnsi(QString::fromUtf8("Año €")), "A\xF1o \x80");
}

}  // namespace
