// The catalog browse brought up to date with the server's table: repainting
// after deletions made through the table-cursor layer, re-synchronising with
// the current record found, further down, or deleted by another client.

#include "browtable_fixture.h"

using browtest::byAccount;
using browtest::catalogRecno;
using browtest::CatalogTest;

namespace {
::testing::Environment* const env =
    ::testing::AddGlobalTestEnvironment(new browtest::Environment("browtable_sync_t"));

// Deletes catalog records under an open browse and checks which record becomes current, on which
// row, and what the screen lists. Deletions go through the work area or straight to the table by
// SQL, and the browse catches up by Refresh or UpStable. Expected neighbours come from byAccount,
// which queries the server, so it matters whether it is called before or after a deletion. The
// tests share one dictionary and deletions carry over, so positions are worked out afresh in each.
void deleteCurrent() {
  rdd::WITH(cCatCue, [] {
    ASSERT_TRUE(rdd::RLOCK());
    ASSERT_TRUE(rdd::DBDELETE());
    rdd::DBUNLOCK();
  });
}

// Gives v.size() for a record that is not in the list.
long indexOf(const std::vector<long>& v, long recno) {
  return std::find(v.begin(), v.end(), recno) - v.begin();
}
}  // namespace

TEST_F(CatalogTest, RepaintAfterDeletingTheCurrentRecordInTheMiddleAndAtTheEnd) {
  BrowTable();
  kit::TWBrowse* b = browse();
  ASSERT_GT(b->rowCount(), 5);
  // With ten rows, twelve steps down from the first row scroll the list and end on row 10; six
  // steps up then reach row 4 without scrolling back.
  key(Qt::Key_Down, {}, b->rowCount() + 2);
  key(Qt::Key_Up, {}, b->rowCount() - 4);  // a scrolled list, the current record on row 4
  ASSERT_EQ(b->rowPos(), 4);
  const std::vector<long> before = byAccount();
  const long deleted = catalogRecno();
  const long follower = before.at(indexOf(before, deleted) + 1);
  // The three records before the current one fill rows 1 to 3 and must stay there after the
  // repaint.
  const std::vector<long> above = {before[indexOf(before, deleted) - 3],
                                   before[indexOf(before, deleted) - 2],
                                   before[indexOf(before, deleted) - 1]};

  deleteCurrent();
  b->Refresh();
  EXPECT_EQ(catalogRecno(), follower) << "the record that followed, on the same row";
  EXPECT_EQ(b->rowPos(), 4);
  std::vector<long> screen = b->screenRecords();
  EXPECT_EQ(std::vector<long>(screen.begin(), screen.begin() + 3), above);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), deleted), 0);

  key(Qt::Key_End);
  const int lastRow = b->rowPos();
  // Read before the second deletion: its last entry is the record about to go, and the one before
  // it becomes the new last.
  const std::vector<long> now = byAccount();
  deleteCurrent();
  b->Refresh();
  EXPECT_EQ(catalogRecno(), now[now.size() - 2]) << "the new last record, on its own row";
  EXPECT_EQ(b->rowPos(), lastRow - 1);
  screen = b->screenRecords();
  EXPECT_EQ(screen.back(), now[now.size() - 2]);

  // The second Down is pressed on the last record already and must stay there.
  key(Qt::Key_Up);
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(catalogRecno(), now[now.size() - 2]) << "moving never reaches a deleted record";
}

TEST_F(CatalogTest, ReSynchronisingInEachOfItsThreeOutcomes) {
  BrowTable();
  kit::TWBrowse* b = browse();
  key(Qt::Key_Home);
  key(Qt::Key_Down, {}, 2);
  const long record = catalogRecno();
  key(Qt::Key_Down);
  key(Qt::Key_Up);
  b->UpStable();
  EXPECT_EQ(catalogRecno(), record) << "found among the first screenful";
  EXPECT_EQ(b->rowPos(), 3);

  // With ten rows this goes from index 2 to 22 and back up to 17, shown on row 5 and well past the
  // first screenful.
  key(Qt::Key_Down, {}, 2 * b->rowCount());
  key(Qt::Key_Up, {}, b->rowCount() - 5);  // beyond the first screenful, on row 5
  const long further = catalogRecno();
  const std::vector<long> shown = b->screenRecords();
  ASSERT_EQ(b->rowPos(), 5);
  b->UpStable();
  EXPECT_EQ(catalogRecno(), further) << "further down: it keeps its screen row";
  EXPECT_EQ(b->rowPos(), 5);
  EXPECT_EQ(b->screenRecords(), shown);
  // Goes back to the record at index 2, so the one deleted next is the current one.
  key(Qt::Key_Home);
  key(Qt::Key_Down, {}, 2);

  testdb::query("UPDATE \"" + browtest::Environment::schema() +
                    "\".\"CATCUE\" SET _deleted = true WHERE _recno = $1",
                {std::to_string(record)});
  b->UpStable();
  // Read after the deletion, so its last entry is a record the browse can still show.
  const std::vector<long> order = byAccount();
  EXPECT_EQ(catalogRecno(), order.back()) << "no longer in the list: the last record";
  EXPECT_EQ(b->rowPos(), 1);
  EXPECT_EQ(b->screenRecords(), std::vector<long>{order.back()});
}

TEST_F(CatalogTest, RepaintAfterDeletingTheFirstAndTheOnlyRecord) {
  BrowTable();
  kit::TWBrowse* b = browse();
  key(Qt::Key_Home);
  const std::vector<long> before = byAccount();
  deleteCurrent();
  b->Refresh();
  EXPECT_EQ(catalogRecno(), before.at(1)) << "the record that followed, on the first row";
  EXPECT_EQ(b->rowPos(), 1);
  std::vector<long> screen = b->screenRecords();
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen.front(), before.at(1));
  EXPECT_EQ(std::count(screen.begin(), screen.end(), before.front()), 0);

  // Only the current record left in the list: deleting it empties the list.
  testdb::query("UPDATE \"" + browtest::Environment::schema() +
                    "\".\"CATCUE\" SET _deleted = true WHERE _recno <> $1",
                {std::to_string(before.at(1))});
  b->UpStable();
  // Confirms a list of one before the deletion; otherwise an empty list afterwards would prove
  // little.
  ASSERT_EQ(b->screenRecords(), std::vector<long>{before.at(1)});
  deleteCurrent();
  b->Refresh();
  EXPECT_TRUE(b->screenRecords().empty()) << "the only record: the list is empty";
  EXPECT_TRUE(rdd::WITH(cCatCue, [] { return rdd::Eof(); }));
  // Has no WHERE clause, so it also brings back what the other tests deleted.
  testdb::exec("UPDATE \"" + browtest::Environment::schema() +
               "\".\"CATCUE\" SET _deleted = false");
}
