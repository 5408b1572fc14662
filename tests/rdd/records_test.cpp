// Locks, writes, append and deletion, with a second client on the same
// tables: what the other client holds is never written over, and what is
// deleted is hidden everywhere.

#include <memory>

#include "client/connection.h"
#include "client/cursor.h"
#include "client/status.h"
#include "tests/rdd/rdd_fixture.h"
#include "tests/support/error_fields.h"

namespace {

using rddtest::ErrorRecorder;

// Checks locks, writes, append and deletion by letting the layer and an OtherClient compete for
// the same records of CATCUE. The dictionary and the layer's user are made once for the suite,
// while SetUp refills the table before each test, so record numbers are known in advance. Stored
// values are read back outside both clients, and a lock is tested by having the other side try to
// take it.
const std::string kSchema = "t_rdd_records";
std::string gPath;
testdb::Credentials gLayerUser;

// The other client: a connection of its own, as another user.
struct OtherClient {
  // Reads gPath, so it works only once SetUpTestSuite has made the dictionary.
  OtherClient() {
    const testdb::Credentials who = testdb::createClientUser(kSchema);
    EXPECT_TRUE(connection->connect(gPath, 4, who.user, who.password));
    int code = 0;
    cursor = connection->open("CATCUE", true, code);
    EXPECT_NE(cursor, nullptr) << code;
  }
  // The cursor goes before the connection it was opened on. A test may have done both steps itself
  // to end the client early, in which case they run a second time here.
  ~OtherClient() {
    cursor.reset();
    connection->shutdown();
  }
  std::unique_ptr<client::Connection> connection = std::make_unique<client::Connection>();
  std::unique_ptr<client::Cursor> cursor;
};

// Reads through the session of testdb, so a value that a client has written but not committed does
// not show. A missing record and a NULL give the same placeholder.
std::string stored(const std::string& field, long recno) {
  const auto rows = testdb::query("SELECT \"" + field + "\"::text FROM " +
                                      rddtest::table(kSchema, "CATCUE") + " WHERE _recno = $1",
                                  {std::to_string(recno)});
  return rows.empty() || !rows[0][0] ? std::string("<none>") : *rows[0][0];
}

class RecordsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gPath = testdb::createDictionary(kSchema, false);
    gLayerUser = testdb::createClientUser(kSchema);
    rdd::SET(rdd::SET_DELETED, "ON");
    ASSERT_TRUE(rdd::ADSCONNECT60(gPath, 4, gLayerUser.user, gLayerUser.password));
  }
  void SetUp() override {
    // Restarting the identity makes the three accounts records 1, 2 and 3 in each test; the record
    // numbers written out in the tests rest on it.
    testdb::exec("TRUNCATE " + rddtest::table(kSchema, "CATCUE") + " RESTART IDENTITY");
    rddtest::addAccounts(kSchema, {{"1000", "0000", "0000", "0000", "ONE"},
                                   {"2000", "0000", "0000", "0000", "TWO"},
                                   {"3000", "0000", "0000", "0000", "THREE"}});
    ASSERT_TRUE(rddtest::open("CATCUE", "CATCUE"));
    recno = rdd::RECNO();
  }
  void TearDown() override {
    rdd::DBCLOSEALL();
    testdb::runDictionaryScripts(kSchema);  // the rights as the scripts give them
  }
  long recno = 0;
};

TEST_F(RecordsTest, AnotherClientsLockFailsWhileHeldAndSucceedsAfterUnlockOrDisconnect) {
  OtherClient other;
  ASSERT_TRUE(rdd::RLOCK());
  ASSERT_EQ(other.cursor->goTo(recno), client::OK);
  EXPECT_FALSE(other.cursor->lock()) << "held by the layer's connection";
  rdd::DBUNLOCK();
  EXPECT_TRUE(other.cursor->lock()) << "released by the unlock";

  EXPECT_FALSE(rdd::RLOCK()) << "now the other client holds it";
  // The other client goes away without unlocking, so what frees the record is the end of its
  // session.
  other.cursor.reset();
  other.connection->shutdown();
  EXPECT_TRUE(rdd::RLOCK()) << "released when the other client went away";
}

