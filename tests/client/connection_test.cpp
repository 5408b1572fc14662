// Connecting to a dictionary, its refusals, opening tables and shutdown.
#include "client/connection.h"

#include <gtest/gtest.h>

#include "client_fixture.h"

namespace {

using clienttest::connect;

struct ConnectionTest : ::testing::Test {
  static void SetUpTestSuite() {
    path_ = testdb::createDictionary("t_client_conn");
    user_ = testdb::createClientUser("t_client_conn");
  }
  static std::string path_;
  static testdb::Credentials user_;
};
std::string ConnectionTest::path_;
testdb::Credentials ConnectionTest::user_;

TEST_F(ConnectionTest, RefusalsReturnFalseWithTheReasonButNeverThePassword) {
  const auto& s = testdb::server();
  const std::string base = "//" + s.host + ":" + s.port + "/" + s.database + "/";
  struct Case {
    std::string path;
    int type;
    std::string password;
    const char* reason;
  } cases[] = {
      {"internet.dd", 4, user_.password, "dictionary path"},
      {base + "t_client_conn.dd", 3, user_.password, "server type"},
      {base + "t_client_conn.dd", 4, "Wr0ng-Secret-Pass", "password"},
      {base + "no_such_dictionary.dd", 4, user_.password, "no_such_dictionary"},
      {"//" + s.host + ":" + s.port + "/no_such_db/t_client_conn.dd", 4, user_.password,
       "no_such_db"},
  };
  for (const Case& c : cases) {
    client::Connection conn;
    testing::internal::CaptureStderr();
    bool ok = conn.connect(c.path, c.type, user_.user, c.password);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok) << c.path;
    EXPECT_FALSE(conn.connected());
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.path << ": " << err;
    EXPECT_EQ(err.find(c.password), std::string::npos) << "password on stderr: " << err;
  }
}

TEST_F(ConnectionTest, AcceptsAnyServerTypeThatIncludesInternet) {
  for (int type : {4, 7}) {
    client::Connection conn;
    EXPECT_TRUE(conn.connect(path_, type, user_.user, user_.password)) << type;
  }
}

TEST_F(ConnectionTest, OpensTablesWithFieldsAndTagsFromTheDictionary) {
  auto conn = connect(path_, user_);
  auto cat = clienttest::open(*conn, "CATCUE");
  ASSERT_TRUE(cat);
  const auto& t = cat->table();
  ASSERT_EQ(t.fields.size(), 7u);
  EXPECT_EQ(t.fields[0].name, "CUENTA");
  EXPECT_EQ(t.fields[4].name, "DESCRIPCIO");
  EXPECT_EQ(t.fields[4].width, 30);
  EXPECT_EQ(t.fields[6].type, 'N');
  EXPECT_EQ(t.fields[6].width, 2);
  ASSERT_TRUE(t.tag("numcuenta"));
  EXPECT_EQ(t.tag("NUMCUENTA")->keyExpression, "CUENTA+SUBCUENTA+SSUBCUENTA+AUXILIAR");
  auto ene = clienttest::open(*conn, "ENEPOL");
  ASSERT_TRUE(ene);
  EXPECT_EQ(ene->table().fields[2].type, 'D');
  EXPECT_EQ(ene->table().fields[4].decimals, 2);
  // Opened in natural order on the first record.
  EXPECT_EQ(ene->orderName(), "");
  auto first = testdb::query("SELECT min(_recno) FROM t_client_conn.\"ENEPOL\"");
  EXPECT_EQ(std::to_string(ene->recno()), *first[0][0]);
}

TEST_F(ConnectionTest, OpenRefusalsHaveTheirCodes) {
  testdb::exec(
      "CREATE TABLE IF NOT EXISTS t_client_conn.\"SECRETO\" (_recno bigint GENERATED ALWAYS AS "
      "IDENTITY PRIMARY KEY, _deleted boolean NOT NULL DEFAULT false, \"X\" varchar(1))");
  auto conn = connect(path_, user_);
  int code = 0;
  EXPECT_FALSE(conn->open("NOSUCHTABLE", false, code));
  EXPECT_EQ(code, client::TABLE_NOT_FOUND);
  EXPECT_FALSE(conn->open("SECRETO", false, code));
  EXPECT_EQ(code, client::OPEN_DENIED);

  // Another session (an administrator's: clients may not lock a table)
  // holds the table exclusively: the open gives up after the bounded wait.
  testdb::exec("BEGIN; LOCK TABLE t_client_conn.\"POLENE\" IN ACCESS EXCLUSIVE MODE");
  EXPECT_FALSE(conn->open("POLENE", false, code));
  EXPECT_EQ(code, client::OPEN_IN_USE);
  testdb::exec("ROLLBACK");
  EXPECT_TRUE(conn->open("POLENE", false, code)) << code;
}

TEST_F(ConnectionTest, ShutdownClosesEveryTableAndReleasesItsLocks) {
  auto conn = connect(path_, user_);
  auto cat = clienttest::open(*conn, "CATCUE");
  ASSERT_TRUE(cat && cat->lock());
  const int64_t recno = cat->recno();
  conn->shutdown();
  EXPECT_FALSE(conn->connected());
  EXPECT_EQ(cat->goTop(), client::TABLE_CLOSED);
  EXPECT_FALSE(cat->isOpen());
  auto again = connect(path_, user_);
  auto cat2 = clienttest::open(*again, "CATCUE");
  ASSERT_TRUE(cat2);
  cat2->goTo(recno);
  EXPECT_TRUE(cat2->lock()) << "the lock outlived the shutdown";
}

TEST_F(ConnectionTest, CountsRoundTrips) {
  auto conn = connect(path_, user_);
  const uint64_t before = conn->roundTrips(), total = client::totalRoundTrips();
  conn->exec("SELECT 1");
  EXPECT_EQ(conn->roundTrips(), before + 1);
  EXPECT_EQ(client::totalRoundTrips(), total + 1);
}

}  // namespace
