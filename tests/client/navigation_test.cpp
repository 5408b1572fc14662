// Keyset navigation, the read-ahead window, seek, scopes and hidden deleted
// records, checked against the order the server itself gives.
#include <gtest/gtest.h>

#include <algorithm>

#include "client_fixture.h"

namespace {

using clienttest::str;

// Builds one table of 505 accounts and drives client cursors over it, comparing where they land
// with the order that direct queries to the server return. The table is created once and shared by
// the tests, while each test gets a new connection, so a test that deletes or changes rows puts
// them back before it ends. Expected positions are indexes into a list of record numbers sorted by
// key. Round-trip counts on the connection show which moves the read-ahead window served by
// itself, and one test captures the SQL sent and asks the planner how it would run it.
const char* kKey = "\"CUENTA\" || \"SUBCUENTA\" || \"SSUBCUENTA\" || \"AUXILIAR\"";
// Keys that would break a query built by pasting them into SQL.
const std::vector<std::string> kNasty = {"O'B;", "\\';\\", "\"--\"", "a%_*", "O'B'"};

// One row of the expected order: the record number and the four key columns joined into one
// 16-character text, which the seek and scope tests cut into prefixes.
struct Entry {
  int64_t recno;
  std::string key;
};

struct NavigationTest : ::testing::Test {
  // 7919 shares no factor with 500, so the remainders run through 0 to 499 once each and no two
  // generated keys are equal. The quotient by 50 gives CUENTA and the rest SUBCUENTA: i = 1 leaves
  // 419, hence 0008 and 0019. That makes ten accounts of 50 records each, sizes the scope and
  // deletion tests count on.
  static void SetUpTestSuite() {
    path_ = testdb::createDictionary("t_client_nav", false);
    user_ = testdb::createClientUser("t_client_nav");
    // 500 accounts whose record-number order is not their key order.
    testdb::exec(
        "INSERT INTO t_client_nav.\"CATCUE\" (\"CUENTA\", \"SUBCUENTA\", \"SSUBCUENTA\", "
        "\"AUXILIAR\", \"DESCRIPCIO\") SELECT lpad(((i * 7919) % 500 / 50)::text, 4, '0'), "
        "lpad(((i * 7919) % 500 % 50)::text, 4, '0'), '0000', '0000', rpad('cuenta ' || i, 30) "
        "FROM generate_series(1, 500) i");
    // Each of these is four characters long, the width the generated CUENTA values have, so it
    // forms a full key with the zeros after it. They go in as parameters and bring the total to
    // 505.
    for (const std::string& k : kNasty)
      testdb::query(
          "INSERT INTO t_client_nav.\"CATCUE\" (\"CUENTA\", \"SUBCUENTA\", \"SSUBCUENTA\", "
          "\"AUXILIAR\", \"DESCRIPCIO\") VALUES ($1::text, '0000', '0000', '0000', rpad($1::text, "
          "30))",
          {k});
  }

  // Every record in the order the server gives for the tag's key.
  static std::vector<Entry> reference(const std::string& where = "true") {
    // Ordering by column 2, then 1, sorts by key and settles equal keys by record number. The
    // condition is pasted into the SQL as it stands, so it must be a valid boolean expression.
    std::vector<Entry> out;
    for (const auto& row :
         testdb::query(std::string("SELECT _recno, ") + kKey +
                       " FROM t_client_nav.\"CATCUE\" WHERE " + where + " ORDER BY 2, 1"))
      out.push_back({std::stoll(*row[0]), *row[1]});
    return out;
  }

  // Leaves the cursor in key order but not yet on a chosen record; callers move it first. The
  // checks are EXPECT because ASSERT returns without a value and can't be used in a function that
  // returns one.
  std::unique_ptr<client::Cursor> cursor(int cache, bool hide = false) {
    auto c = clienttest::open(*conn_, "CATCUE", hide);
    EXPECT_EQ(c->setCacheSize(cache), client::OK);
    EXPECT_EQ(c->setOrder("NUMCUENTA"), client::OK);
    return c;
  }

  // A new connection per test starts the round-trip count afresh and keeps cursors of one test
  // away from the next.
  void SetUp() override { conn_ = clienttest::connect(path_, user_); }

