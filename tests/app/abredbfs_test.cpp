// The start-up's work areas, the scope of the journal lines and the scope key.

#include "app/app.h"
#include "client/connection.h"
#include "rdd/connections.h"
#include "tests/rdd/rdd_fixture.h"
#include "tests/support/error_fields.h"

namespace {

using rddtest::ErrorRecorder;
using rddtest::table;

// Checks what ABREDBFS leaves behind: the current records, the orders in focus and the scope that
// ties the POLENE lines to the current ENEPOL entry. A test typically connects a dictionary of its
// own, stores rows by SQL and then opens the areas, because the start-up takes its entry and scope
// from the data it finds. Results are read back through the alias globals, which outlive a test,
// and an ErrorRecorder collects the run-time errors raised meanwhile.
std::string trimmed(const rt::Value& v) {
  const std::string s = rddtest::str(v);
  // For a blank or empty value find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
  // is an empty string.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Entries and lines of the journal: the entry first in record-number order
// ("E", 2) is not the first in POLIZA order ("D", 1).
void addJournal(const std::string& schema) {
  // Account 9999 is left out, so the journal line that names it finds no account and shows an
  // empty description.
  rddtest::addAccounts(
      schema, {{"1000", "0000", "0000", "0000", "CASH"}, {"2000", "0000", "0000", "0000", "BANK"}});
  testdb::exec("INSERT INTO " + table(schema, "ENEPOL") +
               " (\"TIPOPOLI2\", \"NUMPOLI2\") VALUES ('E  ', 2), ('D  ', 1)");
  // The lines of the two entries are interleaved: records 1 and 4 belong to D 1, records 2 and 3
  // to E 2. Record order and POLIZA order (1, 4, 2, 3) can thus be told apart.
  testdb::exec("INSERT INTO " + table(schema, "POLENE") +
               " (\"TIPOPOLI\", \"NUMPOLI\", \"NUMCTA\", \"NUMSUBCTA\", \"NUMSSUBCTA\", "
               "\"NUMAUXIL\") VALUES ('D  ', 1, '1000', '0000', '0000', '0000'),"
               " ('E  ', 2, '2000', '0000', '0000', '0000'),"
               " ('E  ', 2, '9999', '0000', '0000', '0000'),"
               " ('D  ', 1, '1000', '0000', '0000', '0000')");
}

// Record numbers and account descriptions of the lines the POLENE area shows
// from its top.
std::vector<std::pair<long, std::string>> lines() {
  // Moves POLENE alone and reads the description from CAT1, so the result also shows that the
  // relation carries CAT1 along. POLENE is left at end of file.
  std::vector<std::pair<long, std::string>> out;
  rdd::WITH(cPolEne, [] { rdd::DBGOTOP(); });
  while (!rdd::WITH(cPolEne, [] { return rdd::Eof(); })) {
    const long recno = rdd::WITH(cPolEne, [] { return rdd::RECNO(); });
    out.emplace_back(recno, trimmed(rdd::WITH(cCat1, [] { return rdd::FIELDGET("DESCRIPCIO"); })));
    rdd::WITH(cPolEne, [] { rdd::DBSKIP(1); });
  }
  return out;
}

using Lines = std::vector<std::pair<long, std::string>>;

// Each test works on its own schema, so rows, grants and column types changed in one do not reach
// another.
class AbreDbfsTest : public ::testing::Test {
 protected:
  // A dictionary of this test's own, connected.
  std::string fresh() {
    // Static, so the number goes on across tests: t_app_abredbfs_1, then _2.
    static int count = 0;
    const std::string schema = "t_app_abredbfs_" + std::to_string(++count);
    rddtest::connectFresh(schema);
    return schema;
  }
  // Runs after a failed ASSERT too, so no area stays open for the next test.
  void TearDown() override { rdd::DBCLOSEALL(); }
};

TEST_F(AbreDbfsTest, OpensTheFourAreasAndScopesTheLinesOfTheFirstEntryInRecordNumberOrder) {
  addJournal(fresh());
  ErrorRecorder recorder;
  EXPECT_TRUE(ABREDBFS());
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_EQ(cCatCue, "CATCUE");
  EXPECT_EQ(cCat1, "CAT1");
  EXPECT_EQ(cEnePol, "ENEPOL");
  EXPECT_EQ(cPolEne, "POLENE");
  EXPECT_EQ(rdd::ALIAS(), "POLENE") << "opened last, it stays selected";

  EXPECT_EQ(rdd::WITH(cCatCue, [] { return rdd::RECNO(); }), 1);
  EXPECT_EQ(rdd::WITH(cEnePol, [] { return rdd::RECNO(); }), 1) << "the open left it there";
  // ORDSETFOCUS returns the order that was in focus before the call. Asking for the same name
  // therefore reads what ABREDBFS selected and leaves it selected.
  for (const std::string& alias : {cCatCue, cCat1})
    EXPECT_EQ(rdd::WITH(alias, [] { return rdd::ORDSETFOCUS("NUMCUENTA"); }), "NUMCUENTA");
  for (const std::string& alias : {cEnePol, cPolEne})
    EXPECT_EQ(rdd::WITH(alias, [] { return rdd::ORDSETFOCUS("POLIZA"); }), "POLIZA");

  // ENEPOL stands on record 1, which is entry E 2, and the first line of that entry is record 2.
  EXPECT_EQ(rdd::RECNO(), 2) << "POLENE on the first line in scope";
  EXPECT_EQ(lines(), (Lines{{2, "BANK"}, {3, ""}})) << "entry E 2, each line with its account";
  // The type keeps its two trailing blanks and the number is right-aligned in four characters: "E
  // " and "   2".
  EXPECT_EQ(ScopeKey(), "E     2");
}

TEST_F(AbreDbfsTest, QuickScopeWithOneValueSetsBothLimitsAndWithNoneClearsThem) {
  addJournal(fresh());
  ABREDBFS();
  ErrorRecorder recorder;
  // WITH selects POLENE for the call and then goes back to the area selected before. That is
  // POLENE as well here, so the plain RECNO below reads it.
  EXPECT_TRUE(rdd::WITH(cPolEne, [] { return QUICKSCOPE("D     1"); }));
  EXPECT_EQ(rdd::RECNO(), 1);
  EXPECT_EQ(lines(), (Lines{{1, "CASH"}, {4, "CASH"}}));

  // lines() has just run to end of file, so record 1 afterwards shows that QUICKSCOPE itself goes
  // to the top.
  EXPECT_TRUE(rdd::WITH(cPolEne, [] { return QUICKSCOPE(); }));
  EXPECT_EQ(rdd::RECNO(), 1) << "the first line of the whole order";
  // Lines with the same key follow each other by record number: 1 and 4 for D 1, then 2 and 3 for
  // E 2.
  EXPECT_EQ(lines(), (Lines{{1, "CASH"}, {4, "CASH"}, {2, "BANK"}, {3, ""}}));
  EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(AbreDbfsTest, AnEmptyJournalScopesToBlanksAndZero) {
  const std::string schema = fresh();
  // A line with the field defaults belongs to that blank entry.
  testdb::exec("INSERT INTO " + table(schema, "POLENE") + " DEFAULT VALUES");
  // This line has the default number but a type, so its key differs from the blank entry's and it
  // must stay out of the scope.
  testdb::exec("INSERT INTO " + table(schema, "POLENE") + " (\"TIPOPOLI\") VALUES ('E  ')");
  ErrorRecorder recorder;
  ABREDBFS();
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_EQ(ScopeKey(), "      0");
  EXPECT_EQ(lines(), (Lines{{1, ""}}));
}

TEST_F(AbreDbfsTest, WithoutTheLinesTagNothingIsScopedAndNoErrorIsRaised) {
  const std::string schema = fresh();
  addJournal(schema);
  // Has to happen before ABREDBFS opens POLENE, which then finds no tag to select.
  testdb::exec("DELETE FROM " + schema + ".ais_tags WHERE table_name = 'POLENE'");
  ErrorRecorder recorder;
  ABREDBFS();
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_EQ(rdd::ORDSETFOCUS(""), "") << "POLENE stayed in natural order";
  EXPECT_EQ(lines(), (Lines{{1, "CASH"}, {2, "BANK"}, {3, ""}, {4, "CASH"}}));
}

TEST_F(AbreDbfsTest, AnOpenRefusedQuietlyRaisesAliasDoesNotExistAtTheNextStep) {
  const std::string schema = fresh();
  addJournal(schema);
  testdb::exec("REVOKE SELECT ON " + table(schema, "ENEPOL") + " FROM " +
               testdb::clientGroup(schema));
  ErrorRecorder recorder;
  // Abandoned ends ABREDBFS at the error, so the areas can be examined as they stood at that
  // moment.
  EXPECT_THROW(ABREDBFS(), rddtest::Abandoned);
  // Fatal on failure, because errors[0] is read next.
  ASSERT_EQ(recorder.errors.size(), 1u) << "nothing at the open itself";
  const rt::ErrorRecord& e = recorder.errors[0];
  EXPECT_ERROR_FIELDS(e, .subSystem = "BASE", .subCode = 1002,
                      .description = "Alias does not exist", .operation = "ENEPOL",
                      .canRetry = true, .canDefault = false, .procName = "ABREDBFS");
  // The refused open shows in NETERR, not as an error record of its own.
  EXPECT_TRUE(rdd::NETERR());
  EXPECT_EQ(rdd::ALIAS(), "CAT1") << "the areas opened before stay, the last one selected";
  EXPECT_EQ(rdd::WITH(cCatCue, [] { return rdd::RECNO(); }), 1);
}

TEST_F(AbreDbfsTest, TheScopeKeyIsTheTypeAsStoredAndTheNumberInFourCharacters) {
  const std::string schema = fresh();
  // One decimal, so that halves can be stored.
  testdb::exec("ALTER TABLE " + table(schema, "ENEPOL") +
               " ALTER COLUMN \"NUMPOLI2\" TYPE numeric(7, 1)");
  struct Case {
    const char* type;
    const char* number;
    const char* key;
  };
  // Numbers are rounded to whole ones with halves away from zero, so 2.5 gives 3 and -2.5 gives
  // -3. The sign takes one of the four characters: -999 just fits, while -1000 and 12345 become
  // four asterisks.
  const Case cases[] = {
      {"D  ", "7", "D     7"},     {"D  ", "42", "D    42"},   {"D  ", "9999", "D  9999"},
      {"AB ", "12345", "AB ****"}, {"D  ", "-5", "D    -5"},   {"D  ", "2.5", "D     3"},
      {"D  ", "-2.5", "D    -3"},  {"D  ", "-999", "D  -999"}, {"D  ", "-1000", "D  ****"},
      {"ABC", "0", "ABC   0"},
  };
  for (const Case& c : cases)
    testdb::query("INSERT INTO " + table(schema, "ENEPOL") +
                      " (\"TIPOPOLI2\", \"NUMPOLI2\") VALUES ($1, $2::numeric)",
                  {c.type, c.number});
  // ABREDBFS is not run here, so the alias global is set by hand before the area is opened and
  // used.
  cEnePol = "ENEPOL";
  ASSERT_TRUE(rddtest::open("ENEPOL", cEnePol));
  long recno = 0;
  for (const Case& c : cases) {
    // Rows were inserted one by one in table order, so the first case is record 1.
    ++recno;
    rdd::WITH(cEnePol, [recno] { rdd::DBGOTO(recno); });
    EXPECT_EQ(ScopeKey(), c.key) << c.type << c.number;
  }
}

TEST_F(AbreDbfsTest, TheServerPositionsEachLinesAccountAsTheRelationsCallbackKeyFindsIt) {
  rddtest::connectFresh("t_app_abredbfs_demo", true);
  ErrorRecorder recorder;
  ABREDBFS();
  rdd::WITH(cPolEne, [] { return QUICKSCOPE(); });  // every line
  // A catalog area of the test's own, positioned only by the callback's key.
  ASSERT_TRUE(rddtest::open("CATCUE", "BYKEY"));
  // DBSEEK searches the order in focus, so the account order must be selected before the first
  // seek.
  rdd::WITH("BYKEY", [] { return rdd::ORDSETFOCUS("NUMCUENTA"); });

  client::Connection* conn = rdd::defaultConnection();
  uint64_t lookUps = 0;
  int count = 0;
  for (rdd::WITH(cPolEne, [] { rdd::DBGOTOP(); }); !rdd::WITH(cPolEne, [] { return rdd::Eof(); });
       rdd::WITH(cPolEne, [] { rdd::DBSKIP(1); }), ++count) {
    // Counts just the reading of the account's field. Trips made by DBSKIP or by the DBSEEK below
    // stay outside the two readings.
    const uint64_t before = conn->roundTrips();
    const std::string shown = trimmed(rdd::WITH(cCat1, [] { return rdd::FIELDGET("DESCRIPCIO"); }));
    lookUps += conn->roundTrips() - before;
    // Evaluated with POLENE selected, since the key comes from the fields of the current line.
    const rt::Value key = rdd::WITH(cPolEne, [] { return RelationKey(); });
    rdd::WITH("BYKEY", [&] { return rdd::DBSEEK(key); });
    const std::string found =
        trimmed(rdd::WITH("BYKEY", [] { return rdd::FIELDGET("DESCRIPCIO"); }));
    EXPECT_EQ(shown, found) << "line " << rdd::WITH(cPolEne, [] { return rdd::RECNO(); });
    if (rdd::WITH(cPolEne, [] { return rdd::RECNO(); }) == 1) {
      EXPECT_EQ(rddtest::str(key), "1101000300010000");
      EXPECT_EQ(shown, "BANCO NACIONAL CTA. 4471") << "not its parent account BANCOS";
    }
  }
  // Guards against an empty loop, in which zero look-ups would prove nothing.
  EXPECT_GT(count, 10);
  EXPECT_EQ(lookUps, 0u) << "each line's account comes with the line, from the server";
  EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(AbreDbfsTest, TheThreeBrowsedAreasReadFiftyRecordsPerRoundTrip) {
  const std::string schema = fresh();
  constexpr int kRecords = 120;
  const std::string n = std::to_string(kRecords);
  testdb::exec("INSERT INTO " + table(schema, "CATCUE") +
               " (\"CUENTA\", \"SUBCUENTA\", \"SSUBCUENTA\", \"AUXILIAR\", \"DESCRIPCIO\")"
               " SELECT lpad(g::text, 4, '0'), '0000', '0000', '0000', rpad('A' || g, 30)"
               " FROM generate_series(1, " +
               n + ") g");
  testdb::exec("INSERT INTO " + table(schema, "ENEPOL") +
               " (\"TIPOPOLI2\", \"NUMPOLI2\") SELECT 'E  ', g FROM generate_series(1, " + n +
               ") g");
  // All lines belong to E 1, the first entry, so the scope set by ABREDBFS takes in all 120.
  testdb::exec("INSERT INTO " + table(schema, "POLENE") +
               " (\"TIPOPOLI\", \"NUMPOLI\", \"NUMCTA\") SELECT 'E  ', 1, lpad(g::text, 4, '0')"
               " FROM generate_series(1, " +
               n + ") g");
  ErrorRecorder recorder;
  ABREDBFS();
  client::Connection* conn = rdd::defaultConnection();
  for (const std::string& alias : {cCatCue, cEnePol, cPolEne}) {
    rdd::WITH(alias, [] { rdd::DBGOTOP(); });
    // Taken after DBGOTOP, so the trips for going to the top are not counted.
    const uint64_t before = conn->roundTrips();
    // Starts at 1 because DBGOTOP already stands on the first record; 119 skips follow. Reaching
    // end of file early leaves the count short and fails the check below.
    int seen = 1;
    for (; seen < kRecords; ++seen) {
      rdd::WITH(alias, [] { rdd::DBSKIP(1); });
      if (rdd::WITH(alias, [] { return rdd::Eof(); })) break;
    }
    EXPECT_EQ(seen, kRecords) << alias;
    // The limit is 120 / 50 + 1 = 3 trips for 119 skips, so reading record by record would far
    // exceed it.
    EXPECT_LE(conn->roundTrips() - before, uint64_t(kRecords / 50 + 1)) << alias;
  }
  EXPECT_TRUE(recorder.errors.empty());
}

}  // namespace
