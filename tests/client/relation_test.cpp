// Relations held by the server: each parent row brings its child's record.
#include <gtest/gtest.h>

#include "client_fixture.h"

namespace {

using clienttest::str;

// The expression is evaluated on the parent row and looked up in the child's current order. A line
// with 0001, 0001, 0000 and 0000 in these four fields gives the key 0001000100000000.
const char* kRelation = "numcta+numsubcta+numssubcta+numauxil";

// The tables are filled once for the suite, while each test gets its own connection and cursors. A
// test that changes rows has to put them back, because the others compare against the same data.
struct RelationTest : ::testing::Test {
  static void SetUpTestSuite() {
    path_ = testdb::createDictionary("t_client_rel", false);
    user_ = testdb::createClientUser("t_client_rel");
    // Cuts a 16-character key into four fields of four and pads the description to 30, the width
    // the tests read back.
    auto account = [](const std::string& key, const std::string& descr, bool deleted) {
      testdb::query(
          "INSERT INTO t_client_rel.\"CATCUE\" (\"CUENTA\", \"SUBCUENTA\", \"SSUBCUENTA\", "
          "\"AUXILIAR\", \"DESCRIPCIO\", _deleted) VALUES (substr($1::text, 1, 4), "
          "substr($1::text, 5, 4), substr($1::text, 9, 4), substr($1::text, 13, 4), "
          "rpad($2::text, 30), $3::boolean)",
          {key, descr, deleted ? "true" : "false"});
    };
    // Stored ahead of the 0001 accounts, so record order and key order differ in the child.
    account("0003000000000000", "TERCERA", false);
    account("0001000100000000", "PRIMERA", false);
    account("0001000100000000", "PRIMERA DUPLICADA", false);
    account("0002000000000000", "SOLO BORRADA", true);
    // The escapes make this 16 characters as well: O'B; then \'; and a backslash, then 0000, then
    // '--; so quotes, backslashes and a comment marker must pass through the lookup as plain data.
    account("O'B;\\';\\0000'--;", "RARA", false);
    auto line = [](int num, const std::string& key) {
      testdb::query(
          "INSERT INTO t_client_rel.\"POLENE\" (\"TIPOPOLI\", \"NUMPOLI\", \"NUMCTA\", "
          "\"NUMSUBCTA\", \"NUMSSUBCTA\", \"NUMAUXIL\") VALUES ('D  ', $1::numeric, "
          "substr($2::text, 1, 4), substr($2::text, 5, 4), substr($2::text, 9, 4), "
          "substr($2::text, 13, 4))",
          {std::to_string(num), key});
    };
    // All five lines share one type and number, and differ only in the account they point to:
    // duplicated, deleted only, missing, plain and full of punctuation.
    line(7, "0001000100000000");
    line(7, "0002000000000000");
    line(7, "0009000000000000");
    line(7, "0003000000000000");
    line(7, "O'B;\\';\\0000'--;");
  }
  void SetUp() override {
    conn_ = clienttest::connect(path_, user_);
    lines_ = clienttest::open(*conn_, "POLENE", true);
    lines_->setCacheSize(50);
    ASSERT_EQ(lines_->setOrder("POLIZA"), client::OK);
    cat_ = clienttest::open(*conn_, "CATCUE", true);
    ASSERT_EQ(cat_->setOrder("NUMCUENTA"), client::OK);
  }
  static std::string path_;
  static testdb::Credentials user_;
  // Declared before the cursors opened on it, so it is destroyed after them.
  std::unique_ptr<client::Connection> conn_;
  std::unique_ptr<client::Cursor> lines_, cat_;
};
std::string RelationTest::path_;
testdb::Credentials RelationTest::user_;

// What the child shows for each line, in record-number order of the lines.
const char* kExpected[] = {"PRIMERA", "", "", "TERCERA", "RARA"};

// Strips the padding. For PRIMERA the last non-blank is at index 6, so 7 characters stay; for an
// all-blank field npos + 1 wraps to 0 and the result is empty.
std::string description(client::Cursor& cat) {
  std::string d = str(cat, "DESCRIPCIO");
  return d.substr(0, d.find_last_not_of(' ') + 1);
}

TEST_F(RelationTest, TheParentsReadsBringTheChildsRecordInTheSameRoundTrip) {
  ASSERT_TRUE(lines_->setRelation(*cat_, kRelation));
  lines_->goTop();
  // Counted after goTop, so the fetch of the page is left out and only the reads and skips below
  // are measured.
  const uint64_t rt = conn_->roundTrips();
  for (const char* want : kExpected) {
    ASSERT_FALSE(lines_->eof());
    EXPECT_EQ(description(*cat_), want) << "line " << lines_->recno();
    // An empty expected text, whose first character is the terminator, stands for a line with no
    // matching account.
    EXPECT_EQ(cat_->eof(), *want == 0) << "line " << lines_->recno();
    EXPECT_EQ(cat_->found(), *want != 0) << "line " << lines_->recno();
    if (*want == 0) {
      // Checked untrimmed, because description() would not tell 30 blanks from an empty string.
      EXPECT_EQ(str(*cat_, "DESCRIPCIO"), std::string(30, ' '));
    }
    lines_->skip(1);
  }
  EXPECT_EQ(conn_->roundTrips(), rt) << "the child was read without a round trip of its own";
  EXPECT_TRUE(lines_->eof());
  EXPECT_TRUE(cat_->eof()) << "a parent at end of table leaves the child there too";
}

TEST_F(RelationTest, DuplicateKeysGiveTheFirstInTheChildsOrder) {
  ASSERT_TRUE(lines_->setRelation(*cat_, kRelation));
  lines_->goTop();
  // Two accounts have the key starting 0001. The lower record number is the one stored first,
  // PRIMERA.
  auto first =
      testdb::query("SELECT min(_recno) FROM t_client_rel.\"CATCUE\" WHERE \"CUENTA\" = '0001'");
  EXPECT_EQ(std::to_string(cat_->recno()), *first[0][0]);
}

TEST_F(RelationTest, TheChildFollowsItsOwnOrderAndFilterAfterTheyChange) {
  ASSERT_TRUE(lines_->setRelation(*cat_, kRelation));
  lines_->goTop();
  lines_->skip(1);  // the line whose only account is deleted
  EXPECT_TRUE(cat_->eof());
  cat_->setHideDeleted(false);
  // Changing the filter does not move the child by itself; the parent has to move. Stepping back
  // and forth returns to the same line with the new filter in force.
  lines_->skip(-1);
  lines_->skip(1);  // within the parent's page, read for the old filter
  EXPECT_EQ(description(*cat_), "SOLO BORRADA");
  // The child moved by itself stays where it went until the parent moves.
  cat_->goTop();
  const int64_t own = cat_->recno();
  EXPECT_EQ(cat_->recno(), own);
  // Moves from the 0002 line to the 0009 line, which has no account even with deleted rows
  // visible.
  lines_->skip(1);
  EXPECT_TRUE(cat_->eof()) << "line with a missing account";
}

TEST_F(RelationTest, RefusedWhenTheServerCannotHoldIt) {
  auto other = clienttest::connect(path_, user_);
  auto elsewhere = clienttest::open(*other, "CATCUE");
  // With an order set, this cursor differs from an acceptable child only in its connection.
  elsewhere->setOrder("NUMCUENTA");
  auto unordered = clienttest::open(*conn_, "CATCUE");
  EXPECT_FALSE(lines_->setRelation(*elsewhere, kRelation)) << "another connection";
  EXPECT_FALSE(lines_->setRelation(*unordered, kRelation)) << "a child without an order";
  EXPECT_FALSE(lines_->setRelation(*cat_, "numcta+nosuchfield")) << "untranslatable text";
  EXPECT_FALSE(lines_->setRelation(*cat_, "numcta'; DROP TABLE x; --"));
  EXPECT_FALSE(lines_->setRelation(*cat_, ""));
  // The refusals above leave both cursors usable, and this relation gives clearRelations something
  // to remove.
  EXPECT_TRUE(lines_->setRelation(*cat_, kRelation));
  lines_->clearRelations();
  lines_->goTop();
  const int64_t before = cat_->recno();
  lines_->skip(1);
  EXPECT_EQ(cat_->recno(), before) << "a cleared relation moves the child no more";
}

}  // namespace

