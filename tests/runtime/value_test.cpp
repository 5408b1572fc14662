/*
 * Checks the calendar limits of Date and the type letter of each kind of Value. Dates are built
 * from year, month and day, held as a running day number and split again, so most checks compare a
 * round trip or a difference of two day numbers.
 */
#include "runtime/value.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTest, RoundTripsThroughDayNumbers) {
  struct Case {
    int y, m, d;
  } cases[] = {{1, 1, 1},     {1900, 2, 28},  {2000, 2, 29}, {2008, 5, 20},
               {2024, 2, 29}, {2026, 12, 31}, {9999, 12, 31}};
  for (const auto& c : cases) {
    const rt::Date date = rt::Date::fromYmd(c.y, c.m, c.d);
    int y, m, d;
    date.ymd(y, m, d);
    // Packing the parts into one number, 20080520 for 20 May 2008, compares all three at once.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    EXPECT_FALSE(date.empty());
  }
  EXPECT_EQ(rt::Date::fromYmd(1, 1, 1).day, 1);
  EXPECT_LT(rt::Date::fromYmd(2008, 5, 20), rt::Date::fromYmd(2008, 5, 21));
  // Day numbers run on across the ends of months and years.
  EXPECT_EQ(rt::Date::fromYmd(2024, 3, 1).day - rt::Date::fromYmd(2024, 2, 29).day, 1);
  EXPECT_EQ(rt::Date::fromYmd(2024, 1, 1).day - rt::Date::fromYmd(2023, 12, 31).day, 1);
  EXPECT_EQ(rt::Date::fromYmd(2024, 1, 1).day - rt::Date::fromYmd(2023, 1, 1).day, 365);
}

// Century years are leap years only when 400 divides them, so 29 February fails for 1900 and 2100
// though 2000 has one. Years outside 1 to 9999 give the empty date too.
TEST(DateTest, AnImpossibleDateIsTheEmptyDateInsteadOfRollingOver) {
  struct Case {
    int y, m, d;
  } cases[] = {
      {2023, 2, 29},  {1900, 2, 29}, {2100, 2, 29}, {2024, 2, 30}, {2024, 4, 31}, {2024, 6, 31},
      {2024, 1, 32},  {2024, 1, 0},  {2024, 0, 10}, {2024, 13, 1}, {2024, -1, 1}, {2024, 1, -1},
      {2024, 1, 256}, {0, 1, 1},     {-1, 12, 31},  {10000, 1, 1},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(rt::Date::fromYmd(c.y, c.m, c.d).empty()) << c.y << "-" << c.m << "-" << c.d;
}

// The letter depends on the kind and not on the content: an empty date is still D, while a value
// with nothing in it is U.
TEST(ValueTest, TypeLettersFollowTheKinds) {
  EXPECT_EQ(rt::Value().typeLetter(), 'U');
  EXPECT_EQ(rt::Value("x").typeLetter(), 'C');
  EXPECT_EQ(rt::Value(4).typeLetter(), 'N');
  EXPECT_EQ(rt::Value(rt::Date{}).typeLetter(), 'D');
  EXPECT_EQ(rt::Value(true).typeLetter(), 'L');
  EXPECT_EQ(rt::Value(rt::Array{}).typeLetter(), 'A');
  EXPECT_EQ(
      rt::Value(rt::Block([](const std::vector<rt::Value>&) { return rt::Value(); })).typeLetter(),
      'B');
  EXPECT_EQ(rt::Value(rt::Object{"TWBROWSE", nullptr}).typeLetter(), 'O');
  EXPECT_EQ(rt::Value::hash({}).typeLetter(), 'H');
  EXPECT_EQ(rt::Value(rt::Memo{"m"}).typeLetter(), 'M');
  EXPECT_EQ(rt::Value(rt::Pointer{nullptr}).typeLetter(), 'P');
}

}  // namespace
