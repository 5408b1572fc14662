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

// The indexes must serve the client's own SQL for the key: an ordered read and
// a key range, hiding deleted records (the key as translated) and showing them
// (the key with a trailing || ''), must be scans of the matching index with no
// sort.
TEST_F(DictionaryTest, EveryTagHasIndexesThatServeTheClientsKeySql) {
  testdb::exec("SET enable_seqscan = off; SET enable_sort = off; SET enable_bitmapscan = off");
  for (const Tag& t : kTags) {
    const std::string tag = std::string(t.table) + "_" + t.tag;
    const struct {
      std::string index, key, filter;
    } uses[] = {
        {tag + "_VISIBLE", t.keySql, " AND NOT _deleted"},
        {tag + "_ALL", "(" + std::string(t.keySql) + " || '')", ""},
    };
    for (const auto& u : uses) {
      auto defs = testdb::query(
          "SELECT indexdef FROM pg_indexes WHERE schemaname = $1 AND tablename = $2 "
          "AND indexname = $3",
          {kSchema, t.table, u.index});
      ASSERT_EQ(defs.size(), 1u) << "no index " << u.index;
      EXPECT_NE(defs[0][0]->find("_recno)"), std::string::npos)
          << u.index << " must end in the record number: " << *defs[0][0];
      const std::string sql = std::string("EXPLAIN SELECT _recno FROM srv_dictionary.\"") +
                              t.table + "\" WHERE " + u.key + " >= $1" + u.filter + " ORDER BY " +
                              u.key + ", _recno";
      std::string plan;
      for (const auto& row : testdb::query(sql, {std::string("A")})) plan += *row[0] + "\n";
      EXPECT_NE(plan.find("Index Scan using \"" + u.index + "\""), std::string::npos)
          << sql << "\nis not served by " << u.index << ":\n"
          << plan;
      EXPECT_EQ(plan.find("Sort"), std::string::npos) << plan;
    }
  }
  testdb::exec("RESET enable_seqscan; RESET enable_sort; RESET enable_bitmapscan");
}

