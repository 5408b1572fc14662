#include "runtime/value.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTest, RoundTripsThroughDayNumbers) {
  struct Case {
    int y, m, d;
  } cases[] = {{1, 1, 1}, {1900, 2, 28}, {2000, 2, 29}, {2008, 5, 20}, {2026, 12, 31}};
  for (const auto& c : cases) {
    const rt::Date date = rt::Date::fromYmd(c.y, c.m, c.d);
    int y, m, d;
    date.ymd(y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    EXPECT_FALSE(date.empty());
  }
  EXPECT_EQ(rt::Date::fromYmd(1, 1, 1).day, 1);
  EXPECT_LT(rt::Date::fromYmd(2008, 5, 20), rt::Date::fromYmd(2008, 5, 21));
}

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
