// The accounts-catalog window on the demo catalog: what it is built of, how
// its browse moves the catalog work area, and every road that closes it.

#include <QFontMetrics>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>

#include "browtable_fixture.h"
#include "catalog_edit.h"
#include "kit/bar.h"
#include "kit/btnbmp.h"
#include "kit/font.h"
#include "kit/menu.h"

using browtest::byAccount;
using browtest::byDescription;
using browtest::catalogOrderName;
using browtest::catalogRecno;
using browtest::CatalogTest;

namespace {
::testing::Environment* const env =
    ::testing::AddGlobalTestEnvironment(new browtest::Environment("browtable_t"));

}  // namespace

// Drives the catalog window through real key presses and mouse clicks and compares the current
// CATCUE record, the browse row and the listed records with the order queried from the server.
// CatalogTest gives every test a new frame, but the work areas are opened once for the program, so
// record and order in focus pass from test to test. Tests that need a known place therefore go
// there first, and those that select the description order put the account order back.
TEST_F(CatalogTest, BuildsOneWindowWithItsBarAndTheCatalogBrowse) {
  ASSERT_TRUE(BrowTable());
  ASSERT_NE(oWndBrw, nullptr);
  EXPECT_EQ(oWndBrw->caption(), "Browsing in Internet !!!!");
  EXPECT_EQ(oWnd->mdiArea()->activeSubWindow(), oWndBrw);

  kit::TBar* bar = oWndBrw->bar();
  ASSERT_NE(bar, nullptr);
  struct Button {
    int left;
    const char* tooltip;
    int side;
  };
  // Buttons are 44 wide. A step of 45, as from 64 to 109, leaves one pixel between neighbours,
  // while a step of 53, as from 11 to 64 and from 154 to 207, leaves nine and sets off a group.
  const std::vector<Button> expected = {{11, "Salir", 41},
                                        {64, "Nuevo / New", 40},
                                        {109, "Modificar / Modify", 40},
                                        {154, "Borrar / Delete", 40},
                                        {207, "Reportes", 41}};
  // Must hold before the loop indexes the bar's buttons by the table's positions.
  ASSERT_EQ(bar->buttons().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    kit::TBtnBmp* b = bar->buttons()[i];
    EXPECT_EQ(b->geometry(), QRect(expected[i].left, 3, 44, 40)) << i;
    EXPECT_EQ(b->tooltip(), expected[i].tooltip) << i;
    EXPECT_EQ(b->bitmap().size(), QSize(expected[i].side, expected[i].side)) << i;
  }

  kit::TWBrowse* b = browse();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->hasFocus());
  ASSERT_EQ(b->columnCount(), 2);
  EXPECT_EQ(b->header(0), "Cuenta");
  EXPECT_EQ(b->header(1), "Descripcion");
  EXPECT_GE(b->geometry().top(), bar->geometry().bottom()) << "the browse fills the rest";
  const QFontMetrics fm(kit::TFont("TAHOMA", -12).qfont());
  // Widths are measured in the font instead of being fixed in pixels, since they depend on the
  // fonts installed: 20 and 31 times the width of a B.
  EXPECT_EQ(b->columnWidth(0), fm.horizontalAdvance(QString(20, QLatin1Char('B'))));
  EXPECT_EQ(b->columnWidth(1), fm.horizontalAdvance(QString(31, QLatin1Char('B'))));
  EXPECT_EQ(catalogRecno(), byAccount().front()) << "the first account in NUMCUENTA order";
  ASSERT_GT(b->rowCount(), 3);
  EXPECT_EQ(b->screenRecords().front(), byAccount().front());

  // Leaves the first record, so that a rebuilt or repositioned browse would show after the second
  // call.
  key(Qt::Key_Down, {}, 3);
  const long record = catalogRecno();
  oWnd->mdiArea()->activatePreviousSubWindow();
  EXPECT_TRUE(BrowTable()) << "a second call";
  EXPECT_EQ(oWnd->childWindows().size(), 1u) << "only activates the open window";
  EXPECT_EQ(browse(), b);
  EXPECT_EQ(catalogRecno(), record);
  EXPECT_EQ(b->rowPos(), 4);
}

