// The key translator and the dictionary path, without a server.
#include "client/keyexpr.h"

#include <gtest/gtest.h>

#include "client/connection.h"

namespace {

// A table description made by hand, so the translator runs without a dictionary. The widths given
// here are the ones the expected key widths add up from: TIPOPOLI 3, NUMCTA and NUMSUBCTA 4 each.
client::TableInfo polene() {
  client::TableInfo t;
  t.name = "POLENE";
  auto f = [](std::string n, char type, int w, int d = 0) {
    return client::Field{n, type, w, d, client::quoteIdent(n)};
  };
  t.fields = {f("TIPOPOLI", 'C', 3),  f("NUMPOLI", 'N', 5), f("NUMCTA", 'C', 4),
              f("NUMSUBCTA", 'C', 4), f("FECHA", 'D', 8),   f("DEBE", 'N', 14, 2)};
  return t;
}

TEST(KeyTranslator, TranslatesToTheCanonicalSqlOfTheIndexes) {
  struct Case {
    const char* expr;
    // Compared as exact text, brackets and blanks included. Each + adds one pair of brackets from
    // the left, so A+B+C becomes ((A || B) || C).
    const char* sql;
    // The key's length in bytes, the sum of its parts: TIPOPOLI+STR(NUMPOLI,4) is 3 + 4 = 7 and
    // DTOS(FECHA)+NUMCTA is 8 + 4 = 12. SUBSTR(NUMCTA,2) runs to the end of the field, 4 - 2 + 1 =
    // 3. ALLTRIM keeps the full 4, the longest it can return.
    int width;
  } cases[] = {
      {"NUMCTA", R"("NUMCTA")", 4},
      {"numcta+numsubcta", R"(("NUMCTA" || "NUMSUBCTA"))", 8},
      {"NUMCTA + NUMSUBCTA + TIPOPOLI", R"((("NUMCTA" || "NUMSUBCTA") || "TIPOPOLI"))", 11},
      {"TIPOPOLI+STR(NUMPOLI,4)", R"(("TIPOPOLI" || "dd".xb_str("NUMPOLI", 4, 0)))", 7},
      {"str(DEBE, 10, 2)", R"("dd".xb_str("DEBE", 10, 2))", 10},
      {"UPPER(NUMCTA)", R"(upper("NUMCTA"))", 4},
      {"DTOS(FECHA)+NUMCTA", R"(("dd".xb_dtos("FECHA") || "NUMCTA"))", 12},
      {"SUBSTR(NUMCTA,2,2)", R"(substr("NUMCTA", 2, 2))", 2},
      {"SUBSTR(NUMCTA,2)", R"(substr("NUMCTA", 2, 3))", 3},
      {"LEFT(NUMCTA,3)", R"(substr("NUMCTA", 1, 3))", 3},
      {"RIGHT(NUMCTA,1)", R"(right("NUMCTA", 1))", 1},
      {"ALLTRIM(NUMCTA)", R"(btrim("NUMCTA", ' '))", 4},
      {"(NUMCTA+NUMSUBCTA)", R"(("NUMCTA" || "NUMSUBCTA"))", 8},
  };
  for (const Case& c : cases) {
    std::string error;
    auto k = client::translateKey(c.expr, polene(), "dd", &error);
    ASSERT_TRUE(k) << c.expr << ": " << error;
    EXPECT_EQ(k->sql, c.sql) << c.expr;
    EXPECT_EQ(k->width, c.width) << c.expr;
  }
}

TEST(KeyTranslator, QuotesNamesAsIdentifiers) {
  EXPECT_EQ(client::quoteIdent(R"(A"B)"), R"("A""B")");
  auto k = client::translateKey("STR(NUMPOLI,4)", polene(), R"(x"y)");
  ASSERT_TRUE(k);
  // The schema name is quoted like a column, with its inner quote doubled, so it cannot end the
  // identifier early.
  EXPECT_EQ(k->sql, R"("x""y".xb_str("NUMPOLI", 4, 0))");
}

TEST(KeyTranslator, QualifiesColumnsWithThePrefix) {
  // The error pointer may be null. The prefix goes before columns but not before the function's
  // schema, which is no part of the table.
  auto k = client::translateKey("NUMCTA+STR(NUMPOLI,4)", polene(), "dd", nullptr, "t.");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->sql, R"((t."NUMCTA" || "dd".xb_str(t."NUMPOLI", 4, 0)))");
}

TEST(KeyTranslator, RefusesWhatItCannotTranslate) {
  // Several of these are refused for where they stand and not for what they are: NUMPOLI alone is
  // numeric, yet the same field is accepted inside STR.
  const char* refused[] = {
      "",                      // nothing
      "NOSUCHFIELD",           // unknown field
      "NUMPOLI",               // not a character key
      "NUMCTA+NUMPOLI",        // + of character and numeric
      "'abc'",                 // literals are not translated
      "NUMCTA+'x'",            //
      "NUMCTA; DROP TABLE x",  // anything after the expression
      "NUMCTA)--",             //
      "NUMCTA-NUMSUBCTA",      // other operators
      "STR(NUMCTA,4)",         // STR of a character value
      "STR(NUMPOLI,NUMPOLI)",  // width not a constant
      "UPPER(NUMCTA",          // unbalanced
      "PG_SLEEP(1)",           // unknown functions
      "DTOS(NUMCTA)",          // DTOS of a non-date
      "SUBSTR(NUMCTA,0,2)",    // start before the first byte
      "4",                     // a constant
  };
  for (const char* expr : refused) {
    std::string error;
    EXPECT_FALSE(client::translateKey(expr, polene(), "dd", &error)) << expr;
    // A refusal must also say why, so an empty message fails even when the result is right.
    EXPECT_FALSE(error.empty()) << expr;
  }
}

TEST(DictionaryPath, ParsesHostPortDatabaseAndSchema) {
  auto p = client::parseDictionaryPath("//db.example:5433/conta/internet.dd");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->host, "db.example");
  EXPECT_EQ(p->port, "5433");
  EXPECT_EQ(p->database, "conta");
  EXPECT_EQ(p->schema, "internet");
  // Backslashes separate the parts just as slashes do. The port may be left out and then stays
  // empty; no default is filled in.
  auto q = client::parseDictionaryPath(R"(\\server\conta\internet.dd)");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->host, "server");
  EXPECT_EQ(q->port, "");
  // Each text breaks one rule, among them a missing database, a missing .dd, a port that is not a
  // number, a level too many, an empty schema name and an empty host.
  for (const char* bad :
       {"", "internet.dd", "//host/internet.dd", "//host/db/internet", "//host:x/db/internet.dd",
        "//host/db/sub/internet.dd", "//host/db/.dd", "//:5432/db/internet.dd"})
    EXPECT_FALSE(client::parseDictionaryPath(bad)) << bad;
}

}  // namespace
