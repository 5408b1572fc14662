// Work areas: opening selects, named operations restore the selection, and
// every refusal of an open, an order, a read-ahead request or a field name
// reports as the program relies on.

#include "tests/rdd/rdd_fixture.h"
#include "tests/support/error_fields.h"

namespace {

using rddtest::ErrorRecorder;

// Checks how work areas are opened, selected and ordered, and what a refusal looks like to the
// caller. The suite shares one dictionary and one connection of the layer, while a test opens the
// areas it needs and TearDown closes them. An ErrorRecorder made before the refused step collects
// what is raised: it throws Abandoned when an error allows no Default and no retry is left, and
// otherwise lets the call go on.
const std::string kSchema = "t_rdd_areas";

class AreasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rddtest::connectFresh(kSchema);
    // The rows go in out of key order: record 1 holds 2000 and record 2 holds 1000, so the record
    // reached from the top tells natural order (1) from NUMCUENTA order (2).
    rddtest::addAccounts(kSchema, {{"2000", "0000", "0000", "0000", "SECOND BY KEY"},
                                   {"1000", "0000", "0000", "0000", "FIRST BY KEY"},
                                   {"3000", "0000", "0000", "0000", "THIRD BY KEY"}});
  }
  // Leaves nothing selected for the next test, which the checks for an empty alias and for
  // commands without an area depend on. The grant undoes the REVOKE of the quiet refusal test,
  // even after a failed ASSERT.
  void TearDown() override {
    rdd::DBCLOSEALL();
    testdb::exec("GRANT SELECT ON " + rddtest::table(kSchema, "ENEPOL") + " TO " +
                 testdb::clientGroup(kSchema));
  }
};

TEST_F(AreasTest, OpenSelectsTheNewAreaAndNamedOperationsRestoreTheSelection) {
  ASSERT_TRUE(rddtest::open("CATCUE", "CATCUE"));
  EXPECT_EQ(rdd::ALIAS(), "CATCUE");
  ASSERT_TRUE(rddtest::open("POLENE", "polene"));
  EXPECT_EQ(rdd::ALIAS(), "POLENE") << "aliases compare and show in upper case";

  const std::string inside = rdd::WITH("CATCUE", [] { return rdd::ALIAS(); });
  EXPECT_EQ(inside, "CATCUE");
  EXPECT_EQ(rdd::ALIAS(), "POLENE");

  // An open leaves its area in natural order on the first record.
  const long recno = rdd::WITH("CATCUE", [] { return rdd::RECNO(); });
  // Record 1 carries key 2000; under NUMCUENTA the first record would be 2, so this also shows
  // that no tag is active.
  EXPECT_EQ(recno, 1);
}

TEST_F(AreasTest, QuietlyRefusedOpenLeavesNoAreaAndTheNextNamedStepRaisesAliasDoesNotExist) {
  ASSERT_TRUE(rddtest::open("CATCUE", "CATCUE"));
  testdb::exec("REVOKE SELECT ON " + rddtest::table(kSchema, "ENEPOL") + " FROM " +
               testdb::clientGroup(kSchema));
  ErrorRecorder recorder;
  // Cleared first, so that the true read after the open can only come from this refusal.
  rdd::NETERR(false);

  EXPECT_FALSE(rddtest::open("ENEPOL", "ENEPOL"));
  EXPECT_TRUE(recorder.errors.empty()) << "nothing is reported at the open";
  EXPECT_TRUE(rdd::NETERR());
  EXPECT_EQ(rdd::ALIAS(), "CATCUE") << "the previous selection stays";

  // The alias error allows Retry but no Default, and the recorder has no retries, so it leaves
  // WITH by throwing; the selection has to come back on that path too.
  EXPECT_THROW(rdd::WITH("ENEPOL", [] { rdd::DBGOTOP(); }), rddtest::Abandoned);
  ASSERT_EQ(recorder.errors.size(), 1u);
  const rt::ErrorRecord& e = recorder.errors[0];
  EXPECT_ERROR_FIELDS(e, .subSystem = "BASE", .subCode = 1002,
                      .description = "Alias does not exist", .operation = "ENEPOL",
                      .canRetry = true, .canDefault = false);
  EXPECT_EQ(rdd::ALIAS(), "CATCUE");
}

TEST_F(AreasTest, RetryOnAMissingAliasLooksTheAliasUpAgain) {
  ErrorRecorder recorder;
  recorder.retries = 1;
  // The handler opens the missing alias before it answers Retry, so the second lookup finds LATE
  // and the step runs after a single error.
  recorder.beforeRetry = [] { rddtest::open("CATCUE", "LATE"); };
  const long recno = rdd::WITH("LATE", [] { return rdd::RECNO(); });
  EXPECT_EQ(recorder.errors.size(), 1u);
  EXPECT_EQ(recno, 1);
}

TEST_F(AreasTest, OpenOfATableInUseElsewhereIsRefusedQuietly) {
  // Another session holds the table exclusively while the open waits.
  testdb::exec("BEGIN; LOCK TABLE " + rddtest::table(kSchema, "POLENE") +
               " IN ACCESS EXCLUSIVE MODE");
  ErrorRecorder recorder;
  const bool opened = rddtest::open("POLENE", "POLENE");
  // Ends the transaction and with it the lock; left open, it would make later opens of POLENE fail
  // as well.
  testdb::exec("COMMIT");
  EXPECT_FALSE(opened);
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_TRUE(rdd::NETERR());
  EXPECT_EQ(rdd::ALIAS(), "");
}