TEST_F(CatalogTest, KeysMoveTheCatalogRecordInItsOrder) {
  BrowTable();
  const std::vector<long> order = byAccount();
  const int rows = browse()->rowCount();
  ASSERT_GT(rows, 3);
  // Keeps the page steps below clear of both ends, where a move would stop short of a full page.
  ASSERT_GT(int(order.size()), 2 * rows);
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    long index;  // in the order, from 0
  };
  // Each step starts where the one before ended. With 10 rows and 50 accounts the indexes run 0,
  // 1, 11, 10, 49, 39, 0, 49, 0.
  const std::vector<Step> steps = {
      {Qt::Key_Home, {}, 0},
      {Qt::Key_Down, {}, 1},
      {Qt::Key_PageDown, {}, 1 + rows},
      {Qt::Key_Up, {}, rows},
      {Qt::Key_PageDown, Qt::ControlModifier, long(order.size()) - 1},
      {Qt::Key_PageUp, {}, long(order.size()) - 1 - rows},
      {Qt::Key_Home, {}, 0},
      {Qt::Key_End, {}, long(order.size()) - 1},
      {Qt::Key_PageUp, Qt::ControlModifier, 0},
  };
  for (const Step& s : steps) {
    key(s.key, s.mods);
    EXPECT_EQ(catalogRecno(), order[s.index]) << "key " << s.key;
  }
  browse()->repaint();
  // The header takes the first row height, so three heights and a half from the top is the middle
  // of the third record's row. The last step above left the list at its top, where that row holds
  // index 2.
  QTest::mouseClick(browse(), Qt::LeftButton, {},
                    QPoint(20, browse()->rowHeight() * 3 + browse()->rowHeight() / 2));
  EXPECT_EQ(catalogRecno(), order[2]) << "a click on the third row";
}

TEST_F(CatalogTest, HeaderClicksSelectTheirOrderAndKeepTheRecord) {
  BrowTable();
  key(Qt::Key_Down, {}, 5);
  const long record = catalogRecno();
  const uint64_t trips = rdd::roundTrips();
  clickHeader(1);
  // Paints at once, so whatever the painting reads falls inside the count.
  browse()->repaint();
  EXPECT_LE(rdd::roundTrips() - trips, 2u)
      << "the click reads the screen and the thumb's bounds again in two round trips";
  EXPECT_EQ(catalogOrderName(), "NOMCTA");
  EXPECT_EQ(catalogRecno(), record);
  const std::vector<long> names = byDescription();
  const std::vector<long> screen = browse()->screenRecords();
  const auto at = std::find(names.begin(), names.end(), record) - names.begin();
  ASSERT_LT(at, long(names.size()));
  EXPECT_EQ(screen.at(browse()->rowPos() - 1), record);
  // Rows count from 1: a record at index 12 shown on row 4 means that the screen begins with index
  // 9.
  EXPECT_EQ(screen.front(), names[at - (browse()->rowPos() - 1)]) << "listed by description";

  // Also puts the shared work area back in account order for the tests that follow.
  clickHeader(0);
  EXPECT_EQ(catalogOrderName(), "NUMCUENTA");
  EXPECT_EQ(catalogRecno(), record);
}

TEST_F(CatalogTest, RecordButtonsAndTheDoubleClickReSynchroniseOrRepaintTheBrowse) {
  struct Case {
    const char* name;
    int button;  // -1: a double click on the current row
    bool resynchronises;
  };
  const std::vector<Case> cases = {{"NUEVO", 1, true},
                                   {"MODIFY", 2, true},
                                   {"double click", -1, true},
                                   {"DELETE", 3, false},
                                   {"IMPRESORA", 4, false}};
  BrowTable();
  kit::TWBrowse* b = browse();
  // One reading serves all cases, as none of them is expected to add or remove a record.
  const std::vector<long> order = byAccount();
  for (const Case& c : cases) {
    // The third record on the first row of a scrolled list.
    key(Qt::Key_Home);
    // With ten rows, eleven steps down reach index 11 on row 10 and nine steps up reach index 2 on
    // row 1. Being on row 1 instead of 3 is what lets the two outcomes be told apart.
    key(Qt::Key_Down, {}, b->rowCount() + 1);
    key(Qt::Key_Up, {}, b->rowCount() - 1);
    ASSERT_EQ(catalogRecno(), order[2]) << c.name;
    ASSERT_EQ(b->rowPos(), 1) << c.name;
    // The record dialog and the yes/no box are left with Escape.
    QPointer<QTimer> escape = catedit::whenShown<QWidget>(
        [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    if (c.button >= 0) {
      // The report's boxes and preview (or the stop box where no printer is
      // installed) are closed as they come.
      QTimer closer;
      // Fires inside the event loop of a modal window, where the test's own code is held up until
      // the window closes.
      QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      });
      closer.start(20);
      kit::TBtnBmp* button = oWndBrw->bar()->buttons()[c.button];
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    } else {
      b->repaint();  // what the user sees, and double-clicks
      // One and a half row heights down is the middle of the first record's row, just below the
      // header.
      QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(20, b->rowHeight() * 3 / 2));
    }
    // The pointer is null if the watcher has already fired and gone, and deleting null does
    // nothing. Otherwise this stops it from closing a window of the next case.
    delete escape;
    EXPECT_EQ(catalogRecno(), order[2]) << c.name;
    // Re-synchronising lists from the top again, so index 2 moves to row 3; a repaint keeps it on
    // row 1.
    EXPECT_EQ(b->rowPos(), c.resynchronises ? 3 : 1) << c.name;
    EXPECT_EQ(b->screenRecords().front(), order[c.resynchronises ? 0 : 2]) << c.name;
  }
}