TEST_F(RecordsTest, ALockFirstReleasesTheAreasOtherLocks) {
  OtherClient other;
  ASSERT_TRUE(rdd::RLOCK());
  rdd::DBSKIP(1);
  // An area keeps one record lock at a time through RLOCK: locking record 2 gives up record 1.
  ASSERT_TRUE(rdd::RLOCK());
  other.cursor->goTo(recno);
  EXPECT_TRUE(other.cursor->lock()) << "the first record's lock went with the second lock";
}

TEST_F(RecordsTest, WritesAreCommittedAndCutToTheFieldsWidth) {
  ErrorRecorder recorder;
  ASSERT_TRUE(rdd::RLOCK());
  rdd::FIELDPUT("CUENTA", "123456");
  rdd::FIELDPUT("DESCRIPCIO", "NEW NAME");
  rdd::DBCOMMIT();
  rdd::DBUNLOCK();
  EXPECT_TRUE(recorder.errors.empty());
  // CUENTA is four wide, so 123456 keeps its first four characters. DESCRIPCIO is thirty wide: 8
  // characters plus 22 blanks.
  EXPECT_EQ(stored("CUENTA", recno), "1234");
  EXPECT_EQ(stored("DESCRIPCIO", recno), "NEW NAME" + std::string(22, ' '));
}