  static std::string path_;
  static testdb::Credentials user_;
  std::unique_ptr<client::Connection> conn_;
};
std::string NavigationTest::path_;
testdb::Credentials NavigationTest::user_;

std::vector<int64_t> recnos(const std::vector<Entry>& v) {
  std::vector<int64_t> out;
  for (const Entry& e : v) out.push_back(e.recno);
  return out;
}

TEST_F(NavigationTest, SkipsVisitEveryRecordInKeyOrderBothWaysAtEveryCacheSize) {
  const auto expected = recnos(reference());
  for (int cache : {1, 3, 50}) {
    auto c = cursor(cache);
    std::vector<int64_t> forward, backward;
    // The end of table lies one step past the last record, where the record number reads 0, so the
    // loop collects the last record before it stops.
    for (c->goTop(); !c->eof(); c->skip(1)) forward.push_back(c->recno());
    EXPECT_EQ(forward, expected) << "cache " << cache;
    EXPECT_EQ(c->recno(), 0);
    c->skip(-1);  // from the end of table to the last record
    EXPECT_EQ(c->recno(), expected.back());
    // Going back is not the mirror image: a skip before the first record raises bof but stays on
    // that record. Testing bof after the skip therefore collects the first record once, not twice.
    for (c->goBottom(); !c->bof(); c->skip(-1)) backward.push_back(c->recno());
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, expected) << "cache " << cache;
    EXPECT_EQ(c->recno(), expected.front()) << "a skip back from the first stays on it";
    EXPECT_EQ(c->lastCode(), client::OK);
  }
}

TEST_F(NavigationTest, LongSkipsLandWhereTheOrderSays) {
  const auto expected = recnos(reference());
  const int64_t n = int64_t(expected.size());
  for (int cache : {1, 50}) {
    auto c = cursor(cache);
    c->goTop();
    // Follows the position the cursor should have. The steps give 120, 113, 116, 176, 225, 174,
    // then -26, which is held at 0 with bof set; from there 1, 301, 381, 380, and finally 1380,
    // past the 505 records, which ends the run at eof.
    int64_t at = 0;
    for (int64_t step : {120, -7, 3, 60, 49, -51, -200, 1, 300, 80, -1, 1000}) {
      c->skip(step);
      at += step;
      if (at < 0) {
        at = 0;
        EXPECT_TRUE(c->bof()) << "cache " << cache << " step " << step;
      }
      if (at >= n) {
        EXPECT_TRUE(c->eof()) << "cache " << cache << " step " << step;
        break;
      }
      EXPECT_EQ(c->recno(), expected[size_t(at)]) << "cache " << cache << " step " << step;
    }
  }
}

TEST_F(NavigationTest, ReadAheadServesSkipsWithinTheWindowWithoutRoundTrips) {
  auto c = cursor(50);
  // The first page holds positions 0 to 49, so 49 skips stay inside it and the 50th needs position
  // 50.
  c->goTop();
  uint64_t rt = conn_->roundTrips();
  for (int i = 0; i < 49; ++i) c->skip(1);
  EXPECT_EQ(conn_->roundTrips(), rt) << "49 skips inside the first page";
  c->skip(1);
  EXPECT_EQ(conn_->roundTrips(), rt + 1) << "the 50th skip reads the next page";
  // From position 50, fifty skips reach the first record and the other ten push against the start.
  // The window still knows that edge, so these cost no query either.
  for (int i = 0; i < 60; ++i) c->skip(-1);
  EXPECT_EQ(conn_->roundTrips(), rt + 1) << "back through both pages kept in the window";
  // A record reached by its number comes with its neighbours on both sides.
  const auto order = recnos(reference());
  c->goTo(order[200]);
  // Counted anew after the jump, so the cost of going to the record is left out and only the skips
  // around it are measured.
  rt = conn_->roundTrips();
  for (int i = 0; i < 50; ++i) c->skip(-1);
  EXPECT_EQ(c->recno(), order[150]);
  for (int i = 0; i < 100; ++i) c->skip(1);
  EXPECT_EQ(c->recno(), order[250]);
  EXPECT_EQ(conn_->roundTrips(), rt) << "50 records either side of the one gone to";
  auto one = cursor(1);
  one->goTop();
  // Opening the second cursor and its goTop used the same connection, so the base count must be
  // taken again here.
  rt = conn_->roundTrips();
  for (int i = 0; i < 5; ++i) one->skip(1);
  EXPECT_EQ(conn_->roundTrips(), rt + 5) << "without read-ahead, one record per round trip";
}

