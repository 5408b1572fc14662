// The demo data: what the program's windows rely on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/testdb.h"

namespace {

class DemoDataTest : public ::testing::Test {
 protected:
  // The schema is built once and shared by all tests here, so a change made by one is seen by
  // those that run after it.
  static void SetUpTestSuite() { testdb::createDictionary("srv_demo", true); }

  // Gives the first column of the first row. SQL null becomes the text \"NULL\", and a query
  // without rows throws from at().
  static std::string one(const std::string& sql) {
    return testdb::query(sql).at(0).at(0).value_or("NULL");
  }
};

// The lower list is scoped to the entry's key: TIPOPOLI2 + STR(NUMPOLI2, 4).
TEST_F(DemoDataTest, ScopeKeyOfEveryEntryAdmitsExactlyItsOwnLines) {
  auto entries = testdb::query(
      "SELECT \"TIPOPOLI2\", \"NUMPOLI2\"::text, \"TIPOPOLI2\" || srv_demo.xb_str(\"NUMPOLI2\", "
      "4, 0) FROM srv_demo.\"ENEPOL\" ORDER BY _recno");
  // Without a minimum number of entries the loop below could pass by checking nothing.
  ASSERT_GE(entries.size(), 15u);
  for (const auto& e : entries) {
    const std::string& scope = *e[2];
    // The scope is a prefix comparison, which is why the number is padded to four places:
    // unpadded, the key of number 1 would also admit number 12, but \"   1\" is no prefix of \"
    // 12\".
    auto scoped = testdb::query(
        "SELECT string_agg(_recno::text, ',' ORDER BY _recno) FROM srv_demo.\"POLENE\" "
        "WHERE left(\"TIPOPOLI\" || srv_demo.xb_str(\"NUMPOLI\", 4, 0), length($1)) = $1",
        {scope});
    auto own = testdb::query(
        "SELECT string_agg(_recno::text, ',' ORDER BY _recno) FROM srv_demo.\"POLENE\" "
        "WHERE \"TIPOPOLI\" = $1 AND \"NUMPOLI\" = $2::numeric",
        {e[0], e[1]});
    // Both sides list the record numbers in the same order. For an entry without lines string_agg
    // gives null on both sides, and the two empty results compare equal.
    EXPECT_EQ(scoped.at(0).at(0), own.at(0).at(0)) << "scope key '" << scope << "'";
  }
}

TEST_F(DemoDataTest, EntriesAreBalancedOnCatalogAccountsWithTheDeliberateExceptions) {
  // Debits and credits are each compared with the total, which also makes them equal to each
  // other. coalesce turns the missing sum of an entry without lines into 0; otherwise the
  // comparison would yield null and the entry would escape the count.
  EXPECT_EQ(one("SELECT count(*) FROM srv_demo.\"ENEPOL\" e WHERE e.\"TOTAL\" <> "
                "(SELECT coalesce(sum(\"DEBE\"), 0) FROM srv_demo.\"POLENE\" l "
                "WHERE l.\"TIPOPOLI\" = e.\"TIPOPOLI2\" AND l.\"NUMPOLI\" = e.\"NUMPOLI2\") "
                "OR e.\"TOTAL\" <> (SELECT coalesce(sum(\"HABER\"), 0) FROM srv_demo.\"POLENE\" "
                "l WHERE l.\"TIPOPOLI\" = e.\"TIPOPOLI2\" AND l.\"NUMPOLI\" = e.\"NUMPOLI2\")"),
            "0")
      << "every entry's debits and credits equal its total";
  EXPECT_EQ(one("SELECT count(*) FROM srv_demo.\"ENEPOL\" e WHERE NOT EXISTS (SELECT 1 FROM "
                "srv_demo.\"POLENE\" l WHERE l.\"TIPOPOLI\" = e.\"TIPOPOLI2\" "
                "AND l.\"NUMPOLI\" = e.\"NUMPOLI2\")"),
            "1")
      << "exactly one entry has no lines";
  // An account is identified by its four parts together, so both sides join them before comparing.
  EXPECT_EQ(one("SELECT count(*) FROM srv_demo.\"POLENE\" l WHERE NOT EXISTS (SELECT 1 FROM "
                "srv_demo.\"CATCUE\" c WHERE c.\"CUENTA\" || c.\"SUBCUENTA\" || c.\"SSUBCUENTA\" "
                "|| c.\"AUXILIAR\" = l.\"NUMCTA\" || l.\"NUMSUBCTA\" || l.\"NUMSSUBCTA\" || "
                "l.\"NUMAUXIL\")"),
            "1")
      << "exactly one line names an account outside the catalog";
  EXPECT_EQ(one("SELECT count(*) FROM srv_demo.\"POLENE\" l WHERE NOT EXISTS (SELECT 1 FROM "
                "srv_demo.\"ENEPOL\" e WHERE l.\"TIPOPOLI\" = e.\"TIPOPOLI2\" "
                "AND l.\"NUMPOLI\" = e.\"NUMPOLI2\")"),
            "0")
      << "every line belongs to an entry";
  // The distinct types, trimmed and sorted, are joined into one string, so a missing or an
  // additional type changes the result.
  EXPECT_EQ(one("SELECT string_agg(DISTINCT rtrim(\"TIPOPOLI2\"), '' ORDER BY "
                "rtrim(\"TIPOPOLI2\")) FROM srv_demo.\"ENEPOL\""),
            "DEI");
}

// The first record must differ between the two orders, so that a window which ignores the key
// order shows a visibly different first entry. The record number breaks ties between equal keys.
TEST_F(DemoDataTest, FirstEntryByRecordNumberIsNotFirstByKey) {
  std::string byRecno = one("SELECT _recno::text FROM srv_demo.\"ENEPOL\" ORDER BY _recno LIMIT 1");
  std::string byKey =
      one("SELECT _recno::text FROM srv_demo.\"ENEPOL\" ORDER BY \"TIPOPOLI2\" || "
          "srv_demo.xb_str(\"NUMPOLI2\", 4, 0), _recno LIMIT 1");
  EXPECT_NE(byRecno, byKey);
}

TEST_F(DemoDataTest, CatalogIsAChartOfAccountsWithWindows1252Descriptions) {
  EXPECT_GE(std::stoi(one("SELECT count(*) FROM srv_demo.\"CATCUE\"")), 60);
  EXPECT_GE(std::stoi(one("SELECT count(DISTINCT \"CUENTA\") FROM srv_demo.\"CATCUE\"")), 8);
  // The conditions describe violations joined by OR, so a count of 0 means that each account part
  // has four digits, each description is in upper case and each TIPO is a single capital letter.
  EXPECT_EQ(one("SELECT count(*) FROM srv_demo.\"CATCUE\" WHERE \"CUENTA\" !~ '^[0-9]{4}$' OR "
                "\"SUBCUENTA\" !~ '^[0-9]{4}$' OR \"SSUBCUENTA\" !~ '^[0-9]{4}$' OR "
                "\"AUXILIAR\" !~ '^[0-9]{4}$' OR \"DESCRIPCIO\" <> upper(\"DESCRIPCIO\") "
                "OR \"TIPO\" !~ '^[A-Z]$'"),
            "0");
  // Read on a WIN1252 connection: the bytes are Windows-1252, Ó is 0xD3.
  auto rows = testdb::query(
      "SELECT \"DESCRIPCIO\" FROM srv_demo.\"CATCUE\" WHERE \"DESCRIPCIO\" LIKE 'DEPRECIACI%' "
      "ORDER BY _recno LIMIT 1");
  ASSERT_EQ(rows.size(), 1u);
  // The text has 22 characters and the 8 blanks fill the field to its width of 30. The N after
  // \\xD3 is no hexadecimal digit, so the escape ends where it should.
  EXPECT_EQ(*rows[0][0], "DEPRECIACI\xD3N ACUMULADA" + std::string(8, ' '));
}

TEST_F(DemoDataTest, LoadingAgainKeepsTheUsersChanges) {
  // The value X still is a capital letter, so the catalog test holds whichever of the two runs
  // first. After the second load the same X and the same number of lines show that it neither
  // resets nor duplicates records.
  testdb::exec("UPDATE srv_demo.\"CATCUE\" SET \"TIPO\" = 'X' WHERE _recno = 1");
  std::string before = one("SELECT count(*) FROM srv_demo.\"POLENE\"");
  testdb::runDemoData("srv_demo");
  EXPECT_EQ(one("SELECT count(*) FROM srv_demo.\"POLENE\""), before);
  EXPECT_EQ(one("SELECT \"TIPO\" FROM srv_demo.\"CATCUE\" WHERE _recno = 1"), "X");
}

}  // namespace
