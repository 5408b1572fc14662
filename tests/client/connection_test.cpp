// Connecting to a dictionary, its refusals, opening tables and shutdown.
#include "client/connection.h"

#include <gtest/gtest.h>

#include <map>

#include "client_fixture.h"

namespace {

using clienttest::connect;

// The dictionary and its user are made once for the suite and are static, since SetUpTestSuite
// runs before a test object exists. Each test makes its own connections, so a shutdown or
// reconnect in one does not reach the next.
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
  // The path up to the dictionary's name. The rows below change one part at a time, so each
  // refusal has one cause.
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
    // connect() returns just a bool, so the reason is read from stderr. The capture has to end
    // before the checks, or their own output could be swallowed.
    testing::internal::CaptureStderr();
    bool ok = conn.connect(c.path, c.type, user_.user, c.password);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok) << c.path;
    EXPECT_FALSE(conn.connected());
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.path << ": " << err;
    // Looks for the password given in this row, so a wrong password must stay out of the message
    // too.
    EXPECT_EQ(err.find(c.password), std::string::npos) << "password on stderr: " << err;
  }
}

TEST_F(ConnectionTest, AcceptsAnyServerTypeThatIncludesInternet) {
  // The type is tested as a set of bits: 4 and 7 (4 + 2 + 1) contain the bit 4, while 3 (2 + 1),
  // refused in the test above, does not.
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
  // Stops here if the count is wrong, because the lines below index up to fields[6].
  ASSERT_EQ(t.fields.size(), 7u);
  EXPECT_EQ(t.fields[0].name, "CUENTA");
  EXPECT_EQ(t.fields[4].name, "DESCRIPCIO");
  EXPECT_EQ(t.fields[4].width, 30);
  EXPECT_EQ(t.fields[6].type, 'N');
  EXPECT_EQ(t.fields[6].width, 2);
  // The tag is looked up in lower case here and in upper case below; both must find it. ASSERT
  // guards the pointer used next.
  ASSERT_TRUE(t.tag("numcuenta"));
  EXPECT_EQ(t.tag("NUMCUENTA")->keyExpression, "CUENTA+SUBCUENTA+SSUBCUENTA+AUXILIAR");
  auto ene = clienttest::open(*conn, "ENEPOL");
  ASSERT_TRUE(ene);
  EXPECT_EQ(ene->table().fields[2].type, 'D');
  EXPECT_EQ(ene->table().fields[4].decimals, 2);
  // Opened in natural order on the first record.
  EXPECT_EQ(ene->orderName(), "");
  // Natural order follows _recno, so the first record is the one with the lowest number. It is
  // read through the test's own session, which returns text, hence the to_string below.
  auto first = testdb::query("SELECT min(_recno) FROM t_client_conn.\"ENEPOL\"");
  EXPECT_EQ(std::to_string(ene->recno()), *first[0][0]);
}

TEST_F(ConnectionTest, OpenRefusalsHaveTheirCodes) {
  // The table is added beside the dictionary's own ones and no right on it is granted here, so the
  // open must answer that it is denied and not that it is missing. IF NOT EXISTS lets the
  // statement run again on the same schema.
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
  // Ends the transaction and with it the table lock. The open after it uses the same connection,
  // which shows that the timed-out attempt left the connection usable.
  testdb::exec("ROLLBACK");
  EXPECT_TRUE(conn->open("POLENE", false, code)) << code;
}

TEST_F(ConnectionTest, ShutdownClosesEveryTableAndReleasesItsLocks) {
  auto conn = connect(path_, user_);
  auto cat = clienttest::open(*conn, "CATCUE");
  ASSERT_TRUE(cat && cat->lock());
  // Read before the shutdown, so that the second connection can be put on exactly the record that
  // was locked.
  const int64_t recno = cat->recno();
  conn->shutdown();
  EXPECT_FALSE(conn->connected());
  // The cursor object outlives its table: calls on it return a code instead of touching the closed
  // connection.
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
  // Both counters are read after connecting and opening nothing, so the trips of the connect are
  // already in them and one exec must add exactly one to each.
  const uint64_t before = conn->roundTrips(), total = client::totalRoundTrips();
  conn->exec("SELECT 1");
  EXPECT_EQ(conn->roundTrips(), before + 1);
  EXPECT_EQ(client::totalRoundTrips(), total + 1);
}

}  // namespace