TEST_F(RecordsTest, RefusedWritesRaiseTheirErrorAndWriteNothing) {
  struct Case {
    const char* name;
    const char* field;
    rt::Value value;
    // Runs before the layer connects again, so that the condition is already in force when the
    // area opens.
    std::function<void(OtherClient&)> arrange;
    const char* description;
    int genCode;
    int subCode;
  };
  const Case cases[] = {
      {"locked elsewhere", "CUENTA", rt::Value("9999"),
       [this](OtherClient& o) {
         o.cursor->goTo(recno);
         ASSERT_TRUE(o.cursor->lock());
       },
       "Lock required", 38, client::LOCK_REQUIRED},
      {"no right to write", "CUENTA", rt::Value("9999"),
       [](OtherClient&) {
         testdb::exec("REVOKE UPDATE ON " + rddtest::table(kSchema, "CATCUE") + " FROM " +
                      testdb::clientGroup(kSchema));
       },
       "Write not allowed", 39, client::WRITE_NOT_ALLOWED},
      {"number too wide", "SUBTIPO", rt::Value(123), [](OtherClient&) {}, "Data width error", 34,
       client::DATA_WIDTH},
      {"text outside Windows-1252", "DESCRIPCIO", rt::Value(std::string("A\x81Z")),
       [](OtherClient&) {}, "Write error", 24, client::BAD_TEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rdd::DBCLOSEALL();
    // Made anew on each pass; its destructor ends the session at the end of the pass and so frees
    // the record for the next case.
    OtherClient other;
    c.arrange(other);
    // A connection of its own learns the table's rights afresh.
    ASSERT_TRUE(rdd::ADSCONNECT60(gPath, 4, gLayerUser.user, gLayerUser.password));
    ASSERT_TRUE(rddtest::open("CATCUE", "CATCUE"));
    ErrorRecorder recorder;
    const std::string before = stored(c.field, recno);
    EXPECT_THROW(rdd::FIELDPUT(c.field, c.value), rddtest::Abandoned);
    ASSERT_EQ(recorder.errors.size(), 1u);
    const rt::ErrorRecord& e = recorder.errors[0];
    EXPECT_ERROR_FIELDS(e, .subSystem = "ADSADT", .genCode = c.genCode, .subCode = c.subCode,
                        .description = c.description, .operation = c.field, .fileName = "CATCUE")
        << c.field;
    EXPECT_TRUE(e.Args.isNil()) << "the box and the log show no arguments";
    EXPECT_FALSE(e.CanRetry);
    EXPECT_FALSE(e.CanDefault);
    // A commit after the refusal would write out anything the refused FIELDPUT had left buffered,
    // so the comparison covers that as well.
    rdd::DBCOMMIT();
    EXPECT_EQ(stored(c.field, recno), before) << "nothing was written";
    testdb::runDictionaryScripts(kSchema);  // the rights as they were
  }
}

TEST_F(RecordsTest, AppendAddsABlankRecordThatIsCurrentAndLocked) {
  OtherClient other;
  ASSERT_TRUE(rdd::RLOCK());
  ASSERT_TRUE(rdd::DBAPPEND());
  const long added = rdd::RECNO();
  EXPECT_EQ(added, 4);
  EXPECT_EQ(rddtest::str(rdd::FIELDGET("CUENTA")), "    ");
  other.cursor->goTo(added);
  // The other client already sees the new record, although the caller has not committed; the
  // failed lock then shows that the append took the lock by itself.
  EXPECT_FALSE(other.cursor->eof());
  EXPECT_FALSE(other.cursor->lock());
  other.cursor->goTo(recno);
  EXPECT_TRUE(other.cursor->lock()) << "the append released the area's earlier lock";
}

TEST_F(RecordsTest, ARefusedAppendOnlySetsTheNetworkErrorFlag) {
  testdb::exec("REVOKE INSERT ON " + rddtest::table(kSchema, "CATCUE") + " FROM " +
               testdb::clientGroup(kSchema));
  ErrorRecorder recorder;
  // Moved off record 1, so that staying put can be told from a jump back to the top.
  rdd::DBGOTO(2);
  EXPECT_FALSE(rdd::DBAPPEND());
  EXPECT_TRUE(rdd::NETERR());
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_EQ(rdd::RECNO(), 2) << "the record that was current stays current";
}

TEST_F(RecordsTest, ADeletedRecordIsHiddenInEveryCursorOnTheTable) {
  OtherClient other;
  // Opening CAT1 also selects it, so the steps on CATCUE below go through WITH.
  ASSERT_TRUE(rddtest::open("CATCUE", "CAT1"));
  rdd::WITH("CATCUE", [] { rdd::DBGOTO(2); });
  rdd::WITH("CATCUE", [] { return rdd::RLOCK(); });
  EXPECT_TRUE(rdd::WITH("CATCUE", [] { return rdd::DBDELETE(); }));
  rdd::WITH("CATCUE", [] { rdd::DBUNLOCK(); });

  for (const char* alias : {"CATCUE", "CAT1"}) {
    SCOPED_TRACE(alias);
    rdd::WITH(alias, [] { rdd::DBGOTOP(); });
    EXPECT_EQ(rdd::WITH(alias, [] { return rdd::RECNO(); }), 1);
    rdd::WITH(alias, [] { rdd::DBSKIP(1); });
    EXPECT_EQ(rdd::WITH(alias, [] { return rdd::RECNO(); }), 3);
  }
  other.cursor->goTop();
  other.cursor->skip(1);
  EXPECT_EQ(other.cursor->recno(), 3);

  // With the switch off the mark is only a mark.
  EXPECT_EQ(rdd::SET(rdd::SET_DELETED, "OFF").logical(), true);
  rdd::WITH("CAT1", [] { rdd::DBGOTOP(); });
  rdd::WITH("CAT1", [] { rdd::DBSKIP(1); });
  EXPECT_EQ(rdd::WITH("CAT1", [] { return rdd::RECNO(); }), 2);
  // The switch belongs to the layer and not to an area, and SetUp does not set it again, so
  // leaving it off would carry over into later tests.
  rdd::SET(rdd::SET_DELETED, "ON");
}

TEST_F(RecordsTest, ADeletionTheServerRefusesOnlyReportsFalse) {
  OtherClient other;
  other.cursor->goTo(recno);
  ASSERT_TRUE(other.cursor->lock());
  ErrorRecorder recorder;
  EXPECT_FALSE(rdd::RLOCK());
  // Refused because the other client holds the lock; unlike a refused FIELDPUT this raises
  // nothing, so the caller has only the return value to go by.
  EXPECT_FALSE(rdd::DBDELETE());
  rdd::DBUNLOCK();
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_EQ(stored("_deleted", recno), "false");

  rdd::DBGOBOTTOM();
  rdd::DBSKIP(1);
  EXPECT_FALSE(rdd::DBDELETE()) << "no current record: nothing to delete";
  EXPECT_TRUE(recorder.errors.empty());
}

}  // namespace