TEST_F(CatalogTest, EscapeSalirAndTheCloseBoxEachRunTheCloseCheckOnce) {
  struct Road {
    const char* name;
    std::function<void()> close;
  };
  const std::vector<Road> roads = {
      {"Escape", [] { QTest::keyClick(oWndBrw->client(), Qt::Key_Escape); }},
      {"SALIR",
       [] {
         kit::TBtnBmp* salir = oWndBrw->bar()->buttons().front();
         QTest::mouseClick(salir, Qt::LeftButton, {}, salir->rect().center());
       }},
      {"close box", [] { oWndBrw->close(); }},
  };
  for (const Road& road : roads) {
    BrowTable();
    int runs = 0;
    // Replaces the program's own close check, so it has to clear oWndBrw itself; returning true
    // lets the window close.
    oWndBrw->setCloseCheck([&runs] {
      ++runs;
      oWndBrw = nullptr;
      return true;
    });
    // Taken before closing, because the check clears oWndBrw. It turns null when the window is
    // destroyed.
    QPointer<kit::TMdiChild> window(oWndBrw);
    road.close();
    // No event loop runs here, so the deferred deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(runs, 1) << road.name;
    EXPECT_EQ(oWndBrw, nullptr) << road.name;
    EXPECT_TRUE(window.isNull()) << road.name << ": destroyed";
  }

  // This window keeps the check BrowTable gave it.
  BrowTable();
  oWndBrw->End();
  EXPECT_EQ(oWndBrw, nullptr) << "the program's own close check forgets the window";
}

TEST_F(CatalogTest, ANewWindowStartsOnTheRecordAndOrderTheLastOneLeft) {
  BrowTable();
  key(Qt::Key_Down, {}, 7);
  clickHeader(1);
  const long record = catalogRecno();
  oWndBrw->End();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(oWndBrw, nullptr);

  BrowTable();
  EXPECT_EQ(catalogRecno(), record);
  EXPECT_EQ(catalogOrderName(), "NOMCTA");
  EXPECT_EQ(browse()->screenRecords().front(), record) << "shown first, highlighted";
  EXPECT_EQ(browse()->rowPos(), 1);
  // The order outlives the window, so the account order is selected again for later tests.
  clickHeader(0);
}

TEST_F(CatalogTest, ExitClosesTheChildOpenedLastFirst) {
  BrowTable();
  OtherBrowse();
  ASSERT_NE(oWndMD, nullptr);
  std::vector<std::string> order;
  // Both checks write to one list, which records the order in which the windows close.
  oWndBrw->setCloseCheck([&] {
    order.push_back("catalog");
    oWndBrw = nullptr;
    return true;
  });
  oWndMD->setCloseCheck([&] {
    order.push_back("master/detail");
    oWndMD = nullptr;
    return true;
  });
  QMenu* file = oWnd->menu()->firstPulldown();
  // Finds the item by its text, so its place in the pulldown does not matter.
  for (QAction* a : file->actions())
    if (a->text() == "Exit / Salir") a->trigger();
  EXPECT_EQ(order, (std::vector<std::string>{"master/detail", "catalog"}));
  EXPECT_TRUE(oWnd->childWindows().empty());
}
