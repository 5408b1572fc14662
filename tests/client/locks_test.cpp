// Record locks, buffered writes, append and delete, between two clients.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client_fixture.h"

namespace {

using clienttest::str;

// A lock that a vanished session held goes once the server has ended that
// session, which takes it a moment.
bool lockSoon(client::Cursor& c) {
  // Up to 50 tries with 50 ms between them, so the sleeps add up to 2.5 seconds before the lock is
  // reported as not obtained.
  for (int i = 0; i < 50; ++i) {
    if (c.lock()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Two clients, each with a cursor on the same record of CATCUE, so a test can start with a
// conflict at once. Connections are new for each test and take their locks with them, but the
// dictionary is shared: what a test commits stays for the next, which is why tests read the stored
// value first or write their own.
struct LocksTest : ::testing::Test {
  static void SetUpTestSuite() {
    path_ = testdb::createDictionary("t_client_locks", true);
    user_ = testdb::createClientUser("t_client_locks");
  }
  void SetUp() override {
    a_ = clienttest::connect(path_, user_);
    b_ = clienttest::connect(path_, user_);
    ca_ = clienttest::open(*a_, "CATCUE", true);
    cb_ = clienttest::open(*b_, "CATCUE", true);
    first_ = ca_->recno();
    // Puts the second client on the record the first one opened on; the two would otherwise not be
    // sure to compete for the same lock.
    cb_->goTo(first_);
  }
  // Reads through the test's own session, so it sees committed values and nothing from a client's
  // buffer. The field is placed in the text because an identifier cannot be a parameter. The
  // record must exist, since the first row is read unchecked.
  static std::string stored(int64_t recno, const std::string& field = "DESCRIPCIO") {
    return *testdb::query(
        "SELECT \"" + field + "\" FROM t_client_locks.\"CATCUE\" WHERE _recno = $1",
        {std::to_string(recno)})[0][0];
  }
  static std::string path_;
  static testdb::Credentials user_;
  // The connections are declared before the cursors, and members are destroyed in reverse order,
  // so the cursors go while their connections still exist.
  std::unique_ptr<client::Connection> a_, b_;
  std::unique_ptr<client::Cursor> ca_, cb_;
  int64_t first_ = 0;
};
std::string LocksTest::path_;
testdb::Credentials LocksTest::user_;

TEST_F(LocksTest, TheSecondClientsLockFailsWhileTheFirstHoldsIt) {
  ASSERT_TRUE(ca_->lock());
  EXPECT_FALSE(cb_->lock());
  EXPECT_EQ(cb_->lastCode(), client::LOCK_REQUIRED);
  EXPECT_TRUE(ca_->lock()) << "locking the record it holds again";
  // The record was locked twice, but one unlock must free it. Session advisory locks stack in
  // PostgreSQL, so a second request that reached the server and was counted there would keep the
  // other client out.
  ca_->unlockAll();
  EXPECT_TRUE(cb_->lock()) << "after the first client unlocked";
  cb_->unlockAll();

  {
    // A second cursor on the first connection, opened on the same first record. It closes at the
    // end of this block, and that alone must release its lock while the connection stays up.
    auto closing = clienttest::open(*a_, "CATCUE");
    ASSERT_TRUE(closing->lock());
    EXPECT_FALSE(cb_->lock());
  }
  EXPECT_TRUE(cb_->lock()) << "after the first client closed its table";
  cb_->unlockAll();

  ASSERT_TRUE(ca_->lock());
  a_->shutdown();  // the first client goes away
  EXPECT_TRUE(lockSoon(*cb_)) << "after the first client disconnected";
}

TEST_F(LocksTest, ALockFirstReleasesTheCursorsOtherLocks) {
  ASSERT_TRUE(ca_->lock());
  ca_->skip(1);
  // Noted while the cursor is on it, because the second client has to be sent to this record
  // below.
  const int64_t second = ca_->recno();
  ASSERT_TRUE(ca_->lock());
  // Checks the cursor's own record of its locks; the next line checks that the server agrees.
  EXPECT_FALSE(ca_->holdsLock(first_));
  EXPECT_TRUE(cb_->lock()) << "the first record was released by the second lock";
  cb_->goTo(second);
  EXPECT_FALSE(cb_->lock());
}

TEST_F(LocksTest, AWriteOverAnothersLockIsRefusedAndNothingIsWritten) {
  const std::string before = stored(first_);
  ASSERT_TRUE(ca_->lock());
  auto start = std::chrono::steady_clock::now();
  // A write without a record lock asks for one at once, so the conflict shows here and not at the
  // commit.
  EXPECT_EQ(cb_->putField("DESCRIPCIO", "ESCRITO ENCIMA"), client::LOCK_REQUIRED);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(10)) << "the wait is bounded";
  // The refused value must not stay in the buffer, or this commit would try to write it.
  EXPECT_EQ(cb_->commit(), client::OK) << "nothing was buffered";
  EXPECT_FALSE(cb_->deleteRecord());
  EXPECT_EQ(cb_->lastCode(), client::LOCK_REQUIRED);
  // Even a plain UPDATE by the other client is refused by the server.
  auto r = b_->exec(
      "UPDATE t_client_locks.\"CATCUE\" SET \"DESCRIPCIO\" = rpad('X', 30) "
      "WHERE _recno = $1::bigint",
      {std::to_string(first_)});
  EXPECT_FALSE(r.ok());
  // The SQLSTATE of lock_not_available. The statement goes round the cursor, so this refusal can
  // come only from the server's side.
  EXPECT_EQ(r.sqlState, "55P03");
  EXPECT_EQ(stored(first_), before);
  EXPECT_EQ(stored(first_, "_deleted"), "f");
  // Once the lock is released, the other client writes.
  ca_->unlockAll();
  EXPECT_EQ(cb_->putField("DESCRIPCIO", "AHORA SI"), client::OK);
  EXPECT_EQ(cb_->commit(), client::OK);
  EXPECT_EQ(stored(first_), "AHORA SI" + std::string(22, ' '));
  // The second client did not call unlockAll, so this succeeds only if the commit itself gave up
  // the lock taken by its putField.
  EXPECT_TRUE(ca_->lock()) << "the write's own lock ended with its commit";
}

TEST_F(LocksTest, FieldWritesAreBufferedPaddedAndCheckedBeforeTheyReachTheServer) {
  ASSERT_TRUE(ca_->lock());
  const std::string before = stored(first_);
  EXPECT_EQ(ca_->putField("DESCRIPCIO", "NUEVA"), client::OK);
  EXPECT_EQ(stored(first_), before) << "not written before the commit";
  // The cursor shows its own buffered value, already padded to 30 bytes, while the server still
  // has the old one.
  EXPECT_EQ(str(*ca_, "DESCRIPCIO"), "NUEVA" + std::string(25, ' '));
  // Writes that must be refused without disturbing the NUEVA already buffered, which the commit
  // further down still has to store. 99.6 is rounded before it is measured: it becomes 100, three
  // digits in a field of two.
  struct Case {
    const char* field;
    rt::Value value;
    int code;
  } refused[] = {
      {"NOSUCH", "x", client::FIELD_NOT_FOUND},
      {"CUENTA", "12345", client::DATA_WIDTH},
      {"CUENTA", 12, client::DATA_TYPE},
      {"SUBTIPO", "1", client::DATA_TYPE},
      {"SUBTIPO", 123, client::DATA_WIDTH},
      {"SUBTIPO", rt::Value(99.6, 1), client::DATA_WIDTH},
      {"DESCRIPCIO", "caf\x81", client::BAD_TEXT},
      {"DESCRIPCIO", std::string("a\0b", 3), client::BAD_TEXT},
  };
  for (const Case& c : refused) EXPECT_EQ(ca_->putField(c.field, c.value), c.code) << c.field;
  // Four bytes that would break a statement if they were pasted into its text; they fill the field
  // exactly and must come back unchanged.
  EXPECT_EQ(ca_->putField("CUENTA", "O';\\"), client::OK);
  EXPECT_EQ(ca_->putField("SUBTIPO", rt::Value(-4.5, 1)), client::OK);
  // A single byte, the letter é in Windows-1252. The byte 81 refused above has no character in
  // that code page.
  EXPECT_EQ(ca_->putField("TIPO", "\xe9"), client::OK);
  EXPECT_EQ(ca_->commit(), client::OK);
  EXPECT_EQ(stored(first_), "NUEVA" + std::string(25, ' '));
  EXPECT_EQ(stored(first_, "CUENTA"), "O';\\");
  EXPECT_EQ(stored(first_, "SUBTIPO"), "-5") << "halves away from zero";
  EXPECT_EQ(stored(first_, "TIPO"), "\xe9") << "Windows-1252 byte for byte";
  cb_->goTo(first_);
  EXPECT_EQ(str(*cb_, "CUENTA"), "O';\\");
  ca_->seek("nothing");
}

TEST_F(LocksTest, AWriteAtEndOfTableHasNoRecord) {
  ca_->goBottom();
  // One step beyond the last record is the end of the table, where the cursor has no record to
  // write, lock or delete.
  ca_->skip(1);
  ASSERT_TRUE(ca_->eof());
  EXPECT_EQ(ca_->putField("CUENTA", "0001"), client::NO_RECORD);
  EXPECT_FALSE(ca_->lock());
  EXPECT_FALSE(ca_->deleteRecord());
  // putField returns its code, whereas deleteRecord returns false and leaves the reason here.
  EXPECT_EQ(ca_->lastCode(), client::NO_RECORD);
}

TEST_F(LocksTest, AppendReleasesTheLocksAddsABlankRecordAndLocksIt) {
  ASSERT_TRUE(ca_->lock());
  ASSERT_TRUE(ca_->append());
  const int64_t added = ca_->recno();
  // New records get higher numbers, so the appended one is not a reused place.
  EXPECT_GT(added, first_);
  EXPECT_TRUE(ca_->holdsLock(added));
  EXPECT_FALSE(ca_->holdsLock(first_));
  EXPECT_EQ(str(*ca_, "DESCRIPCIO"), std::string(30, ' '));
  EXPECT_TRUE(cb_->lock()) << "the earlier lock was released";
  // The second client is not moved again before its lock succeeds at the end of the test, so the
  // new record is already visible to it here, before the first client has committed a field.
  cb_->goTo(added);
  EXPECT_FALSE(cb_->lock()) << "the new record is locked";
  // The program's sequence: lock again, write, commit, unlock.
  EXPECT_TRUE(ca_->lock());
  EXPECT_EQ(ca_->putField("CUENTA", "9999"), client::OK);
  EXPECT_EQ(ca_->commit(), client::OK);
  // The new record was locked by the append and once more by the program; a single unlock must
  // undo both.
  ca_->unlockAll();
  EXPECT_EQ(stored(added, "CUENTA"), "9999");
  EXPECT_TRUE(cb_->lock());
}

TEST_F(LocksTest, ADeletedRecordIsHiddenInBothCursors) {
  // Opened before the deletion, on the same connection, so it may hold a copy of the record from
  // when it was still there.
  auto same = clienttest::open(*a_, "CATCUE", true);
  ca_->skip(1);
  const int64_t victim = ca_->recno();
  ASSERT_TRUE(ca_->lock());
  ASSERT_TRUE(ca_->deleteRecord());
  EXPECT_EQ(ca_->recno(), victim) << "the deleted record stays current until a move";
  ca_->unlockAll();
  // The cursor that deleted, the other client's and the second one of the same connection. Each
  // walks the whole table without meeting the record, and going to its number directly ends at end
  // of table.
  for (client::Cursor* c : {ca_.get(), cb_.get(), same.get()}) {
    bool seen = false;
    for (c->goTop(); !c->eof(); c->skip(1)) seen = seen || c->recno() == victim;
    EXPECT_FALSE(seen);
    c->goTo(victim);
    EXPECT_TRUE(c->eof());
  }
  ca_->goTo(first_);
  ca_->skip(1);
  // A relative move passes over the hidden record too: the step from the first record used to land
  // on it.
  EXPECT_NE(ca_->recno(), victim);
}

TEST_F(LocksTest, AUserWithoutWriteRightsIsRefusedEveryWrite) {
  // Roles belong to the whole server and outlast the dictionary, hence the check before CREATE
  // ROLE. The grants can be repeated. The role gets SELECT alone, so opening works and writing
  // does not.
  testdb::exec(
      "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 't_client_reader') THEN "
      "CREATE ROLE t_client_reader LOGIN PASSWORD 'reader-pass-1'; END IF; END $$; "
      "GRANT USAGE ON SCHEMA t_client_locks TO t_client_reader; "
      "GRANT SELECT ON ALL TABLES IN SCHEMA t_client_locks TO t_client_reader");
  auto conn = clienttest::connect(path_, {"t_client_reader", "reader-pass-1"});
  auto c = clienttest::open(*conn, "CATCUE");
  ASSERT_TRUE(c);
  // Refused at the first field and not at the commit, so the program learns of it before it has
  // gathered a whole record.
  EXPECT_EQ(c->putField("CUENTA", "0001"), client::WRITE_NOT_ALLOWED);
  EXPECT_FALSE(c->append());
  EXPECT_EQ(c->lastCode(), client::WRITE_NOT_ALLOWED);
  EXPECT_FALSE(c->deleteRecord());
  EXPECT_EQ(c->lastCode(), client::WRITE_NOT_ALLOWED);
}

TEST_F(LocksTest, ALostConnectionIsReportedAndRetryReconnectsWithoutTheOldLocks) {
  auto script = std::make_shared<clienttest::Script>();
  // The script is shared with the driver, so the test can change what the connection experiences
  // after it has connected normally.
  client::Connection conn(std::make_shared<clienttest::ScriptedDriver>(script));
  ASSERT_TRUE(conn.connect(path_, 4, user_.user, user_.password));
  auto c = clienttest::open(conn, "CATCUE", true);
  c->setOrder("NUMCUENTA");
  // With a window of one record the skip below must ask the server, and that is where the loss is
  // noticed.
  c->setCacheSize(1);
  c->goTop();
  c->skip(2);
  const int64_t at = c->recno();
  ASSERT_TRUE(c->lock());

  // The intercept reads this flag by reference: while it is true every statement is answered with
  // a lost connection, and once it is false they pass to the real driver again, including those of
  // the reconnect.
  bool drop = true;
  script->intercept = [&](const std::string&) -> std::optional<client::QueryResult> {
    if (!drop) return std::nullopt;
    return clienttest::lostConnection();
  };
  EXPECT_EQ(c->skip(1), client::CONNECTION_LOST);
  EXPECT_TRUE(conn.lost());
  EXPECT_EQ(c->recno(), at) << "a failed move leaves the position";
  const uint64_t rt = conn.roundTrips();
  // The loss is already known, so both calls must fail from that knowledge; the unchanged round
  // trip count below proves it.
  EXPECT_EQ(c->goTop(), client::CONNECTION_LOST);
  EXPECT_FALSE(c->lock());
  EXPECT_EQ(conn.roundTrips(), rt) << "no round trip on a connection known lost";

  drop = false;
  ASSERT_TRUE(conn.reconnect());
  EXPECT_FALSE(c->holdsLock(at)) << "the locks went with the old session";
  // The open cursor survives the reconnect with its order and position, so the failed skip can
  // simply be repeated.
  EXPECT_EQ(c->recno(), at);
  cb_->goTo(at);
  EXPECT_TRUE(lockSoon(*cb_)) << "and the server released them";
  cb_->unlockAll();
  EXPECT_EQ(c->skip(1), client::OK) << "the repeated operation succeeds";
  EXPECT_NE(c->recno(), at);
}

TEST_F(LocksTest, ASessionEndedByTheServerIsFoundLostAndItsLocksAreGone) {
  ASSERT_TRUE(ca_->lock());
  // Must be asked before the session is ended, and through the first client itself, since the
  // number is that of the asking session.
  auto pid = a_->exec("SELECT pg_backend_pid()");
  ASSERT_TRUE(pid.ok());
  testdb::query("SELECT pg_terminate_backend($1::int)", {*pid.rows[0][0]});
  // Besides showing the release, this leaves the second client holding the record, which the last
  // check of the test relies on.
  EXPECT_TRUE(lockSoon(*cb_)) << "the server released the ended session's lock";
  // The client learns that its session is gone from its next statement; until then it still
  // believes in its lock.
  EXPECT_EQ(ca_->goBottom(), client::CONNECTION_LOST);
  EXPECT_TRUE(a_->lost());
  EXPECT_FALSE(ca_->holdsLock(first_));
  ASSERT_TRUE(a_->reconnect());
  EXPECT_EQ(ca_->goTo(first_), client::OK);
  EXPECT_FALSE(ca_->lock()) << "the other client holds it now";
}

TEST_F(LocksTest, AnUpdateOfManyRecordsKeepsNoLockPerRecord) {
  // More rows than the server's lock table holds: a guard that kept a lock
  // per updated record would fail with "out of shared memory".
  testdb::exec(
      "INSERT INTO t_client_locks.\"POLENE\" (\"TIPOPOLI\", \"NUMPOLI\") "
      "SELECT 'Z  ', i % 9999 FROM generate_series(1, 60000) i");
  // One statement, so the checks of all 60000 rows fall into one transaction, and locks kept until
  // its end would pile up.
  EXPECT_NO_THROW(testdb::exec("UPDATE t_client_locks.\"POLENE\" SET \"DEBE\" = 1"));
  // Takes the extra rows out again, because the dictionary is shared by the suite.
  testdb::exec("DELETE FROM t_client_locks.\"POLENE\" WHERE \"TIPOPOLI\" = 'Z  '");
}

TEST_F(LocksTest, ALockThatIsNotGrantedIsReportedAsFalse) {
  auto script = std::make_shared<clienttest::Script>();
  client::Connection conn(std::make_shared<clienttest::ScriptedDriver>(script));
  ASSERT_TRUE(conn.connect(path_, 4, user_.user, user_.password));
  auto c = clienttest::open(conn, "CATCUE");
  script->intercept = [](const std::string& sql) -> std::optional<client::QueryResult> {
    // Only the lock request gets the made-up answer; other statements go to the server.
    if (sql.find("pg_try_advisory_lock") == std::string::npos) return std::nullopt;
    client::QueryResult r;
    // The query succeeds and returns a row, but its flag is "f", PostgreSQL's text for false.
    // lock() must go by the flag and not by the success of the query.
    r.rows = {{std::string("0"), std::string("f")}};
    return r;
  };
  EXPECT_FALSE(c->lock());
  EXPECT_EQ(c->lastCode(), client::LOCK_REQUIRED);
  EXPECT_FALSE(c->holdsLock(c->recno()));
}

}  // namespace

namespace {

// Advisory locks the server holds for the connection's session.
int advisoryLocks(client::Connection& c) {
  // The session number comes from the client, but the count below is made by the test's own
  // session. A lost connection gives -1, which matches none of the expected counts.
  auto pid = c.exec("SELECT pg_backend_pid()");
  if (!pid.ok()) return -1;
  return std::stoi(
      *testdb::query("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' "
                     "AND granted AND pid = $1::int",
                     {*pid.rows[0][0]})[0][0]);
}

TEST_F(LocksTest, AGrantedLockBringsTheValuesAnotherClientCommittedToEveryCursor) {
  // The window is large enough to hold the second record after goTop, so the skip below shows the
  // copy read before the other client wrote.
  ca_->setCacheSize(50);
  ca_->goTop();
  auto same = clienttest::open(*a_, "CATCUE", true);
  same->setCacheSize(50);
  same->goTop();
  ca_->skip(1);
  const int64_t second = ca_->recno();
  cb_->goTo(second);
  ASSERT_TRUE(cb_->lock());
  ASSERT_EQ(cb_->putField("DESCRIPCIO", "DEL OTRO CLIENTE"), client::OK);
  ASSERT_EQ(cb_->commit(), client::OK);
  cb_->unlockAll();
  // The stale value is expected here: without a lock a cursor may show its window. The comparison
  // takes the 16 characters of the new text, without the padding.
  EXPECT_NE(str(*ca_, "DESCRIPCIO").substr(0, 16), "DEL OTRO CLIENTE") << "the window's copy";

  // Being granted the lock makes the cursor read the record again. Otherwise the program would
  // edit an old copy under a valid lock and write it over the other client's change.
  ASSERT_TRUE(ca_->lock());
  EXPECT_EQ(str(*ca_, "DESCRIPCIO"), "DEL OTRO CLIENTE" + std::string(14, ' '));
  // This cursor has not moved since it filled its window and holds no lock, yet its copy must have
  // been replaced or dropped when the other cursor locked the record.
  same->skip(1);
  ASSERT_EQ(same->recno(), second);
  EXPECT_EQ(str(*same, "DESCRIPCIO"), "DEL OTRO CLIENTE" + std::string(14, ' '))
      << "another cursor of the same connection shows no older copy";
  ca_->unlockAll();
}

TEST_F(LocksTest, WritesBufferedBeforeAReconnectAreNeverCommitted) {
  ASSERT_TRUE(ca_->lock());
  ASSERT_EQ(ca_->putField("DESCRIPCIO", "BAJO EL CANDADO PERDIDO"), client::OK);
  auto pid = a_->exec("SELECT pg_backend_pid()");
  testdb::query("SELECT pg_terminate_backend($1::int)", {*pid.rows[0][0]});
  // The record now belongs to the second client, whose committed value the first one's old buffer
  // must not overwrite.
  ASSERT_TRUE(lockSoon(*cb_));
  ASSERT_EQ(cb_->putField("DESCRIPCIO", "ESCRITO ENTRE TANTO"), client::OK);
  ASSERT_EQ(cb_->commit(), client::OK);
  cb_->unlockAll();

  // Reports the loss but keeps the fact that writes were pending, so that the commit after the
  // reconnect can still say they were refused.
  EXPECT_EQ(ca_->commit(), client::CONNECTION_LOST);
  ASSERT_TRUE(a_->reconnect());
  // The new session could write, but the lock that covered the buffered value is gone and the
  // record has changed since. The buffer is dropped with this code.
  EXPECT_EQ(ca_->commit(), client::LOCK_LOST);
  EXPECT_EQ(stored(first_), "ESCRITO ENTRE TANTO" + std::string(11, ' '));
  EXPECT_EQ(ca_->commit(), client::OK) << "reported once; nothing is left to write";
  EXPECT_EQ(advisoryLocks(*a_), 0);

  // A batch begun before the loss and finished after it is refused whole.
  ASSERT_TRUE(ca_->lock());
  ASSERT_EQ(ca_->putField("CUENTA", "7777"), client::OK);
  // Reconnects a session that is still alive; the lock goes all the same, as it belonged to the
  // old session.
  ASSERT_TRUE(a_->reconnect());
  // Accepted, because the cursor takes a new lock for it. The batch still has a half from before
  // the reconnect, so the commit must refuse both and write neither CUENTA nor this text.
  ASSERT_EQ(ca_->putField("DESCRIPCIO", "SEGUNDA MITAD"), client::OK);
  EXPECT_EQ(ca_->commit(), client::LOCK_LOST);
  EXPECT_NE(stored(first_, "CUENTA"), "7777");
  EXPECT_EQ(stored(first_), "ESCRITO ENTRE TANTO" + std::string(11, ' '));
  EXPECT_EQ(advisoryLocks(*a_), 0) << "the second half's own lock was released";
}

TEST_F(LocksTest, TheLockTableMatchesTheCursorAfterACommitThatFindsNoRecord) {
  ca_->skip(2);
  const int64_t gone = ca_->recno();
  // Written without locking first, so the lock belongs to the write and must end with the commit,
  // even a failed one.
  ASSERT_EQ(ca_->putField("DESCRIPCIO", "SIN CANDADO"), client::OK);
  EXPECT_EQ(advisoryLocks(*a_), 1) << "the write took a lock of its own";
  // Removes the row itself instead of marking it deleted, so the commit's update finds nothing to
  // change.
  testdb::query("DELETE FROM t_client_locks.\"CATCUE\" WHERE _recno = $1", {std::to_string(gone)});
  EXPECT_EQ(ca_->commit(), client::WRITE_ERROR);
  EXPECT_EQ(advisoryLocks(*a_), 0) << "the write's lock is not leaked";
  EXPECT_FALSE(ca_->holdsLock(gone));

  ca_->goTo(first_);
  // The same failure under a lock the program asked for. That lock is the program's to release, so
  // the failed commit must leave it in place, both in the cursor and on the server.
  ASSERT_TRUE(ca_->lock());
  ASSERT_EQ(ca_->putField("DESCRIPCIO", "CON CANDADO"), client::OK);
  testdb::query("DELETE FROM t_client_locks.\"CATCUE\" WHERE _recno = $1",
                {std::to_string(first_)});
  EXPECT_EQ(ca_->commit(), client::WRITE_ERROR);
  EXPECT_TRUE(ca_->holdsLock(first_));
  EXPECT_EQ(advisoryLocks(*a_), 1) << "the record lock stays until the unlock";
  ca_->unlockAll();
  EXPECT_EQ(advisoryLocks(*a_), 0);
  testdb::createDictionary("t_client_locks", true);  // the deleted records back
}

TEST_F(LocksTest, RecordsNumberedBeyondThirtyTwoBitsAreLockedAndWrittenLikeAnyOther) {
  // The numbers are 2^31 + 5 and 2^32 + 5. Cut to 32 bits the first would turn negative and the
  // second would become 5, so a lock taken on a shortened number would be on another record.
  for (const char* recno : {"2147483653", "4294967301"}) {
    SCOPED_TRACE(recno);
    // _recno is an identity column that the server fills itself; OVERRIDING SYSTEM VALUE is what
    // lets the statement choose the number.
    testdb::query(
        "INSERT INTO t_client_locks.\"CATCUE\" (_recno) OVERRIDING SYSTEM VALUE "
        "VALUES ($1::bigint)",
        {recno});
    ASSERT_EQ(ca_->goTo(std::stoll(recno)), client::OK);
    ASSERT_TRUE(ca_->lock());
    cb_->goTo(std::stoll(recno));
    EXPECT_FALSE(cb_->lock());
    // The server's refusal has to work on the full number as well, not just the try of the lock.
    EXPECT_EQ(cb_->putField("DESCRIPCIO", "ENCIMA"), client::LOCK_REQUIRED);
    EXPECT_EQ(ca_->putField("DESCRIPCIO", "MUY LEJOS"), client::OK);
    EXPECT_EQ(ca_->commit(), client::OK);
    EXPECT_EQ(stored(std::stoll(recno)), "MUY LEJOS" + std::string(21, ' '));
    ca_->unlockAll();
    EXPECT_TRUE(cb_->lock());
    cb_->unlockAll();
    // Removes the record so that later tests do not find it at the end of the table.
    testdb::query("DELETE FROM t_client_locks.\"CATCUE\" WHERE _recno = $1::bigint", {recno});
  }
}

}  // namespace