// Deleted records only accumulate: with them hidden, a page, a seek, a scope,
// the order's ends and the relation's lookup of an account must read the
// visible records' own index, at a cost that does not depend on how many
// deleted ones lie in the way, in custom plans and in the generic plans of the
// client's prepared statements. The server cannot see that deleted records lie
// together: in a generic plan, or a lookup keyed by another table's column, it
// would as soon walk an index of every record over them, so no such index may
// give these reads their order.
TEST(DictionaryDeleted, HiddenDeletedRecordsAreNeverWalkedOver) {
  testdb::createDictionary("srv_deleted", false);
  // Half the accounts deleted, all below the visible ones in every order.
  testdb::exec(
      "INSERT INTO srv_deleted.\"CATCUE\" (\"CUENTA\", \"SUBCUENTA\", \"SSUBCUENTA\", "
      "\"AUXILIAR\", \"DESCRIPCIO\", _deleted) "
      "SELECT lpad((i / 100)::text, 4, '0'), lpad((i % 100)::text, 4, '0'), '0000', '0000', "
      "rpad(CASE WHEN i < 3000 THEN 'A' ELSE 'M' END || i, 30), i < 3000 "
      "FROM generate_series(0, 5999) i ORDER BY i");
  // Five lines naming the first account: a deleted one.
  testdb::exec(
      "INSERT INTO srv_deleted.\"POLENE\" (\"TIPOPOLI\", \"NUMPOLI\", \"NUMCTA\", \"NUMSUBCTA\", "
      "\"NUMSSUBCTA\", \"NUMAUXIL\") SELECT 'D  ', i, '0000', '0000', '0000', '0000' "
      "FROM generate_series(1, 5) i");
  testdb::exec("ANALYZE srv_deleted.\"CATCUE\"; ANALYZE srv_deleted.\"POLENE\"");
  const std::string num = kTags[0].keySql, name = kTags[1].keySql;
  const std::string from = "SELECT _recno FROM srv_deleted.\"CATCUE\" WHERE NOT _deleted";
  const std::string lineKey =
      R"(((("p"."NUMCTA" || "p"."NUMSUBCTA") || "p"."NUMSSUBCTA") || "p"."NUMAUXIL"))";
  const std::string cNum =
      R"(((("c"."CUENTA" || "c"."SUBCUENTA") || "c"."SSUBCUENTA") || "c"."AUXILIAR"))";
  struct Shape {
    const char* what;
    std::string sql;
    std::vector<testdb::Field> params;
  };
  const Shape shapes[] = {
      {"first page by account", from + " ORDER BY " + num + ", _recno LIMIT 50", {}},
      {"last page by account", from + " ORDER BY " + num + " DESC, _recno DESC LIMIT 50", {}},
      {"seek among deleted keys",
       from + " AND " + num + " >= $1::text ORDER BY " + num + ", _recno LIMIT 50",
       {std::string("0000")}},
      {"page after a deleted key",
       from + " AND (" + num + ", _recno) > ($1::text, $2::bigint) ORDER BY " + num +
           ", _recno LIMIT 50",
       {std::string("0000"), std::string("0")}},
      {"scope over deleted keys",
       from + " AND " + num + " >= $1::text AND " + num + " < $2::text ORDER BY " + num +
           ", _recno LIMIT 50",
       {std::string("0000"), std::string("9999")}},
      {"first page by description", from + " ORDER BY " + name + ", _recno LIMIT 50", {}},
      {"page by description after a deleted key",
       from + " AND (" + name + ", _recno) > ($1::text, $2::bigint) ORDER BY " + name +
           ", _recno LIMIT 50",
       {std::string("A"), std::string("0")}},
      {"last page by description", from + " ORDER BY " + name + " DESC, _recno DESC LIMIT 1", {}},
      {"natural order", from + " ORDER BY _recno LIMIT 50", {}},
      {"natural order after a record",
       from + " AND _recno > $1::bigint ORDER BY _recno LIMIT 50",
       {std::string("0")}},
      {"natural order backwards", from + " ORDER BY _recno DESC LIMIT 50", {}},
      {"the lines' accounts",
       "SELECT p._recno, c0.* FROM srv_deleted.\"POLENE\" p LEFT JOIN LATERAL (SELECT c._recno "
       "FROM srv_deleted.\"CATCUE\" c WHERE " +
           cNum + " >= " + lineKey + " AND NOT c._deleted ORDER BY " + cNum +
           ", c._recno LIMIT 1) c0 ON true",
       {}},
  };
  for (const char* mode : {"force_custom_plan", "force_generic_plan"}) {
    testdb::exec(std::string("SET plan_cache_mode = ") + mode);
    for (const Shape& s : shapes) {
      std::string args;
      for (const auto& p : s.params) args += (args.empty() ? "('" : ", '") + *p + "'";
      if (!args.empty()) args += ")";
      testdb::exec("DEALLOCATE ALL; PREPARE shape AS " + s.sql);
      std::string plan;
      for (const auto& row :
           testdb::query("EXPLAIN (ANALYZE, BUFFERS, COSTS OFF, TIMING OFF) EXECUTE shape" + args))
        plan += *row[0] + "\n";
      const std::string what = std::string(s.what) + " (" + mode + ")";
      EXPECT_NE(plan.find("_VISIBLE\" on"), std::string::npos)
          << what << " reads no index of visible records:\n"
          << plan;
      EXPECT_EQ(plan.find("Rows Removed by Filter"), std::string::npos)
          << what << " walked over deleted entries:\n"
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
      EXPECT_LT(blocks, 40) << what << " walked over deleted entries:\n" << plan;
    }
  }
  testdb::exec("DEALLOCATE ALL; RESET plan_cache_mode");

  // Nor can it ever: without the visible records' indexes, no index of the
  // accounts gives an ordered read that hides deleted records its order.
  // (Natural order has the primary key beside its visible index.)
  testdb::exec("SET enable_seqscan = off; SET enable_sort = off; SET enable_bitmapscan = off");
  testdb::exec(
      "BEGIN; DROP INDEX srv_deleted.\"CATCUE_NUMCUENTA_VISIBLE\", "
      "srv_deleted.\"CATCUE_NOMCTA_VISIBLE\"");
  for (const Shape& s : shapes) {
    if (s.sql.find("ORDER BY _recno") != std::string::npos) continue;
    std::string plan;
    for (const auto& row : testdb::query("EXPLAIN " + s.sql, s.params)) plan += *row[0] + "\n";
    EXPECT_NE(plan.find("Sort"), std::string::npos)
        << s.what << " can be served by an index that holds deleted records:\n"
        << plan;
  }
  testdb::exec("ROLLBACK; RESET enable_seqscan; RESET enable_sort; RESET enable_bitmapscan");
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
