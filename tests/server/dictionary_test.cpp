// The dictionary's SQL: idempotence, the tag catalog and its indexes, and the
// helper functions that key expressions use.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "tests/support/testdb.h"

namespace {

const char* kSchema = "srv_dictionary";

class DictionaryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testdb::createDictionary(kSchema, false); }
};

TEST_F(DictionaryTest, ScriptsRunAgainOverAnExistingDictionaryWithoutError) {
  EXPECT_NO_THROW(testdb::runDictionaryScripts(kSchema));
  EXPECT_NO_THROW(testdb::runDictionaryScripts(kSchema));
  auto tags = testdb::query("SELECT count(*) FROM srv_dictionary.ais_tags");
  EXPECT_EQ(tags.at(0).at(0), "4") << "running the scripts again must not duplicate tags";
}

TEST(DictionaryPath, NamesHostPortDatabaseAndSchema) {
  const auto& s = testdb::server();
  EXPECT_EQ(testdb::createDictionary("srv_path", false),
            "//" + s.host + ":" + s.port + "/" + s.database + "/srv_path.dd");
}

struct Tag {
  const char* table;
  const char* tag;
  const char* keyExpr;
  const char* keySql;  // as the client translates keyExpr
};

const Tag kTags[] = {
    {"CATCUE", "NUMCUENTA", "CUENTA+SUBCUENTA+SSUBCUENTA+AUXILIAR",
     R"(((("CUENTA" || "SUBCUENTA") || "SSUBCUENTA") || "AUXILIAR"))"},
    {"CATCUE", "NOMCTA", "UPPER(DESCRIPCIO)", R"(upper("DESCRIPCIO"))"},
    {"ENEPOL", "POLIZA", "TIPOPOLI2+STR(NUMPOLI2,4)",
     R"(("TIPOPOLI2" || srv_dictionary.xb_str("NUMPOLI2", 4, 0)))"},
    {"POLENE", "POLIZA", "TIPOPOLI+STR(NUMPOLI,4)",
     R"(("TIPOPOLI" || srv_dictionary.xb_str("NUMPOLI", 4, 0)))"},
};

TEST_F(DictionaryTest, TagCatalogHoldsExactlyTheFourTags) {
  auto rows = testdb::query(
      "SELECT table_name, tag_name, key_expr FROM srv_dictionary.ais_tags "
      "ORDER BY table_name, tag_name DESC");
  ASSERT_EQ(rows.size(), std::size(kTags));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], kTags[i].table);
    EXPECT_EQ(rows[i][1], kTags[i].tag);
    EXPECT_EQ(rows[i][2], kTags[i].keyExpr);
  }
}

// The index must serve the client's own SQL for the key: an ordered read and a
// key range written in the canonical form must be index scans, with no sort.
TEST_F(DictionaryTest, EveryTagHasAnIndexThatServesTheCanonicalKeySql) {
  testdb::exec("SET enable_seqscan = off; SET enable_sort = off; SET enable_bitmapscan = off");
  for (const Tag& t : kTags) {
    std::string index = std::string(t.table) + "_" + t.tag;
    auto defs = testdb::query(
        "SELECT indexdef FROM pg_indexes WHERE schemaname = $1 AND tablename = $2 "
        "AND indexname = $3",
        {kSchema, t.table, index});
    ASSERT_EQ(defs.size(), 1u) << "no index " << index;
    EXPECT_NE(defs[0][0]->find("_recno)"), std::string::npos)
        << index << " must end in the record number: " << *defs[0][0];

    std::string sql = std::string("EXPLAIN SELECT _recno FROM srv_dictionary.\"") + t.table +
                      "\" WHERE " + t.keySql + " >= $1 ORDER BY " + t.keySql + ", _recno";
    std::string plan;
    for (const auto& row : testdb::query(sql, {std::string("A")})) plan += *row[0] + "\n";
    EXPECT_NE(plan.find("Index Scan using \"" + index + "\""), std::string::npos)
        << t.table << "." << t.tag << " is not served by its index:\n"
        << plan;
    EXPECT_EQ(plan.find("Sort"), std::string::npos) << plan;
  }
  testdb::exec("RESET enable_seqscan; RESET enable_sort; RESET enable_bitmapscan");
}

