// The test support's stand-in for psql's variable substitution: it must
// replace :"dd" and :'dd' where psql does and nowhere else.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/testdb.h"

namespace {

TEST(SubstituteDictionaryName, ReplacesVariablesOnlyOutsideQuotesAndComments) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(CREATE SCHEMA :"dd";)", R"(CREATE SCHEMA "s";)"},
      {R"(SELECT :'dd';)", R"(SELECT 's';)"},
      {R"(SELECT :"dd".f(x::text, :'dd');)", R"(SELECT "s".f(x::text, 's');)"},
      {R"(SELECT ':"dd"', ":'dd'";)", R"(SELECT ':"dd"', ":'dd'";)"},
      {R"(SELECT 'it''s :"dd"';)", R"(SELECT 'it''s :"dd"';)"},
      {R"(SELECT E'\' :"dd"';)", R"(SELECT E'\' :"dd"';)"},
      {"-- :\"dd\"\nSELECT :\"dd\";", "-- :\"dd\"\nSELECT \"s\";"},
      {R"(/* :"dd" /* nested */ :"dd" */ :"dd")", R"(/* :"dd" /* nested */ :"dd" */ "s")"},
      {R"(DO $$ :"dd" $$; DO $f$ :'dd' $f$; :"dd")", R"(DO $$ :"dd" $$; DO $f$ :'dd' $f$; "s")"},
      {R"(SELECT $1, :"dd")", R"(SELECT $1, "s")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testdb::substituteDictionaryName(c.in, "s"), c.out) << c.in;
  }
}

// Each form doubles only its own quote: a"b'c becomes "a""b'c" as an identifier and 'a"b''c' as a
// literal. A backslash command is refused even when indented.
TEST(SubstituteDictionaryName, QuotesTheNameAndRefusesMetaCommands) {
  EXPECT_EQ(testdb::substituteDictionaryName(R"(:"dd" :'dd')", "a\"b'c"), R"("a""b'c" 'a"b''c')");
  EXPECT_THROW(testdb::substituteDictionaryName("SELECT 1;\n  \\gexec\n", "s"), std::runtime_error);
}

}  // namespace
