// A session that dies under the layer: the next operation raises an error
// that allows "Retry"; "Retry" reconnects and repeats it; the locks of the
// old session are gone and the layer does not pretend otherwise.

#include <memory>

#include "client/connection.h"
#include "client/cursor.h"
#include "client/status.h"
#include "tests/rdd/rdd_fixture.h"
#include "tests/support/error_fields.h"
#include "tests/support/scripted_driver.h"

namespace {

using rddtest::ErrorRecorder;

const std::string kSchema = "t_rdd_lost";

// Connects the layer to the dictionary through a scripted driver and opens
// CATCUE with its first record locked.
std::shared_ptr<testpq::ScriptedDriver> connectAndLock(const std::string& schema,
                                                       const std::string& path) {
  auto driver = std::make_shared<testpq::ScriptedDriver>();
  auto previous = client::setDefaultDriver(driver);
  const testdb::Credentials who = testdb::createClientUser(schema);
  EXPECT_TRUE(rdd::ADSCONNECT60(path, 4, who.user, who.password));
  client::setDefaultDriver(previous);
  EXPECT_TRUE(rddtest::open("CATCUE", "CATCUE"));
  EXPECT_TRUE(rdd::RLOCK());
  return driver;
}

// Another client of the dictionary, with a cursor on CATCUE.
struct OtherClient {
  OtherClient(const std::string& schema, const std::string& path) {
    const testdb::Credentials who = testdb::createClientUser(schema);
    EXPECT_TRUE(connection.connect(path, 4, who.user, who.password));
    int code = 0;
    cursor = connection.open("CATCUE", true, code);
    EXPECT_NE(cursor, nullptr);
  }
  ~OtherClient() {
    cursor.reset();
    connection.shutdown();
  }
  client::Connection connection;
  std::unique_ptr<client::Cursor> cursor;
};

TEST(LostConnectionTest, RetryReconnectsAndTheOldLocksAreGone) {
  const std::string path = testdb::createDictionary(kSchema, false);
  rddtest::addAccounts(
      kSchema, {{"1000", "0000", "0000", "0000", "ONE"}, {"2000", "0000", "0000", "0000", "TWO"}});
  auto driver = connectAndLock(kSchema, path);
  driver->dropLastSession();

  // Another client can have the record once the dead session is gone.
  OtherClient other(kSchema, path);
  ASSERT_NE(other.cursor, nullptr);
  ASSERT_TRUE(other.cursor->lock());

  ErrorRecorder recorder;
  recorder.retries = 1;
  rdd::DBSKIP(1);
  ASSERT_EQ(recorder.errors.size(), 1u);
  const rt::ErrorRecord& e = recorder.errors[0];
  EXPECT_ERROR_FIELDS(e, .subSystem = "ADSADT", .subCode = 6001, .operation = "DBSKIP",
                      .fileName = "CATCUE", .canRetry = true);
  EXPECT_EQ(rdd::RECNO(), 2) << "the retried skip went through";

  rdd::DBGOTO(1);
  EXPECT_FALSE(rdd::RLOCK()) << "the other client holds what the lost session held";
  ErrorRecorder writes;
  EXPECT_THROW(rdd::FIELDPUT("CUENTA", "9999"), rddtest::Abandoned);
  ASSERT_EQ(writes.errors.size(), 1u);
  EXPECT_EQ(writes.errors[0].Description, "Lock required");
  rdd::DBCLOSEALL();
}

TEST(LostConnectionTest, AWriteBufferedBeforeTheLossIsRefusedAfterTheReconnect) {
  const std::string schema = kSchema + "_pending";
  const std::string path = testdb::createDictionary(schema, false);
  rddtest::addAccounts(schema, {{"1000", "0000", "0000", "0000", "ONE"}});
  auto driver = connectAndLock(schema, path);
  rdd::FIELDPUT("DESCRIPCIO", "BUFFERED UNDER THE LOCK");
  driver->dropLastSession();

  // Meanwhile another client takes the record and commits its own value.
  OtherClient other(schema, path);
  ASSERT_NE(other.cursor, nullptr);
  bool locked = false;
  for (int i = 0; i < 100 && !locked; ++i) locked = other.cursor->lock();
  ASSERT_TRUE(locked);
  ASSERT_EQ(other.cursor->putField("DESCRIPCIO", "THE OTHER CLIENT'S"), client::OK);
  ASSERT_EQ(other.cursor->commit(), client::OK);
  other.cursor->unlockAll();

  ErrorRecorder recorder;
  recorder.retries = 1;
  rdd::DBCOMMIT();
  ASSERT_EQ(recorder.errors.size(), 2u);
  EXPECT_EQ(recorder.errors[0].SubCode, client::CONNECTION_LOST);
  EXPECT_ERROR_FIELDS(recorder.errors[1], .subCode = client::LOCK_LOST,
                      .description = "Lock required", .canRetry = false);
  const auto rows = testdb::query("SELECT \"DESCRIPCIO\" FROM " + rddtest::table(schema, "CATCUE"));
  EXPECT_EQ(*rows[0][0], "THE OTHER CLIENT'S" + std::string(12, ' '));
  rdd::DBCLOSEALL();
}

}  // namespace