TEST_F(NavigationTest, AtTheWindowsKnownEdgesTheWayBackFromTheEndAndThePlaceCostNothing) {
  // One page holds the whole scope, so the window knows both of its edges.
  const auto scoped = recnos(reference("\"CUENTA\" = '0003'"));
  ASSERT_EQ(scoped.size(), 50u);
  // The page size of 60 exceeds the 50 records in scope, so the first page comes back short and
  // shows where the order ends.
  auto c = cursor(60, true);
  ASSERT_EQ(c->setScope(rt::Value("0003"), rt::Value("0003")), client::OK);
  c->goTop();
  const uint64_t rt = conn_->roundTrips();
  EXPECT_EQ(c->positionEstimate(), 0.0);
  c->skip(49);
  EXPECT_EQ(c->positionEstimate(), 1.0);
  c->skip(1);
  ASSERT_TRUE(c->eof());
  c->skip(-1);
  EXPECT_EQ(c->recno(), scoped.back()) << "back from the end onto the last record";
  c->skip(-24);
  // The estimate is the zero-based position divided by the last position: 24 back from 49 is 25,
  // hence 25/49.
  EXPECT_DOUBLE_EQ(c->positionEstimate(), 25.0 / 49.0);
  c->skip(-1);
  c->skip(1);
  EXPECT_EQ(conn_->roundTrips(), rt) << "all of it inside the window";

  // A write since the window was read: the way back reads the end again.
  c->skip(30);
  c->skip(1);
  ASSERT_TRUE(c->eof());
  // The deletion goes through a second cursor on the same connection, so the first cursor isn't
  // the one that makes the change and must still notice it.
  auto other = cursor(1, true);
  ASSERT_EQ(other->goTo(scoped.back()), client::OK);
  ASSERT_TRUE(other->deleteRecord());
  c->skip(-1);
  EXPECT_EQ(c->recno(), scoped[48]) << "the deleted last record is not shown again";
  testdb::exec("UPDATE t_client_nav.\"CATCUE\" SET _deleted = false");
}

TEST_F(NavigationTest, NaturalOrderIsRecordNumberOrderAndGoToReachesAnyRecord) {
  // No order is set here, which is what selects record-number order; the fixture's helper would
  // have set the tag.
  auto c = clienttest::open(*conn_, "CATCUE");
  c->setCacheSize(7);
  std::vector<int64_t> seen;
  for (c->goTop(); !c->eof(); c->skip(1)) seen.push_back(c->recno());
  ASSERT_EQ(seen.size(), 500u + kNasty.size());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  c->goTo(seen[42]);
  EXPECT_EQ(c->recno(), seen[42]);
  c->skip(1);
  EXPECT_EQ(c->recno(), seen[43]);
  c->goTo(999999);
  EXPECT_TRUE(c->eof());
}

TEST_F(NavigationTest, SeekFindsTheFirstKeyThatBeginsWithTheValue) {
  const auto all = reference();
  // Works out the expected answer by literal comparison from the start of the ordered list. A
  // value longer than the key never matches, and 0 stands for no match, the same number a cursor
  // reports at end of table.
  auto firstWithPrefix = [&](const std::string& v) -> int64_t {
    for (const Entry& e : all)
      if (e.key.compare(0, v.size(), v) == 0) return e.recno;
    return 0;
  };
  auto c = cursor(5);
  // Several values tell a literal prefix from a pattern: "a%_%" would match the stored a%_* under
  // LIKE but is not a prefix of it, so it must not be found. "O'B" begins two keys and must give
  // the first, and "0003 " fails because the blank meets a zero.
  for (std::string v :
       {std::string("0003001700000000"), std::string("00030017"), std::string("0004"),
        std::string("0003001700000000X"), std::string("9"), std::string(""), std::string("O'B;"),
        std::string("O'B"), std::string("\\';\\"), std::string("\"--\""), std::string("a%"),
        std::string("a%_%"), std::string("'; DROP TABLE x; --"), std::string("0003 ")}) {
    c->seek(v);
    const int64_t want = firstWithPrefix(v);
    EXPECT_EQ(c->found(), want != 0) << "[" << v << "]";
    EXPECT_EQ(c->eof(), want == 0) << "[" << v << "]";
    EXPECT_EQ(c->recno(), want) << "[" << v << "]";
  }
  // After a found seek the skips go on in key order.
  c->seek("0003");
  c->skip(1);
  EXPECT_EQ(str(*c, "CUENTA") + str(*c, "SUBCUENTA"), "00030001");
  // The count is unchanged at 500 + 5, so no sought value ran as SQL.
  EXPECT_EQ(testdb::query("SELECT count(*) FROM t_client_nav.\"CATCUE\"")[0][0], "505");
}

