// A session that dies under the layer: the next operation raises an error
// that allows "Retry"; "Retry" reconnects and repeats it; the locks of the
// old session are gone and the layer does not pretend otherwise.

#include <memory>

#include "client/connection.h"
#include "client/cursor.h"
#include "client/session.h"
#include "client/status.h"
#include "tests/rdd/rdd_fixture.h"

namespace {

using rddtest::ErrorRecorder;

const std::string kSchema = "t_rdd_lost";

// Wraps the real driver; drop() ends the current session as a dead network
// would: the server sees it go, and every later call reports the loss.
class DroppingDriver : public client::Driver {
 public:
  class DroppingSession : public client::Session {
   public:
    explicit DroppingSession(std::unique_ptr<client::Session> inner) : inner_(std::move(inner)) {}
    client::QueryResult exec(const std::string& sql,
                             const std::vector<client::Param>& params) override {
      if (!inner_) {
        client::QueryResult lost;
        lost.status = client::QueryResult::Status::ConnectionLost;
        lost.message = "server closed the connection unexpectedly";
        return lost;
      }
      return inner_->exec(sql, params);
    }
    void drop() { inner_.reset(); }

   private:
    std::unique_ptr<client::Session> inner_;
  };

  std::unique_ptr<client::Session> open(const client::ConnectParams& params,
                                        std::string& error) override {
    auto inner = real_->open(params, error);
    if (!inner) return nullptr;
    auto session = std::make_unique<DroppingSession>(std::move(inner));
    last = session.get();
    return session;
  }

  DroppingSession* last = nullptr;

 private:
  std::shared_ptr<client::Driver> real_ = client::libpqDriver();
};

// Connects the layer to the dictionary through a DroppingDriver and opens
// CATCUE with its first record locked.
std::shared_ptr<DroppingDriver> connectAndLock(const std::string& schema, const std::string& path) {
  auto driver = std::make_shared<DroppingDriver>();
  auto previous = client::setDefaultDriver(driver);
  const testdb::Credentials who = testdb::createClientUser(schema);
  EXPECT_TRUE(rdd::ADSCONNECT60(path, 4, who.user, who.password));
  client::setDefaultDriver(previous);
  EXPECT_TRUE(rddtest::open("CATCUE", "CATCUE"));
  EXPECT_TRUE(rdd::RLOCK());
  return driver;
}

TEST(LostConnectionTest, RetryReconnectsAndTheOldLocksAreGone) {
  const std::string path = testdb::createDictionary(kSchema, false);
  rddtest::addAccounts(
      kSchema, {{"1000", "0000", "0000", "0000", "ONE"}, {"2000", "0000", "0000", "0000", "TWO"}});
  auto driver = connectAndLock(kSchema, path);
  driver->last->drop();

  // Another client can have the record once the dead session is gone.
  client::Connection other;
  const testdb::Credentials otherUser = testdb::createClientUser(kSchema);
  ASSERT_TRUE(other.connect(path, 4, otherUser.user, otherUser.password));
  int code = 0;
  auto otherCursor = other.open("CATCUE", true, code);
  ASSERT_NE(otherCursor, nullptr);
  ASSERT_TRUE(otherCursor->lock());

  ErrorRecorder recorder;
  recorder.retries = 1;
  rdd::DBSKIP(1);
  ASSERT_EQ(recorder.errors.size(), 1u);
  const rt::ErrorRecord& e = recorder.errors[0];
  EXPECT_EQ(e.SubSystem, "ADSADT");
  EXPECT_EQ(e.SubCode, 6001);
  EXPECT_EQ(e.Operation, "DBSKIP");
  EXPECT_EQ(e.FileName, "CATCUE");
  EXPECT_TRUE(e.CanRetry);
  EXPECT_EQ(rdd::RECNO(), 2) << "the retried skip went through";

  rdd::DBGOTO(1);
  EXPECT_FALSE(rdd::RLOCK()) << "the other client holds what the lost session held";
  ErrorRecorder writes;
  EXPECT_THROW(rdd::FIELDPUT("CUENTA", "9999"), rddtest::Abandoned);
  ASSERT_EQ(writes.errors.size(), 1u);
  EXPECT_EQ(writes.errors[0].Description, "Lock required");
  otherCursor.reset();
  other.shutdown();
  rdd::DBCLOSEALL();
}

TEST(LostConnectionTest, AWriteBufferedBeforeTheLossIsRefusedAfterTheReconnect) {
  const std::string schema = kSchema + "_pending";
  const std::string path = testdb::createDictionary(schema, false);
  rddtest::addAccounts(schema, {{"1000", "0000", "0000", "0000", "ONE"}});
  auto driver = connectAndLock(schema, path);
  rdd::FIELDPUT("DESCRIPCIO", "BUFFERED UNDER THE LOCK");
  driver->last->drop();

  // Meanwhile another client takes the record and commits its own value.
  client::Connection other;
  const testdb::Credentials otherUser = testdb::createClientUser(schema);
  ASSERT_TRUE(other.connect(path, 4, otherUser.user, otherUser.password));
  int code = 0;
  auto otherCursor = other.open("CATCUE", true, code);
  ASSERT_NE(otherCursor, nullptr);
  bool locked = false;
  for (int i = 0; i < 100 && !locked; ++i) locked = otherCursor->lock();
  ASSERT_TRUE(locked);
  ASSERT_EQ(otherCursor->putField("DESCRIPCIO", "THE OTHER CLIENT'S"), client::OK);
  ASSERT_EQ(otherCursor->commit(), client::OK);
  otherCursor->unlockAll();

  ErrorRecorder recorder;
  recorder.retries = 1;
  rdd::DBCOMMIT();
  ASSERT_EQ(recorder.errors.size(), 2u);
  EXPECT_EQ(recorder.errors[0].SubCode, client::CONNECTION_LOST);
  EXPECT_EQ(recorder.errors[1].Description, "Lock required");
  EXPECT_EQ(recorder.errors[1].SubCode, client::LOCK_LOST);
  EXPECT_FALSE(recorder.errors[1].CanRetry);
  const auto rows = testdb::query("SELECT \"DESCRIPCIO\" FROM " + rddtest::table(schema, "CATCUE"));
  EXPECT_EQ(*rows[0][0], "THE OTHER CLIENT'S" + std::string(12, ' '));
  otherCursor.reset();
  other.shutdown();
  rdd::DBCLOSEALL();
}

}  // namespace