namespace {

// The statements this session keeps prepared, by their text, with how often
// each has run.
std::map<std::string, long> prepared(client::Connection& conn) {
  std::map<std::string, long> out;
  // PostgreSQL counts a run of a prepared statement under either its generic or its custom plans,
  // so the sum is the number of runs. The view shows the statements of the asking session, so the
  // query has to go through the connection under test.
  for (const auto& row :
       conn.execOnce("SELECT statement, generic_plans + custom_plans FROM pg_prepared_statements")
           .rows)
    out[*row[0]] = std::stol(*row[1]);
  return out;
}

TEST_F(ConnectionTest, StatementsArePreparedOncePerSessionAndAgainAfterAReconnect) {
  auto conn = connect(path_, user_);
  auto cat = clienttest::open(*conn, "CATCUE");
  ASSERT_TRUE(cat);
  // A window of two records makes the six skips below need further page reads; a large window
  // could serve them from memory and prepare nothing.
  cat->setCacheSize(2);
  cat->setOrder("NUMCUENTA");
  const auto walk = [&] {
    cat->goTop();
    for (int i = 0; i < 6 && !cat->eof(); ++i) cat->skip(1);
    cat->goBottom();
    for (int i = 0; i < 3; ++i) cat->skip(-1);
    EXPECT_EQ(cat->lastCode(), client::OK);
  };
  // The page reads of the walk, as prepared after its first run.
  const auto pages = [&] {
    std::map<std::string, long> out;
    // Page reads are recognised by the key of NUMCUENTA in their text, which begins with
    // CUENTA+SUBCUENTA translated with the prefix t. Other statements of the session are left out.
    for (const auto& [sql, runs] : prepared(*conn))
      if (sql.find("\"CUENTA\" || t.\"SUBCUENTA\"") != std::string::npos) out[sql] = runs;
    return out;
  };
  walk();
  const auto first = pages();
  ASSERT_GE(first.size(), 4u) << "top, bottom and a page either way";
  walk();
  walk();
  const auto again = pages();
  ASSERT_EQ(again.size(), first.size()) << "the same walk prepared new statements";
  // The walk has now run three times, so a statement that ran twice in the first walk must show at
  // least 6 runs. A lower count means some reads went out unprepared.
  for (const auto& [sql, runs] : again)
    EXPECT_GE(runs, 3 * first.at(sql)) << "not run again as prepared: " << sql;

  ASSERT_TRUE(conn->reconnect());
  // Has to be checked before the next walk, which prepares the statements again.
  EXPECT_TRUE(pages().empty()) << "a new session starts without the old one's statements";
  walk();
  const auto renewed = pages();
  EXPECT_EQ(renewed.size(), first.size()) << "prepared again in the new session";
  // Compared by text, so the new session must prepare the same statements and not merely as many.
  for (const auto& [sql, runs] : first) EXPECT_TRUE(renewed.count(sql)) << sql;
}

TEST_F(ConnectionTest, OpeningATableFindsItThroughTheCatalogsIndexes) {
  auto script = std::make_shared<clienttest::Script>();
  // The scripted driver logs the statements sent, which gives the test the real lookup text
  // instead of a copy that could drift from it.
  client::Connection conn(std::make_shared<clienttest::ScriptedDriver>(script));
  ASSERT_TRUE(conn.connect(path_, client::SERVER_INTERNET, user_.user, user_.password));
  int code = 0;
  ASSERT_TRUE(conn.open("catcue", false, code)) << "a name is found regardless of case";
  std::string lookup;
  // Keeps the last logged statement that mentions pg_class.
  for (const std::string& sql : script->log)
    if (sql.find("pg_class") != std::string::npos) lookup = sql;
  ASSERT_FALSE(lookup.empty());
  std::string plan;
  // The logged lookup runs again with the schema and the table name as its two parameters. ANALYZE
  // executes it, and so the plan can tell which of its nodes never ran.
  for (const auto& row : testdb::query("EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF) " + lookup,
                                       {std::string("t_client_conn"), std::string("catcue")}))
    plan += *row[0] + "\n";
  EXPECT_NE(plan.find("Index Scan using pg_class_relname_nsp_index"), std::string::npos) << plan;
  size_t at = 0;
  // The plan may contain a sequential scan as an alternative that was not taken. Each such line is
  // cut out and must say "never executed".
  while ((at = plan.find("Seq Scan on pg_class", at)) != std::string::npos) {
    const std::string line = plan.substr(at, plan.find('\n', at) - at);
    EXPECT_NE(line.find("never executed"), std::string::npos) << "pg_class scanned:\n" << plan;
    // Steps past this match; without it the next find would return the same position for ever.
    ++at;
  }
}

}  // namespace