TEST_F(NavigationTest, ScopeAdmitsExactlyTheKeysBetweenItsLimitsCutToTheirLength) {
  const auto all = reference();
  struct Case {
    rt::Value top, bottom;
  } cases[] = {
      {"0003", "0003"},     {"00030010", "0004"},       {"0002", "00040005"},
      {"0009", ""},         {rt::Value(), "0001"},      {"0008", rt::Value()},
      {"O'B", "O'B;"},      {"\\", "\\';\\"},           {"\"--\"", "\"--\""},
      {"a%", "a%"},         {"'; --", "'; --"},         {"0005", "0004"},
      {"\xff", "\xff\xff"}, {rt::Value(), rt::Value()},
  };
  auto c = cursor(4);
  for (const Case& k : cases) {
    ASSERT_EQ(c->setScope(k.top, k.bottom), client::OK);
    std::vector<int64_t> expected, seen;
    for (const Entry& e : all) {
      // Each limit is compared with only as much of the key as the limit is long, and nil leaves
      // its side open. For 00030010 to 0004, key 0004004900000000 is cut to 0004 and admitted,
      // though the whole key sorts after the limit. That scope holds 40 + 50 = 90 records.
      bool inTop = k.top.isNil() || e.key.substr(0, k.top.str().size()) >= k.top.str();
      bool inBottom = k.bottom.isNil() || e.key.substr(0, k.bottom.str().size()) <= k.bottom.str();
      if (inTop && inBottom) expected.push_back(e.recno);
    }
    for (c->goTop(); !c->eof(); c->skip(1)) seen.push_back(c->recno());
    std::string label = (k.top.isNil() ? "nil" : k.top.str()) + " .. " +
                        (k.bottom.isNil() ? "nil" : k.bottom.str());
    EXPECT_EQ(seen, expected) << label;
    std::vector<int64_t> back;
    // Also tests eof, because a scope with no records, such as 0005 to 0004, has no last record to
    // start from.
    for (c->goBottom(); !c->eof() && !c->bof(); c->skip(-1)) back.push_back(c->recno());
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, expected) << label << " backwards";
  }
  // A refused limit is reported by its code: a number against a text key, bytes that aren't valid
  // text, and any limit while no order is active.
  EXPECT_EQ(c->setScopeTop(rt::Value(5)), client::KEY_TYPE_MISMATCH);
  EXPECT_EQ(c->setScopeTop(rt::Value("00\x81")), client::BAD_TEXT);
  auto natural = clienttest::open(*conn_, "CATCUE");
  EXPECT_EQ(natural->setScopeTop(rt::Value("0001")), client::NO_ORDER);
}

TEST_F(NavigationTest, HiddenDeletedRecordsAreSkippedInEveryDirection) {
  testdb::exec("UPDATE t_client_nav.\"CATCUE\" SET _deleted = (\"SUBCUENTA\" = '0007')");
  // Subaccount 0007 occurs once in each of the ten accounts, so ten records are hidden and 495
  // stay visible.
  const auto visible = recnos(reference("NOT _deleted"));
  const auto deleted = recnos(reference("_deleted"));
  ASSERT_FALSE(deleted.empty());
  auto c = cursor(6, true);
  std::vector<int64_t> seen, back;
  for (c->goTop(); !c->eof(); c->skip(1)) seen.push_back(c->recno());
  for (c->goBottom(); !c->bof(); c->skip(-1)) back.push_back(c->recno());
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(seen, visible);
  EXPECT_EQ(back, visible);
  c->goTo(deleted[0]);
  EXPECT_TRUE(c->eof()) << "a hidden record cannot be reached by its number";
  // Only one record has this prefix and it is deleted, so the seek has nothing else to land on
  // until hiding is turned off.
  c->seek("00020007");
  EXPECT_FALSE(c->found());
  c->setHideDeleted(false);
  c->seek("00020007");
  EXPECT_TRUE(c->found());
  testdb::exec("UPDATE t_client_nav.\"CATCUE\" SET _deleted = false");
}