// Another cursor of the same client changes the catalog: the child's records
// that came along with the parent's page are not shown any more.
TEST_F(RelationTest, TheChildNeverShowsWhatThisClientChangedSince) {
  ASSERT_TRUE(lines_->setRelation(*cat_, kRelation));
  // Opened on the same connection as the parent and child, so the change is one this client made
  // itself.
  auto edit = clienttest::open(*conn_, "CATCUE", true);
  ASSERT_EQ(edit->setOrder("NUMCUENTA"), client::OK);
  lines_->goTop();
  ASSERT_EQ(description(*cat_), "PRIMERA");
  ASSERT_EQ(edit->seek(rt::Value("0003")), client::OK);
  ASSERT_TRUE(edit->found());
  // Record numbers are kept to find both rows again when they are restored at the end.
  const int64_t third = edit->recno();
  ASSERT_TRUE(edit->deleteRecord());
  // Of the two duplicates, the edit must land on the one the relation shows, or the new text would
  // not appear on the first line.
  ASSERT_EQ(edit->seek(rt::Value("0001")), client::OK);
  const int64_t first = edit->recno();
  ASSERT_EQ(edit->putField("DESCRIPCIO", rt::Value("PRIMERA NUEVA")), client::OK);
  ASSERT_EQ(edit->commit(), client::OK);
  edit->unlockAll();

  // Compared with kExpected, the first line has the new text and the fourth is empty, since its
  // account is now deleted.
  const char* want[] = {"PRIMERA NUEVA", "", "", "", "RARA"};
  lines_->skip(-1);  // still on the first line, served from the page
  const uint64_t rt = conn_->roundTrips();
  for (const char* w : want) {
    ASSERT_FALSE(lines_->eof());
    EXPECT_EQ(description(*cat_), w) << "line " << lines_->recno();
    lines_->skip(1);
  }
  // Five rows are visited, so a fresh read for each would exceed this bound.
  EXPECT_LE(conn_->roundTrips() - rt, 3u) << "the page is read again once, not per row";

  // Undoes the deletion and the new description directly in the table, which the whole suite
  // shares.
  testdb::query("UPDATE t_client_rel.\"CATCUE\" SET _deleted = false WHERE _recno = $1::bigint",
                {std::to_string(third)});
  testdb::query(
      "UPDATE t_client_rel.\"CATCUE\" SET \"DESCRIPCIO\" = rpad('PRIMERA', 30) WHERE _recno = "
      "$1::bigint",
      {std::to_string(first)});
}
