// Re-synchronising and repainting the record browse after the list changed
// under it: a record added, moved, hidden or deleted.

#include <gtest/gtest.h>

#include "wbrowse_fixture.h"

using fake::Browse;
using fake::span;

namespace {

// Moves the record to the index (from 0) of the list's order.
void moveTo(fake::Source& s, long recno, size_t index) {
  auto it = std::find_if(s.records.begin(), s.records.end(),
                         [&](const fake::Record& r) { return r.recno == recno; });
  fake::Record r = *it;
  s.records.erase(it);
  s.records.insert(s.records.begin() + long(index), r);
  s.at(recno);
}

}  // namespace

TEST(TWBrowseUpStable, ARecordAmongTheFirstScreenfulShowsTheListFromItsFirstRecord) {
  Browse b(100);
  b.key(Qt::Key_Down, {}, 14);
  b.key(Qt::Key_Up, {}, 10);  // record 5 on row 1, the list scrolled
  ASSERT_EQ(b.screen().front(), 5);
  b.browse->UpStable();
  EXPECT_EQ(b.recno(), 5);
  EXPECT_EQ(b.browse->rowPos(), 5);
  EXPECT_EQ(b.screen(), span(1, 10));

  b.key(Qt::Key_Down, {}, 20);  // record 25 on row 10
  moveTo(*b.src, 25, 2);        // its key changed: now third in the order
  b.browse->UpStable();
  EXPECT_EQ(b.recno(), 25);
  EXPECT_EQ(b.browse->rowPos(), 3);
  EXPECT_EQ(b.screen(), (std::vector<long>{1, 2, 25, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(TWBrowseUpStable, ARecordFurtherDownKeepsItsScreenRow) {
  Browse b(100);
  b.key(Qt::Key_Down, {}, 49);
  b.key(Qt::Key_Up, {}, 6);  // record 44 on row 4
  b.src->steps = b.src->jumps = 0;
  b.browse->UpStable();
  EXPECT_LE(b.src->steps, Browse::kRows + 1 + 2 * Browse::kRows)
      << "counts no further than a screenful before going straight back";
  EXPECT_EQ(b.recno(), 44);
  EXPECT_EQ(b.browse->rowPos(), 4);
  EXPECT_EQ(b.screen(), span(41, 50));
}

TEST(TWBrowseUpStable, ARecordNoLongerInTheListLeavesTheLastRecordOnTheFirstRow) {
  Browse b(8);
  b.key(Qt::Key_Down, {}, 3);
  b.src->hide(4);  // deleted meanwhile by another client
  b.browse->UpStable();
  EXPECT_EQ(b.recno(), 8);
  EXPECT_EQ(b.browse->rowPos(), 1);
  EXPECT_EQ(b.screen(), (std::vector<long>{8}));

  Browse far(100);
  far.key(Qt::Key_Down, {}, 49);
  far.key(Qt::Key_Up, {}, 6);  // record 44 on row 4, beyond the first screenful
  far.src->hide(44);
  far.browse->UpStable();
  EXPECT_EQ(far.recno(), 100);
  EXPECT_EQ(far.browse->rowPos(), 1);

  Browse empty(0);
  empty.browse->UpStable();
  EXPECT_TRUE(empty.screen().empty());
  EXPECT_TRUE(empty.src->eof());

  // The first record added to an empty list shows on the first row.
  empty.src->records.push_back({1, "R1"});
  empty.src->at(1);
  empty.browse->UpStable();
  EXPECT_EQ(empty.screen(), (std::vector<long>{1}));
  EXPECT_EQ(empty.browse->rowPos(), 1);
}

TEST(TWBrowseRefresh, KeepsTheCurrentRecordOnItsRowInTheListAsItNowStands) {
  Browse b(100);
  b.key(Qt::Key_Down, {}, 49);
  b.key(Qt::Key_Up, {}, 6);  // record 44 on row 4
  b.src->hide(42);
  b.browse->Refresh();
  EXPECT_EQ(b.recno(), 44);
  EXPECT_EQ(b.browse->rowPos(), 4);
  EXPECT_EQ(b.screen(), (std::vector<long>{40, 41, 43, 44, 45, 46, 47, 48, 49, 50}));

  moveTo(*b.src, 44, 1);  // fewer records now precede it than rows above it
  b.browse->Refresh();
  EXPECT_EQ(b.browse->rowPos(), 2);
  EXPECT_EQ(b.screen().at(1), 44);
}

TEST(TWBrowseRefresh, AfterDeletingTheCurrentRecord) {
  {
    Browse b(100);
    b.key(Qt::Key_Down, {}, 49);
    b.key(Qt::Key_Up, {}, 6);  // record 44 on row 4
    b.src->hide(44);
    b.browse->Refresh();
    EXPECT_EQ(b.recno(), 45) << "in the middle: the record that followed, on the same row";
    EXPECT_EQ(b.browse->rowPos(), 4);
    EXPECT_EQ(b.screen(), (std::vector<long>{41, 42, 43, 45, 46, 47, 48, 49, 50, 51}));
  }
  {
    Browse b(100);
    b.key(Qt::Key_End);
    b.src->hide(100);
    b.browse->Refresh();
    EXPECT_EQ(b.recno(), 99) << "at the end: the new last record, on its own row";
    EXPECT_EQ(b.browse->rowPos(), 9);
    EXPECT_EQ(b.screen(), span(91, 99));
  }
  {
    Browse b(1);
    b.src->hide(1);
    b.browse->Refresh();
    EXPECT_TRUE(b.screen().empty()) << "the only record: the list is empty";
    EXPECT_TRUE(b.src->eof());
  }
}