TEST_F(AreasTest, AnyOtherRefusedOpenRaisesOpenErrorWithTheClientsCode) {
  ASSERT_TRUE(rddtest::open("CATCUE", "CATCUE"));
  ErrorRecorder recorder;
  EXPECT_THROW(rddtest::open("NOSUCH", "NOSUCH"), rddtest::Abandoned);
  ASSERT_EQ(recorder.errors.size(), 1u);
  const rt::ErrorRecord& e = recorder.errors[0];
  EXPECT_ERROR_FIELDS(e, .subSystem = "ADSADT", .genCode = 21, .subCode = 7041,
                      .description = "Open error", .fileName = "NOSUCH");
  EXPECT_TRUE(e.Args.isNil()) << "the box and the log show no arguments";
  EXPECT_FALSE(e.CanRetry);
  EXPECT_FALSE(e.CanDefault);
  EXPECT_EQ(rdd::ALIAS(), "CATCUE");
}

TEST_F(AreasTest, RefusedReadAheadRaisesWorkareaNotInUseAndDefaultGoesOn) {
  ASSERT_TRUE(rddtest::open("CATCUE", "CATCUE"));
  ErrorRecorder recorder;
  // This error allows Default, so the recorder answers false instead of throwing and the refused
  // call itself returns false.
  EXPECT_FALSE(rdd::ADSCACHERECORDS(0));
  ASSERT_EQ(recorder.errors.size(), 1u);
  const rt::ErrorRecord& e = recorder.errors[0];
  EXPECT_ERROR_FIELDS(e, .subSystem = "DBCMD", .genCode = 35, .subCode = 2001,
                      .description = "Workarea not in use", .operation = "ADSCACHERECORDS",
                      .canRetry = false, .canDefault = true);

  rdd::DBSKIP(1);
  EXPECT_EQ(rdd::RECNO(), 2) << "the area goes on without the cache";
}

TEST_F(AreasTest, ATagThatCannotBeSelectedLeavesTheNaturalOrderWithoutAnError) {
  ASSERT_TRUE(rddtest::open("CATCUE", "CATCUE"));
  ErrorRecorder recorder;
  EXPECT_EQ(rdd::ORDSETFOCUS("NUMCUENTA"), "");
  rdd::DBGOTOP();
  EXPECT_EQ(rdd::RECNO(), 2) << "1000 is the first key";

  EXPECT_EQ(rdd::ORDSETFOCUS("NOSUCHTAG"), "NUMCUENTA");
  EXPECT_EQ(rdd::RECNO(), 2) << "the record does not move";
  rdd::DBGOTOP();
  EXPECT_EQ(rdd::RECNO(), 1) << "natural order";
  // ORDSETFOCUS returns the tag active before the call, so the empty result proves that the
  // unknown tag switched NUMCUENTA off.
  EXPECT_EQ(rdd::ORDSETFOCUS("NUMCUENTA"), "");
  EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(AreasTest, AMissingFieldRaisesVariableDoesNotExistAndRetryReadsAgain) {
  ASSERT_TRUE(rddtest::open("CATCUE", "CATCUE"));
  ErrorRecorder recorder;
  // Each Retry uses up one: the read fails with 2 left, with 1 left and with 0 left, which makes
  // three errors before Abandoned.
  recorder.retries = 2;
  EXPECT_THROW(rdd::FIELDGET("NOFIELD"), rddtest::Abandoned);
  ASSERT_EQ(recorder.errors.size(), 3u) << "two retries, then the road out";
  const rt::ErrorRecord& e = recorder.errors[0];
  EXPECT_ERROR_FIELDS(e, .subSystem = "BASE", .subCode = 1003,
                      .description = "Variable does not exist", .operation = "NOFIELD",
                      .canRetry = true, .canDefault = false);

  recorder.errors.clear();
  EXPECT_THROW(rdd::FIELDPUT("NOFIELD", "X"), rddtest::Abandoned);
  ASSERT_EQ(recorder.errors.size(), 1u);
  EXPECT_EQ(recorder.errors[0].Operation, "NOFIELD");
}

TEST_F(AreasTest, AWriteWithoutACurrentRecordRaisesVariableDoesNotExistForTheField) {
  ASSERT_TRUE(rddtest::open("CATCUE", "CATCUE"));
  rdd::DBGOBOTTOM();
  rdd::DBSKIP(1);
  ASSERT_TRUE(rdd::Eof());
  EXPECT_EQ(rddtest::str(rdd::FIELDGET("DESCRIPCIO")), std::string(30, ' '))
      << "at end of table a character field reads as blanks of its width";

  ErrorRecorder recorder;
  recorder.retries = 1;
  EXPECT_THROW(rdd::FIELDPUT("cuenta", "1234"), rddtest::Abandoned);
  ASSERT_EQ(recorder.errors.size(), 2u) << "Retry writes again and fails again";
  EXPECT_EQ(recorder.errors[1].Description, "Variable does not exist");
  EXPECT_EQ(recorder.errors[1].Operation, "CUENTA");
}

TEST_F(AreasTest, CommandsWithoutASelectedAreaRaiseWorkareaNotInUse) {
  ErrorRecorder recorder;
  // No area is open here. DBGOTOP and Eof both raise an error that allows Default, so neither
  // throws, and Eof falls back to true, which ends a loop that runs until the end of the table.
  rdd::DBGOTOP();
  EXPECT_TRUE(rdd::Eof());
  ASSERT_EQ(recorder.errors.size(), 2u);
  EXPECT_EQ(recorder.errors[0].Operation, "DBGOTOP");
  EXPECT_EQ(recorder.errors[0].SubSystem, "DBCMD");
  EXPECT_EQ(recorder.errors[1].Operation, "EOF");
}

}  // namespace