// Deleted records only accumulate: with them hidden, a page, a seek, a scope
// and the order's ends must read the visible records' own index, at a cost
// that does not depend on how many deleted ones lie in the way.
TEST(DictionaryDeleted, HiddenDeletedRecordsAreNeverWalkedOver) {
  testdb::createDictionary("srv_deleted", false);
  // 3,000 deleted accounts below the visible ones in every order, 3,000
  // above, and 60 visible ones in the middle.
  testdb::exec(
      "INSERT INTO srv_deleted.\"CATCUE\" (\"CUENTA\", \"SUBCUENTA\", \"SSUBCUENTA\", "
      "\"AUXILIAR\", \"DESCRIPCIO\", _deleted) "
      "SELECT lpad((i / 100)::text, 4, '0'), lpad((i % 100)::text, 4, '0'), '0000', '0000', "
      "rpad(CASE WHEN i < 3000 THEN 'A' WHEN i < 3060 THEN 'M' ELSE 'Z' END || i, 30), "
      "i < 3000 OR i >= 3060 FROM generate_series(0, 6059) i ORDER BY i");
  testdb::exec("ANALYZE srv_deleted.\"CATCUE\"");
  const std::string num = kTags[0].keySql, name = kTags[1].keySql;
  const std::string from = "SELECT _recno FROM srv_deleted.\"CATCUE\" WHERE NOT _deleted";
  struct Shape {
    const char* what;
    std::string sql;
    std::vector<testdb::Field> params;
  };
  const Shape shapes[] = {
      {"first page by account", from + " ORDER BY " + num + ", _recno LIMIT 50", {}},
      {"last page by account", from + " ORDER BY " + num + " DESC, _recno DESC LIMIT 50", {}},
      {"seek among deleted keys",
       from + " AND " + num + " >= $1 ORDER BY " + num + ", _recno LIMIT 50",
       {std::string("0000")}},
      {"scope over deleted keys",
       from + " AND " + num + " >= $1 AND " + num + " < $2 ORDER BY " + num + ", _recno LIMIT 50",
       {std::string("0000"), std::string("9999")}},
      {"first page by description", from + " ORDER BY " + name + ", _recno LIMIT 50", {}},
      {"last page by description", from + " ORDER BY " + name + " DESC, _recno DESC LIMIT 1", {}},
      {"natural order", from + " ORDER BY _recno LIMIT 50", {}},
      {"natural order backwards", from + " ORDER BY _recno DESC LIMIT 50", {}},
  };
  for (const Shape& s : shapes) {
    std::string plan;
    for (const auto& row :
         testdb::query("EXPLAIN (ANALYZE, BUFFERS, COSTS OFF, TIMING OFF) " + s.sql, s.params))
      plan += *row[0] + "\n";
    EXPECT_NE(plan.find("_VISIBLE\" on"), std::string::npos)
        << s.what << " reads no index of visible records:\n"
        << plan;
    // The first Buffers line is the whole statement's.
    long blocks = 0;
    const size_t at = plan.find("Buffers:");
    ASSERT_NE(at, std::string::npos) << plan;
    const std::string line = plan.substr(at, plan.find('\n', at) - at);
    for (const char* kind : {"hit=", "read="}) {
      const size_t k = line.find(kind);
      if (k != std::string::npos) blocks += std::stol(line.substr(k + std::strlen(kind)));
    }
    EXPECT_LT(blocks, 20) << s.what << " walked over deleted entries:\n" << plan;
  }
}

struct StrCase {
  const char* n;
  int width;
  int decimals;
  const char* expected;
};

TEST_F(DictionaryTest, XbStrRoundsHalvesAwayFromZeroAndAlignsRight) {
  const StrCase cases[] = {
      {"7", 4, 0, "   7"},         {"42", 4, 0, "  42"},
      {"-5", 4, 0, "  -5"},        {"2.5", 4, 0, "   3"},
      {"-2.5", 4, 0, "  -3"},      {"0.4", 4, 0, "   0"},
      {"-0.4", 4, 0, "   0"},      {"9999", 4, 0, "9999"},
      {"9999.4", 4, 0, "9999"},    {"9999.5", 4, 0, "****"},
      {"10000", 4, 0, "****"},     {"12345", 4, 0, "****"},
      {"-999", 4, 0, "-999"},      {"-1000", 4, 0, "****"},
      {"0", 4, 0, "   0"},         {"3.14159", 8, 2, "    3.14"},
      {"2.675", 6, 2, "  2.68"},   {"-2.675", 6, 2, " -2.68"},
      {"7", 6, 2, "  7.00"},       {"123.456", 5, 2, "*****"},
      {"123.456", 6, 2, "123.46"}, {"1", 1, 0, "1"},
      {"10", 1, 0, "*"},           {"99999", 10, 0, "     99999"},
  };
  for (const auto& c : cases) {
    auto rows = testdb::query("SELECT srv_dictionary.xb_str($1::numeric, $2::int, $3::int)",
                              {c.n, std::to_string(c.width), std::to_string(c.decimals)});
    EXPECT_EQ(rows.at(0).at(0), c.expected)
        << "STR(" << c.n << ", " << c.width << ", " << c.decimals << ")";
  }
}

TEST_F(DictionaryTest, XbDtosGivesYyyymmddOrEightBlanks) {
  const std::pair<std::optional<std::string>, const char*> cases[] = {{"2024-03-05", "20240305"},
                                                                      {"1999-12-31", "19991231"},
                                                                      {"0999-01-01", "09990101"},
                                                                      {std::nullopt, "        "}};
  for (const auto& [date, expected] : cases) {
    auto rows = testdb::query("SELECT srv_dictionary.xb_dtos($1::date)", {date});
    EXPECT_EQ(rows.at(0).at(0), expected) << date.value_or("NULL");
  }
}

TEST_F(DictionaryTest, CharacterFieldsHoldExactlyTheirWidth) {
  auto rows = testdb::query(
      "INSERT INTO srv_dictionary.\"CATCUE\" DEFAULT VALUES "
      "RETURNING \"CUENTA\", \"DESCRIPCIO\", \"SUBTIPO\"::text, _deleted::text");
  EXPECT_EQ(rows.at(0).at(0), "    ");
  EXPECT_EQ(rows.at(0).at(1), std::string(30, ' '));
  EXPECT_EQ(rows.at(0).at(2), "0");
  EXPECT_EQ(rows.at(0).at(3), "false");
  EXPECT_THROW(testdb::query("INSERT INTO srv_dictionary.\"CATCUE\" (\"CUENTA\") VALUES ('11')"),
               std::runtime_error)
      << "a value shorter than the field must be refused, not stored unpadded";
  auto date =
      testdb::query("INSERT INTO srv_dictionary.\"ENEPOL\" DEFAULT VALUES RETURNING \"FECHA\"");
  EXPECT_EQ(date.at(0).at(0), std::nullopt) << "an empty date is NULL";
}

}  // namespace
