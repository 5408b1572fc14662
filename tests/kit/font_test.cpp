// Fonts asked for by face name and pixel height.

#include "kit/font.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

namespace {
QApplication& app() {
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so all of these
  // are static; locals would be gone after the first call.
  static int argc = 1;
  static char name[] = "font_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: it must outlive every widget, static ones included.
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}
}  // namespace

TEST(TFont, HeightIsTheCharacterHeightWhenNegativeAndTheCellHeightWhenPositive) {
  app();
  for (int h : {8, 12, 16, 24}) {
    const kit::TFont chars("TAHOMA", -h);
    EXPECT_EQ(chars.qfont().pixelSize(), h) << -h;
    EXPECT_EQ(QFontInfo(chars.qfont()).pixelSize(), h) << -h << ": the face found has that size";

    // With h at 16, the font above has 16 pixels for its characters alone, while here ascent and
    // descent together must fit in 16, which leaves a smaller pixel size.
    const kit::TFont cell("TAHOMA", h);
    const int lineHeight = QFontMetrics(cell.qfont()).height();
    EXPECT_LE(lineHeight, h) << h;
    EXPECT_LT(cell.qfont().pixelSize(), h) << h << ": the leading comes off the cell";
  }
}

TEST(TFont, AFaceTheSystemLacksIsSubstitutedAndBoldIsKept) {
  app();
  const kit::TFont font("TAHOMA", -12, true);
  // QFont keeps the name that was requested, while QFontInfo reports the face that was matched.
  EXPECT_EQ(font.qfont().family(), "TAHOMA") << "asked for by its name";
  EXPECT_FALSE(QFontInfo(font.qfont()).family().isEmpty()) << "some face stands in";
  EXPECT_TRUE(QFontInfo(font.qfont()).bold());
}