TEST_F(NavigationTest, ARecordThisCursorDeletedIsLeftBehindByTheReadAhead) {
  const auto all = recnos(reference());
  // With direction 1 the cursor goes from position 10 to 11, back over the deleted record to 9,
  // and again to 11. With -1 the same path is walked the other way round. The rows are restored
  // after each pass, so the expected positions hold for the second.
  for (int64_t direction : {1, -1}) {
    auto c = cursor(50, true);
    c->goTop();
    c->skip(10);
    ASSERT_EQ(c->recno(), all[10]);
    ASSERT_TRUE(c->deleteRecord());
    EXPECT_EQ(c->recno(), all[10]) << "the deleted record stays current until the cursor moves";
    c->skip(direction);
    EXPECT_EQ(c->recno(), all[10 + direction]);
    c->skip(-direction);
    EXPECT_EQ(c->recno(), all[10 - direction]) << "navigation came back to the deleted record";
    c->skip(direction);
    EXPECT_EQ(c->recno(), all[10 + direction]);
    testdb::exec("UPDATE t_client_nav.\"CATCUE\" SET _deleted = false");
  }
}

// Another cursor of the same client deletes and changes records inside this
// cursor's read-ahead window: the window does not bring back what it held.
TEST_F(NavigationTest, ThisClientsWritesThroughAnotherCursorReachTheReadAhead) {
  const auto all = recnos(reference());
  auto c = cursor(50, true);
  auto other = cursor(1, true);
  const auto was =
      testdb::query("SELECT \"DESCRIPCIO\" FROM t_client_nav.\"CATCUE\" WHERE _recno = $1::bigint",
                    {std::to_string(all[2])});
  // Fills this cursor's window before the other cursor writes; otherwise the records would be read
  // fresh and the test would prove nothing about stale ones.
  c->goTop();
  ASSERT_EQ(other->goTo(all[3]), client::OK);
  ASSERT_TRUE(other->deleteRecord());
  ASSERT_EQ(other->goTo(all[2]), client::OK);
  ASSERT_EQ(other->putField("DESCRIPCIO", rt::Value("CAMBIADA")), client::OK);
  ASSERT_EQ(other->commit(), client::OK);
  other->unlockAll();
  c->skip(1);
  c->skip(1);
  EXPECT_EQ(c->recno(), all[2]);
  // The new value has 8 characters and comes back padded with 22 blanks to the field's width of
  // 30.
  EXPECT_EQ(str(*c, "DESCRIPCIO"), "CAMBIADA" + std::string(22, ' '));
  c->skip(1);
  EXPECT_EQ(c->recno(), all[4]) << "the read-ahead served a record deleted since";
  testdb::exec("UPDATE t_client_nav.\"CATCUE\" SET _deleted = false");
  testdb::query("UPDATE t_client_nav.\"CATCUE\" SET \"DESCRIPCIO\" = $1 WHERE _recno = $2::bigint",
                {*was[0][0], std::to_string(all[2])});
}

TEST_F(NavigationTest, SkippingBackFromADeletedFirstRecordReachesTheNewFirst) {
  const auto all = recnos(reference());
  auto c = cursor(50, true);
  c->goTop();
  ASSERT_TRUE(c->deleteRecord());
  // Nothing lies before the deleted record and it can't be returned to, so the cursor moves on to
  // the next one and still reports bof.
  c->skip(-1);
  EXPECT_EQ(c->recno(), all[1]);
  EXPECT_TRUE(c->bof());
  testdb::exec("UPDATE t_client_nav.\"CATCUE\" SET _deleted = false");
}

TEST_F(NavigationTest, AtEndOfTableFieldsReadAsBlanksOfTheirWidth) {
  auto c = cursor(1);
  c->seek("XXXX");
  ASSERT_TRUE(c->eof());
  EXPECT_EQ(str(*c, "CUENTA"), "    ");
  EXPECT_EQ(str(*c, "DESCRIPCIO"), std::string(30, ' '));
  EXPECT_EQ(c->field("SUBTIPO")->num(), 0);
  // An unknown field gives an empty result and sets the last code, unlike a known field at end of
  // table, which reads as blank or zero.
  EXPECT_FALSE(c->field("NOSUCH"));
  EXPECT_EQ(c->lastCode(), client::FIELD_NOT_FOUND);
}

