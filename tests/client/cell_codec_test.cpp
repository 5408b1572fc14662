// Field values to and from the server's text cells, by type, width and
// decimals, without a server.
#include "client/cell_codec.h"

#include <gtest/gtest.h>

#include "client/status.h"

namespace {

using client::Cell;
using client::CellCodec;
using client::Field;

// Builds the field description each codec here is made from. The name is fixed because the cases
// vary just type, width and decimals; decimals default to 0, so field('N', 4) takes no fraction.
Field field(char type, int width, int decimals = 0) {
  Field f;
  f.name = "F";
  f.type = type;
  f.width = width;
  f.decimals = decimals;
  return f;
}

// One row of the encode table. An empty cell means two things: in a refused row it is a filler
// that is not compared, while in the OK row of the empty date it is the expected NULL.
struct EncodeCase {
  Field f;
  rt::Value value;
  int code;
  Cell cell;  // when code is OK
};

TEST(CellCodecTest, EncodesByTheFieldsTypeAndRefusesWhatDoesNotFit) {
  const rt::Date day = rt::Date::fromYmd(2024, 2, 29);
  // The width check comes after rounding and does not count the point: with width 6 and 2
  // decimals, 9999.99 has six digits and fits, but 9999.995 rounds to 10000.00, which has seven
  // and is refused.
  const EncodeCase cases[] = {
      // Character: padded to the width; never cut.
      {field('C', 5), "ab", client::OK, "ab   "},
      {field('C', 5), "abcde", client::OK, "abcde"},
      {field('C', 5), "", client::OK, "     "},
      {field('C', 5), "abcdef", client::DATA_WIDTH, {}},
      {field('C', 5), "a\x81", client::BAD_TEXT, {}},
      {field('C', 5), std::string("a\0b", 3), client::BAD_TEXT, {}},
      {field('C', 5), 5, client::DATA_TYPE, {}},
      // Numeric: rounded to the decimals, halves away from zero; the width
      // counts every digit.
      {field('N', 6, 2), rt::Value(12.345, 3), client::OK, "12.35"},
      {field('N', 6, 2), rt::Value(-12.345, 3), client::OK, "-12.35"},
      {field('N', 6, 2), rt::Value(0.05, 2), client::OK, "0.05"},
      {field('N', 6, 2), 7, client::OK, "7.00"},
      {field('N', 6, 2), rt::Value(9999.99, 2), client::OK, "9999.99"},
      {field('N', 6, 2), rt::Value(9999.995, 3), client::DATA_WIDTH, {}},
      {field('N', 4), rt::Value(2.5, 1), client::OK, "3"},
      {field('N', 4), 10000, client::DATA_WIDTH, {}},
      {field('N', 4), "1", client::DATA_TYPE, {}},
      // Date: ISO text; the empty date is NULL.
      {field('D', 8), day, client::OK, "2024-02-29"},
      {field('D', 8), rt::Date{}, client::OK, {}},
      {field('D', 8), "20240229", client::DATA_TYPE, {}},
      // Logical.
      {field('L', 1), true, client::OK, "t"},
      {field('L', 1), false, client::OK, "f"},
      {field('L', 1), 1, client::DATA_TYPE, {}},
  };
  for (const EncodeCase& c : cases) {
    // Starts with old text so that an encode which returns OK without setting the cell fails. A
    // fresh cell would already be NULL and would hide that for the empty date.
    Cell cell = "left over";
    const int code = CellCodec(c.f).encode(c.value, cell);
    EXPECT_EQ(code, c.code) << c.f.type << c.f.width << "." << c.f.decimals << " "
                            << int(c.value.type());
    if (c.code == client::OK) {
      EXPECT_EQ(cell, c.cell) << "cell of type " << c.f.type;
    }
  }
}

TEST(CellCodecTest, DecodesCellsAndReadsNullAsTheFieldsEmptyValue) {
  const Field c = field('C', 4), n = field('N', 8, 2), d = field('D', 8), l = field('L', 1);
  EXPECT_EQ(CellCodec(c).decode("ab  ").str(), "ab  ");
  // NULL becomes blanks up to the field's width, so a character value read from a width 4 field
  // has four bytes either way.
  EXPECT_EQ(CellCodec(c).decode(Cell{}).str(), "    ");
  EXPECT_DOUBLE_EQ(CellCodec(n).decode("-12.50").num(), -12.5);
  EXPECT_EQ(CellCodec(n).decode("-12.50").decimals(), 2);
  EXPECT_DOUBLE_EQ(CellCodec(n).decode(Cell{}).num(), 0.0);
  // The decimals come from the field and not from the cell's text, so even the zero read from NULL
  // carries 2.
  EXPECT_EQ(CellCodec(n).decode(Cell{}).decimals(), 2);
  EXPECT_EQ(CellCodec(d).decode("2024-02-29").date(), rt::Date::fromYmd(2024, 2, 29));
  EXPECT_TRUE(CellCodec(d).decode(Cell{}).date().empty());
  EXPECT_TRUE(CellCodec(l).decode("t").logical());
  EXPECT_FALSE(CellCodec(l).decode("f").logical());
  EXPECT_FALSE(CellCodec(l).decode(Cell{}).logical());
}

TEST(CellCodecTest, WhatIsWrittenReadsBackAsTheSameValue) {
  const Field n = field('N', 12, 2), d = field('D', 8);
  // These values have at most two decimals and fit twelve digits, so rounding changes none of them
  // and the comparison can ask for the same number back.
  for (double v : {0.0, 1.0, -1.0, 0.01, 123456789.99, -0.99}) {
    Cell cell;
    ASSERT_EQ(CellCodec(n).encode(rt::Value(v, 2), cell), client::OK) << v;
    EXPECT_DOUBLE_EQ(CellCodec(n).decode(cell).num(), v) << *cell;
  }
  for (const rt::Date day : {rt::Date::fromYmd(1, 1, 1), rt::Date::fromYmd(1999, 12, 31),
                             rt::Date::fromYmd(9999, 12, 31)}) {
    Cell cell;
    // ASSERT and not EXPECT, because the message below dereferences the cell, which a failed
    // encode may leave unset.
    ASSERT_EQ(CellCodec(d).encode(day, cell), client::OK);
    EXPECT_EQ(CellCodec(d).decode(cell).date(), day) << *cell;
  }
}

}  // namespace
