// The deletion of the catalog's current account through the catalog window's
// delete button: the question, what each answer sends to the server, and a
// deletion under another client's lock.

#include <QMessageBox>

#include "catalog_edit.h"
#include "kit/bar.h"
#include "kit/btnbmp.h"

using browtest::catalogRecno;
using browtest::CatalogTest;
using catedit::stored;

namespace {
::testing::Environment* const env =
    ::testing::AddGlobalTestEnvironment(new browtest::Environment("catdel_t"));

// SetUp opens the browse after the fixture's own setup, since clickDelete() needs its bar and
// shown() reads its screen rows.
struct DeleteTest : CatalogTest {
  void SetUp() override {
    CatalogTest::SetUp();
    BrowTable();
  }
  // The bar's delete button, clicked; the yes/no box is answered by answer().
  std::shared_ptr<catedit::BoxSeen> clickDelete(std::function<void(QMessageBox*)> answer) {
    // Shared with the callback, so the notes can still be read after this function has returned.
    auto seen = std::make_shared<catedit::BoxSeen>();
    // Armed before the click: the tests check the outcome as soon as clickDelete() returns, so the
    // box has to be answered while the click is still being handled.
    catedit::whenShown<QMessageBox>([seen, answer](QMessageBox* box) {
      // Noted before the answer, which closes the box.
      catedit::note(*seen, box);
      answer(box);
    });
    oWnd->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(oWnd));
    // The button is picked by position; the tooltip check below fails if the order of the bar
    // changes.
    kit::TBtnBmp* button = oWndBrw->bar()->buttons()[3];
    EXPECT_EQ(button->tooltip(), "Borrar / Delete");
    QTest::mouseClick(button, Qt::LeftButton);
    return seen;
  }
  // Joins the four key parts without separators, as DBSEEK takes them: "1234", "5678", "9012",
  // "3456" give "1234567890123456".
  static std::string key(const std::vector<std::string>& r) { return r[0] + r[1] + r[2] + r[3]; }
  bool shown(long recno) {
    const std::vector<long> rows = browse()->screenRecords();
    return std::find(rows.begin(), rows.end(), recno) != rows.end();
  }
};

// Return goes to the box and not to a button, so it takes whichever answer is the default.
const auto kEnter = [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); };
const auto kNo = [](QMessageBox* box) {
  QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
};

TEST_F(DeleteTest, NoSendsNothingAndEnterAnswersYesWhichHidesTheAccountEverywhere) {
  const long recno = catalogRecno();
  const std::vector<std::string> before = stored(recno);
  // CatDel() is called directly for this count, so that no window activation or click can add
  // trips to it.
  const uint64_t trips = rdd::roundTrips();
  catedit::whenShown<QMessageBox>(kNo);
  CatDel();
  EXPECT_EQ(rdd::roundTrips(), trips) << "No sends nothing to the server";

  auto seen = clickDelete(kNo);
  ASSERT_TRUE(seen->shown);
  EXPECT_EQ(seen->caption, "Borrando / Deleting");
  EXPECT_EQ(seen->text, QString::fromUtf8("¿ Desea borrar el registro ?\nReally want to erase ?"));
  EXPECT_EQ(seen->icon, QMessageBox::Question);
  EXPECT_TRUE(seen->yesIsDefault);
  EXPECT_EQ(seen->owner, oWnd) << "owned by the active window, the frame";
  EXPECT_EQ(stored(recno), before);
  EXPECT_TRUE(shown(recno));

  clickDelete(kEnter);
  // The last column is the deleted flag as text; the row itself remains in the table.
  EXPECT_EQ(stored(recno).back(), "true") << "marked deleted on the server";
  EXPECT_EQ(catedit::catalogLocks(), 0) << "unlocked";
  EXPECT_FALSE(shown(recno)) << "the repainted browse reads its rows without it";
  EXPECT_NE(catalogRecno(), recno);
  rdd::WITH(cCatCue, [&] {
    for (rdd::DBGOTOP(); !rdd::Eof(); rdd::DBSKIP()) ASSERT_NE(rdd::RECNO(), recno);
    rdd::DBGOTOP();
  });
  // Landing on another record or on none passes; only reaching the deleted one fails.
  rdd::WITH(cCat1, [&] {
    rdd::DBSEEK(rt::Value(key(before)));
    EXPECT_NE(rdd::RECNO(), recno) << "nor does the look-up cursor reach it";
  });
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no message follows";
}

TEST_F(DeleteTest, YesUnderAnotherClientsLockShowsNothingAndTheAccountStays) {
  const long recno = catalogRecno();
  catedit::OtherClient other(testdb::createClientUser(browtest::Environment::schema()));
  ASSERT_EQ(other.catalog->goTo(recno), client::OK);
  ASSERT_TRUE(other.catalog->lock());
  int boxes = 0;
  // whenShown() hands back its timer. The QPointer turns null if that timer is destroyed first,
  // and the delete below then does nothing.
  QPointer<QTimer> more;
  clickDelete([&](QMessageBox* box) {
    ++boxes;
    // Armed from within the first answer, so a second box would be counted and closed instead of
    // holding up the test.
    more = catedit::whenShown<QMessageBox>([&](QMessageBox* next) {
      ++boxes;
      next->close();
    });
    kEnter(box);
  });
  QTest::qWait(50);
  // Ends the watch for a second box before the locals its callback refers to go out of scope.
  delete more;
  EXPECT_EQ(boxes, 1) << "the question alone";
  EXPECT_EQ(stored(recno).back(), "false") << "the deletion was refused under the lock";
  EXPECT_TRUE(shown(recno));
  EXPECT_TRUE(other.catalog->holdsLock(recno));
  other.catalog->unlockAll();
}

TEST_F(DeleteTest, YesOnAnEmptyCatalogDeletesNothingAndShowsNothing) {
  testdb::exec("UPDATE " + catedit::table() + " SET _deleted = true WHERE NOT _deleted");
  // The cursor still stands on a row that is now hidden; going to the top makes it find that none
  // is left.
  rdd::WITH(cCatCue, [] { rdd::DBGOTOP(); });
  // Counted after the update, so one more deletion would raise it.
  const long deleted = std::stol(
      *testdb::query("SELECT count(*) FROM " + catedit::table() + " WHERE _deleted")[0][0]);
  int boxes = 0;
  catedit::whenShown<QMessageBox>([&](QMessageBox* box) {
    ++boxes;
    kEnter(box);
  });
  EXPECT_TRUE(CatDel());
  QTest::qWait(50);
  EXPECT_EQ(boxes, 1) << "asked all the same, nothing after";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(std::stol(*testdb::query("SELECT count(*) FROM " + catedit::table() +
                                     " WHERE _deleted")[0][0]),
            deleted);
  // Brings the rows back and puts the cursor on a record again.
  testdb::exec("UPDATE " + catedit::table() + " SET _deleted = false");
  rdd::WITH(cCatCue, [] { rdd::DBGOTOP(); });
}

}  // namespace