TEST_F(NavigationTest, AnOrderChangeKeepsTheRecordAndAnUnknownTagLeavesNaturalOrder) {
  auto c = cursor(10);
  // Lands on 0005 0000, the row made by i = 250. The row made after it, i = 251, has key 0003
  // 0019, so the final check can't pass by following the key order.
  c->seek("0005");
  const int64_t r = c->recno();
  EXPECT_EQ(c->setOrder("NOMCTA"), client::OK);
  EXPECT_EQ(c->recno(), r);
  c->skip(0);
  EXPECT_EQ(c->recno(), r);
  EXPECT_EQ(c->setOrder("NOSUCHTAG"), client::TAG_NOT_FOUND);
  EXPECT_EQ(c->orderName(), "");
  c->skip(1);
  EXPECT_EQ(c->recno(), r + 1) << "natural order after the unknown tag";
}

// A page read in a scope, with deleted records hidden and shown, is a scan of
// the tag's index for that view, with no sort.
TEST_F(NavigationTest, KeysetQueriesUseTheTagsIndex) {
  for (const auto& [hide, index] :
       {std::pair{true, "CATCUE_NUMCUENTA_VISIBLE"}, std::pair{false, "CATCUE_NUMCUENTA_ALL"}}) {
    // The driver records each statement sent, which is how the real page query can be handed to
    // EXPLAIN.
    auto script = std::make_shared<clienttest::Script>();
    client::Connection conn(std::make_shared<clienttest::ScriptedDriver>(script));
    ASSERT_TRUE(conn.connect(path_, 4, user_.user, user_.password));
    auto c = clienttest::open(conn, "CATCUE", hide);
    c->setOrder("NUMCUENTA");
    c->setScope("0002", "0004");
    c->setCacheSize(3);
    c->goTop();
    // Drops what opening and goTop sent, so the log holds just the skip's query. Five steps from
    // the top leave a window of three records, which forces that one read.
    script->log.clear();
    c->skip(5);
    ASSERT_EQ(script->log.size(), 1u);
    // The page query as sent, its parameters filled in by the planner's view.
    std::string sql = script->log[0];
    // On a table this small the planner may prefer to read it whole. With sequential scans
    // discouraged, the plan shows whether the index fits the query; the setting is reset
    // afterwards so it doesn't affect later queries.
    testdb::exec("ANALYZE t_client_nav.\"CATCUE\"; SET enable_seqscan = off");
    std::string plan;
    // The values must match the query's placeholders in number and order. The first is the key of
    // the third record in scope, the last one in the window that goTop read.
    std::vector<testdb::Field> params = {"0002000200000000", "1", "0002", "0005"};
    for (const auto& row : testdb::query("EXPLAIN " + sql, params)) plan += *row[0] + "\n";
    testdb::exec("RESET enable_seqscan");
    EXPECT_NE(plan.find(std::string("Index Scan using \"") + index + "\""), std::string::npos)
        << sql << "\n"
        << plan;
    // A sort step would mean the index doesn't deliver the rows in the order the query asks for.
    EXPECT_EQ(plan.find("Sort"), std::string::npos) << plan;
  }
}

TEST_F(NavigationTest, PositionEstimatesFollowTheOrderWithoutCounting) {
  auto c = cursor(10);
  c->goTop();
  EXPECT_NEAR(c->positionEstimate(), 0.0, 0.01);
  c->goBottom();
  EXPECT_NEAR(c->positionEstimate(), 1.0, 0.01);
  std::string previous;
  for (double p : {0.2, 0.5, 0.8}) {
    c->goToPosition(p);
    ASSERT_FALSE(c->eof()) << p;
    std::string key = str(*c, "CUENTA") + str(*c, "SUBCUENTA");
    EXPECT_GE(key, previous) << p;
    // Only a lower bound is checked: the record reached may lie beyond the requested fraction, but
    // not more than 0.01 before it.
    EXPECT_GE(c->positionEstimate(), p - 0.01) << p;
    previous = key;
  }
  const uint64_t trips = conn_->roundTrips();
  c->skip(1);
  c->positionEstimate();
  EXPECT_EQ(conn_->roundTrips(), trips) << "the order's bounds are kept between estimates";
  EXPECT_GT(c->estimatedRecords(), 0);
}

}  // namespace
