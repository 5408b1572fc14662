/*
 * Checks how numbers, dates and edited text are turned into fixed-width characters. Most tests run
 * a table of inputs through one function and compare the exact result, blanks included, since the
 * width is part of the contract. STR takes its width as an argument, while TRANSFORM takes it from
 * the picture; both round first and test for overflow afterwards. The edit picture functions work
 * by position: one decides on a single typed character, the other shows a whole text.
 */
#include "runtime/format.h"

#include <gtest/gtest.h>

namespace {

struct StrCase {
  double n;
  int width, decimals;
  const char* expected;
};

// Rounding comes before the width check: 9999.5 becomes 10000, five digits, and fills width 4 with
// asterisks, while 9999.4 still fits. The sign takes a place too, so -1000 overflows. A result
// that rounds to zero loses its minus sign. The nearest double to 2.675 lies slightly below it, so
// rounding the binary value would give 2.67 instead of the expected 2.68.
TEST(StrTest, RoundsHalvesAwayFromZeroAlignsRightAndOverflowsToAsterisks) {
  const StrCase cases[] = {
      // The scope key's width 4.
      {7, 4, 0, "   7"},
      {42, 4, 0, "  42"},
      {9999, 4, 0, "9999"},
      {10000, 4, 0, "****"},
      {12345, 4, 0, "****"},
      {-5, 4, 0, "  -5"},
      {-999, 4, 0, "-999"},
      {-1000, 4, 0, "****"},
      {2.5, 4, 0, "   3"},
      {-2.5, 4, 0, "  -3"},
      {9999.4, 4, 0, "9999"},
      {9999.5, 4, 0, "****"},
      {-999.5, 4, 0, "****"},
      {0, 4, 0, "   0"},
      {-0.4, 4, 0, "   0"},
      {-0.0, 4, 0, "   0"},
      // Decimals, rounded on the decimal form.
      {2.675, 8, 2, "    2.68"},
      {1.005, 6, 2, "  1.01"},
      {-2.675, 8, 2, "   -2.68"},
      {0.125, 5, 2, " 0.13"},
      {-0.004, 6, 2, "  0.00"},
      {99.995, 6, 2, "100.00"},
      {99.995, 5, 2, "*****"},
      {1234.5, 10, 0, "      1235"},
      {3, 6, 2, "  3.00"},
      {1e20, 10, 0, "**********"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::STR(c.n, c.width, c.decimals), c.expected)
        << c.n << " width " << c.width << " decimals " << c.decimals;
}

// With no decimals given the value is rounded to a whole number, even if it carries a decimal of
// its own: 12.5 in width 4 shows 13. Character and nil values give an empty string, not blanks of
// the asked width.
TEST(StrTest, TakesNumericValuesOnlyAndDefaultsToWidthTen) {
  EXPECT_EQ(rt::STR(rt::Value(4)), "         4");
  EXPECT_EQ(rt::STR(rt::Value(12.5, 1), 4), "  13");
  EXPECT_EQ(rt::STR(rt::Value("12")), "");
  EXPECT_EQ(rt::STR(rt::Value(), 4), "");
}

struct PictureCase {
  double n;
  const char* picture;
  const char* expected;
};

// The result is as long as the picture. A minus sign needs a free position, so -99 fits \"999\"
// and -100 does not. Commas with no digit before them turn blank: 1234 through \"999,999\" gives
// two blanks and 1,234. On overflow the commas become asterisks as well, but the decimal point
// stays.
TEST(TransformTest, NumericPicturesPlaceCommasSignsAndAsterisks) {
  const PictureCase cases[] = {
      {7, "999", "  7"},
      {123, "999", "123"},
      {-5, "999", " -5"},
      {12.5, "999", " 13"},
      {999.4, "999", "999"},
      {999.5, "999", "***"},
      {1000, "999", "***"},
      {-99, "999", "-99"},
      {-99.5, "999", "***"},
      {-100, "999", "***"},
      {0, "999,999,999.99", "          0.00"},
      {1234.5, "999,999,999.99", "      1,234.50"},
      {-1234.5, "999,999,999.99", "     -1,234.50"},
      {-123456.78, "999,999,999.99", "   -123,456.78"},
      {1234567.891, "999,999,999.99", "  1,234,567.89"},
      {999999999.99, "999,999,999.99", "999,999,999.99"},
      {-99999999.99, "999,999,999.99", "-99,999,999.99"},
      {999999999.995, "999,999,999.99", "***********.**"},
      {1000000000, "999,999,999.99", "***********.**"},
      {-99999999.995, "999,999,999.99", "***********.**"},
      {-100000000, "999,999,999.99", "***********.**"},
      {-0.001, "999,999,999.99", "          0.00"},
      {999, "999,999,999.99", "        999.00"},
      {-999, "999,999,999.99", "       -999.00"},
      {1000, "999,999,999.99", "      1,000.00"},
      {-1000, "999,999,999.99", "     -1,000.00"},
      {123456, "999,999", "123,456"},
      {1234, "999,999", "  1,234"},
      {-12345, "999,999", "-12,345"},
      {1234567, "999,999", "*******"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::TRANSFORM(rt::Value(c.n, 2), c.picture), c.expected)
        << c.n << " through " << c.picture;
}

// The picture is ignored for character values, so trailing blanks survive; nil gives an empty
// string.
TEST(TransformTest, CharacterValuesPassUnchanged) {
  EXPECT_EQ(rt::TRANSFORM(rt::Value("D  "), "999"), "D  ");
  EXPECT_EQ(rt::TRANSFORM(rt::Value(), "999"), "");
}

// DTOC shows two digits of the year, so 1999 and 2000 end in 99 and 00. The empty date keeps its
// slashes there, while DTOS gives eight blanks, the same length as a real date.
TEST(DateFormatTest, ShowsMonthDayYearAndBlanksForTheEmptyDate) {
  EXPECT_EQ(rt::DTOC(rt::Date::fromYmd(2008, 5, 20)), "05/20/08");
  EXPECT_EQ(rt::DTOC(rt::Date::fromYmd(1999, 12, 31)), "12/31/99");
  EXPECT_EQ(rt::DTOC(rt::Date::fromYmd(2000, 1, 2)), "01/02/00");
  EXPECT_EQ(rt::DTOC(rt::Date{}), "  /  /  ");
  EXPECT_EQ(rt::DTOS(rt::Date::fromYmd(2008, 5, 20)), "20080520");
  EXPECT_EQ(rt::DTOS(rt::Date{}), "        ");
}

TEST(DefaultNumberTextTest, WholeNumbersTakeTenCharactersDecimalsFollowThePoint) {
  EXPECT_EQ(rt::defaultNumberText(rt::Value(4)), "         4");
  // The whole part keeps its ten places, sign included, and the point and two decimals are added
  // after it, thirteen characters in all. plainNumber below adds no padding.
  EXPECT_EQ(rt::defaultNumberText(rt::Value(-1234.5, 2)), "     -1234.50");
  EXPECT_EQ(rt::plainNumber(-12.5, 2), "-12.50");
  EXPECT_EQ(rt::plainNumber(1002, 0), "1002");
}

// An empty stored means that the character is refused; otherwise it is the character to keep,
// which may differ from the typed one.
struct AdmitCase {
  char position, typed;
  std::optional<char> stored;
};

// Bytes above ASCII are where a locale-dependent test could go wrong: superscript two must not
// count as a digit, and accented letters must pass \"!\" unchanged. Only a to z are shifted.
TEST(EditPictureTest, NineAdmitsDigitsOnlyAndBangTurnsPlainLettersUpper) {
  const AdmitCase cases[] = {
      {'9', '0', '0'},          {'9', '9', '9'},
      {'9', 'a', std::nullopt}, {'9', ' ', std::nullopt},
      {'9', '-', std::nullopt}, {'9', '+', std::nullopt},
      {'9', '.', std::nullopt}, {'9', '\xB2', std::nullopt},  // superscript two
      {'!', 'a', 'A'},          {'!', 'z', 'Z'},
      {'!', 'Q', 'Q'},          {'!', '1', '1'},
      {'!', ' ', ' '},          {'!', '-', '-'},
      {'!', '\xF1', '\xF1'},  // n with tilde keeps its case
      {'!', '\xE9', '\xE9'},  // e with acute accent
      {'!', '{', '{'},          {'X', 'a', 'a'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::pictureAdmits(c.position, c.typed), c.stored)
        << "'" << c.typed << "' at '" << c.position << "'";
}

// Text longer than the picture is cut, 32 letters to 30, but shorter text is not padded. Each
// character follows the picture position under it, so \"aa\" through \"9!\" becomes \"aA\".
TEST(EditPictureTest, ShowsAsManyCharactersAsThePictureHasAndUpperCasesUnderBang) {
  const std::string bang30(30, '!');
  const struct {
    std::string picture, text, shown;
  } cases[] = {
      {"9999", "1234", "1234"},
      {"9999", "12ab", "12ab"},  // a "9" shows what is stored, letters included
      {"9999", "  7 ", "  7 "},
      {"9999", "123456", "1234"},
      {"9999", "12", "12"},
      {"9999", "", ""},
      {bang30, "caja chica", "CAJA CHICA"},
      {bang30, "a\xF1o \xE9xito", "A\xF1O \xE9XITO"},
      {bang30, std::string(32, 'b'), std::string(30, 'B')},
      {"9!", "aa", "aA"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::pictureShow(c.picture, c.text), c.shown) << c.text << " through " << c.picture;
}

}  // namespace
