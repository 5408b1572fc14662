// The record browse over an in-memory source: sizing, keys, mouse, the
// row-change callback's rules and the cost of a screen.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPaintEvent>
#include <QScreen>

#include "wbrowse_fixture.h"

using fake::Browse;
using fake::span;

TEST(TWBrowse, SizesEachColumnOnceToARunOfBOneLongerThanHeaderOrCell) {
  fake::app();
  auto src = std::make_unique<fake::Source>(3);
  kit::TFont font("TAHOMA", -12);
  EXPECT_EQ(font.qfont().pixelSize(), 12);
  const std::string thirty(30, 'x');
  int builds = 0;
  kit::TWBrowse b(
      0, 0, 100, 100,
      [&] {
        // The browse is never shown, so no paint adds to this count; asking for five widths must
        // not add to it either.
        ++builds;
        return std::vector<rt::Value>{"0001-0002-0003-0004", thirty, "ab", rt::Value(5),
                                      rt::Value(true)};
      },
      {"Cuenta", "Descripcion", "Descripcion", "Num", "Logical"}, nullptr, &font, std::move(src));
  const QFontMetrics fm(font.qfont());
  // The expected width of a text column is one B more than the longer of header and cell: 19 + 1 =
  // 20, 30 + 1 = 31, and 11 + 1 = 12 where the header wins.
  auto bs = [&](int n) { return fm.horizontalAdvance(QString(n, QLatin1Char('B'))); };
  EXPECT_EQ(b.columnWidth(0), bs(20)) << "19-character cell beats the 6-character header";
  EXPECT_EQ(b.columnWidth(1), bs(31)) << "30-character cell";
  EXPECT_EQ(b.columnWidth(2), bs(12)) << "the 11-character header beats the cell";
  EXPECT_EQ(b.columnWidth(3), 15) << "a number is not text";
  EXPECT_EQ(b.columnWidth(4), 15) << "a logical is not text";
  EXPECT_EQ(builds, 1) << "widths are measured once, on the current record";
  EXPECT_EQ(b.source().recno(), 1) << "creating the browse moves no record";
}

TEST(TWBrowse, KeysMoveTheCurrentRecordAndTheHighlightedRow) {
  struct Key {
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    int times = 1;
  };
  struct Case {
    const char* name;
    std::vector<Key> keys;
    long recno;
    int row;
    long top;  // the first record on the screen
  };
  const auto ctrl = Qt::ControlModifier;
  // Each case starts on record 1, row 1, and must end with recno = top + row - 1. Twelve Downs
  // reach row 10 after nine and scroll three times: record 13, top 4. Five Downs and a Page Down
  // go from record 6 to 16 with the row still 6, so the top is 11.
  const std::vector<Case> cases = {
      {"Down", {{Qt::Key_Down}}, 2, 2, 1},
      {"Down past the last row scrolls", {{Qt::Key_Down, {}, 12}}, 13, 10, 4},
      {"Page Down keeps the row", {{Qt::Key_Down, {}, 5}, {Qt::Key_PageDown}}, 16, 6, 11},
      {"End", {{Qt::Key_End}}, 100, 10, 91},
      {"Ctrl+Page Down", {{Qt::Key_PageDown, ctrl}}, 100, 10, 91},
      {"Up from the last", {{Qt::Key_End}, {Qt::Key_Up}}, 99, 9, 91},
      {"Page Up keeps the row", {{Qt::Key_End}, {Qt::Key_PageUp}}, 90, 10, 81},
      {"Home", {{Qt::Key_End}, {Qt::Key_Home}}, 1, 1, 1},
      {"Ctrl+Page Up", {{Qt::Key_End}, {Qt::Key_PageUp, ctrl}}, 1, 1, 1},
      {"Up at the first stays", {{Qt::Key_Up, {}, 3}}, 1, 1, 1},
      {"Page Up near the top goes to the first",
       {{Qt::Key_Down, {}, 3}, {Qt::Key_PageUp}},
       1,
       1,
       1},
      {"Page Down near the end goes to the last",
       {{Qt::Key_End}, {Qt::Key_Up, {}, 4}, {Qt::Key_PageDown}},
       100,
       10,
       91},
      {"Page Down at the last stays", {{Qt::Key_End}, {Qt::Key_PageDown}}, 100, 10, 91},
  };
  for (const Case& c : cases) {
    Browse b(100);
    for (const Key& k : c.keys) b.key(k.key, k.mods, k.times);
    EXPECT_EQ(b.recno(), c.recno) << c.name;
    EXPECT_EQ(b.browse->rowPos(), c.row) << c.name;
    const std::vector<long> screen = b.screen();
    // The front and the highlighted row are read next, which an empty screen would not allow.
    ASSERT_FALSE(screen.empty()) << c.name;
    EXPECT_EQ(screen.front(), c.top) << c.name;
    EXPECT_EQ(screen.at(b.browse->rowPos() - 1), c.recno) << c.name << ": highlight = current";
  }
}

TEST(TWBrowse, RowChangeCallbackRunsAfterEachMoveAndOnceAtAnEdge) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int changes;
  };
  // An arrow pressed against an edge reports once and flags that edge; later keys against it stay
  // silent until a move away. Home and End set the flag themselves, but reaching the last record
  // by Page Down does not. So the last case counts two pages, 1 to 11 to 15, and one Down against
  // the edge, making 3. Clearing the flag gives 4: End, Up, Down onto the last record, Down
  // against it.
  const std::vector<Case> cases = {
      {"each move", {Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up}, 4},
      {"Up at the first: once, then flagged", {Qt::Key_Up, Qt::Key_Up, Qt::Key_PageUp}, 1},
      {"Page Up at the first: never", {Qt::Key_PageUp, Qt::Key_PageUp}, 0},
      {"Home flags the top", {Qt::Key_Home, Qt::Key_Up, Qt::Key_Home, Qt::Key_PageUp}, 1},
      {"End flags the bottom", {Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}, 1},
      {"moving away clears the flag", {Qt::Key_End, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}, 4},
      {"Down onto the last, then against it once",
       {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown},
       3},
  };
  for (const Case& c : cases) {
    // A new browse for each case, so that no edge flag or count carries over.
    Browse b(15);
    for (int k : c.keys) b.key(k);
    EXPECT_EQ(b.changes, c.changes) << c.name;
  }

  // The program moving a list to its first row after the list changed under
  // it (another scope, say) is not a key against a flagged edge.
  Browse top(10);
  top.key(Qt::Key_Home);
  // The source keeps its place as an index, so inserting at the front leaves it at index 0, which
  // is now record 99. The check of the screen's first row covers the browse's side of the move.
  top.src->records.insert(top.src->records.begin(), fake::Record{99, "R99"});
  top.browse->GoTop();
  EXPECT_EQ(top.recno(), 99);
  EXPECT_EQ(top.screen().front(), 99);

  Browse b(100);
  b.browse->repaint();
  b.browse->Refresh();
  b.browse->UpStable();
  b.browse->setFocus();
  b.browse->horizontalScrollBar()->setValue(10);
  b.key(Qt::Key_Right);
  b.click(b.rowPoint(1));  // the current row
  b.browse->setHeaderAction(0, [] {});
  b.click(b.rowPoint(0));
  EXPECT_EQ(b.changes, 0) << "repaint, re-synchronise, focus, sideways scroll, clicks on the "
                             "current row and on a header are no moves";
}

TEST(TWBrowse, ClickAndWheelMoveTheCurrentRecord) {
  Browse b(100);
  b.click(b.rowPoint(4));
  EXPECT_EQ(b.recno(), 4);
  EXPECT_EQ(b.browse->rowPos(), 4);
  EXPECT_EQ(b.changes, 1);
  b.wheel(-2);
  EXPECT_EQ(b.recno(), 6);
  b.wheel(1);
  EXPECT_EQ(b.recno(), 5);
  // One change from the click, two from the first wheel turn and one from the second.
  EXPECT_EQ(b.changes, 4) << "one move per wheel notch";

  Browse short_(5);
  // Five records fill rows 1 to 5, so row 8 is blank space inside the widget.
  short_.click(short_.rowPoint(8));
  EXPECT_EQ(short_.recno(), 1) << "a click below the last row does nothing";
  EXPECT_EQ(short_.changes, 0);
}

TEST(TWBrowse, DoubleClickIsPassedOnOnlyOnTheCurrentRowOfANonEmptyList) {
  Browse b(5);
  int dbl = 0, header = 0;
  // The comma expression counts the call first and then returns true.
  b.browse->setDblClick([&] { return ++dbl, true; });
  b.browse->setHeaderAction(1, [&] { ++header; });
  b.doubleClick(b.rowPoint(3));
  EXPECT_EQ(dbl, 1) << "its first click made row 3 current";
  EXPECT_EQ(b.recno(), 3);
  b.doubleClick(b.rowPoint(7));
  EXPECT_EQ(dbl, 1) << "below the last row";
  // The point lies ten pixels inside the second column, whose header has the action. The
  // double-click event that follows the first click must run neither callback.
  b.doubleClick(b.rowPoint(0, b.browse->columnLeft(1) + 10));
  EXPECT_EQ(dbl, 1) << "on a header";
  EXPECT_EQ(header, 1) << "the header's action runs once, through the first click";

  Browse empty(0);
  int emptyDbl = 0;
  empty.browse->setDblClick([&] { return ++emptyDbl, true; });
  empty.doubleClick(empty.rowPoint(1));
  EXPECT_EQ(emptyDbl, 0);
  EXPECT_TRUE(empty.screen().empty());
}

TEST(TWBrowse, HeaderClickRunsItsColumnsActionAndKeepsTheRecord) {
  Browse b(100);
  b.key(Qt::Key_Down, {}, 14);  // record 15 on row 10
  std::vector<int> ran;
  b.browse->setHeaderAction(0, [&] { ran.push_back(0); });
  b.browse->setHeaderAction(1, [&] {
    ran.push_back(1);
    std::reverse(b.src->records.begin(), b.src->records.end());  // a new order
    // The source's index means another record once the order is reversed, so record 15 is looked
    // up again before Refresh, which keeps the current record on its row.
    b.src->at(15);
    b.browse->Refresh();
  });
  // There are only columns 0 and 1, so the left of column 2 is the right edge of the last one.
  const int lastRight = b.browse->columnLeft(2);
  b.click(b.rowPoint(0, 0));
  b.click(b.rowPoint(0, b.browse->columnLeft(1) + 5));
  b.click(b.rowPoint(0, lastRight + 20));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 1}))
      << "the leftmost pixel is the first column's; right of the last header is the last's";
  EXPECT_EQ(b.recno(), 15);
  EXPECT_EQ(b.browse->rowPos(), 10);
  // The second column's action ran twice, so the list was reversed and then reversed back. Record
  // 15 on row 10 therefore has records 6 to 14 above it, as before the clicks.
  EXPECT_EQ(b.screen(), span(6, 15)) << "the reversed order around the same record";
}

TEST(TWBrowse, DraggingAColumnBorderWithinOnePixelChangesItsWidth) {
  for (int offset : {-2, -1, 0, 1, 2}) {
    Browse b(100);
    const int w = b.browse->columnWidth(0);
    // Column 0 ends at pixel w - 1. For a width of 80 the border is pixel 79, and presses from 78
    // to 80 take hold of it; 77 and 81 are clicks on the row.
    const QPoint at = b.rowPoint(5, w - 1 + offset);
    b.mouse(QEvent::MouseButtonPress, at);
    b.mouse(QEvent::MouseMove, at + QPoint(30, 0));
    b.mouse(QEvent::MouseButtonRelease, at + QPoint(30, 0), Qt::NoButton);
    const bool onLine = offset >= -1 && offset <= 1;
    // The width grows by the distance dragged, 30, wherever within the border the press fell.
    EXPECT_EQ(b.browse->columnWidth(0), onLine ? w + 30 : w) << "offset " << offset;
    EXPECT_EQ(b.recno(), onLine ? 1 : 5) << "offset " << offset << ": else a click on row 5";
  }
}

TEST(TWBrowse, ScrollBarsMoveTheRecordOrTheColumns) {
  // With 101 records the middle is a whole one: half of 100 steps is index 50, which is record 51.
  Browse b(101);
  QScrollBar* v = b.browse->verticalScrollBar();
  EXPECT_EQ(v->value(), v->minimum());
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(b.recno(), 2);
  v->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(b.recno(), 12);
  v->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(b.recno(), 101);
  EXPECT_EQ(v->value(), v->maximum());
  v->setSliderDown(true);
  v->setSliderPosition((v->maximum() + v->minimum()) / 2);
  EXPECT_EQ(b.recno(), 101) << "the thumb moves the list only when let go";
  v->setSliderDown(false);
  EXPECT_EQ(b.recno(), 51);
  // One change each for the single step, the page step, the jump to the maximum and the release of
  // the thumb; holding and moving it adds none.
  EXPECT_EQ(b.changes, 4);

  Browse narrow(100, 120);
  QScrollBar* h = narrow.browse->horizontalScrollBar();
  // Right can scroll only if the columns are wider than the window, so this is settled before the
  // key is sent.
  ASSERT_GT(h->maximum(), 0);
  narrow.key(Qt::Key_Right);
  EXPECT_GT(h->value(), 0);
  EXPECT_EQ(narrow.recno(), 1);
  EXPECT_EQ(narrow.changes, 0);
}

// The regions a widget was asked to paint.
struct PaintLog : QObject {
  QRegion painted;
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      // Regions add up until the test clears them, since one key may lead to several paints.
      painted += static_cast<QPaintEvent*>(e)->region();
      ++paints;
    }
    // False lets the event go on, so the widget still paints itself.
    return false;
  }
};

TEST(TWBrowse, AMovePaintsOnlyTheRowsItChangesAndNoScrollBarThatStays) {
  Browse b(1000000);  // a row's move leaves the thumb where it is
  PaintLog rows, bar;
  b.browse->installEventFilter(&rows);
  b.browse->verticalScrollBar()->installEventFilter(&bar);
  const int h = b.browse->rowHeight();
  // The fixture's key method repaints the whole browse, which would hide what the move itself
  // painted. This one sends the bare key and then lets the pending paints run.
  const auto send = [&](int key) {
    rows.painted = QRegion();
    bar.paints = 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(b.browse.get(), &press);
    QApplication::processEvents();
  };
  // What the screen shows after the partial paints must be what a whole
  // paint draws.
  const auto showsWhatAWholePaintDraws = [&] {
    // The window's pixels hold what the partial paints left, while grab below draws the widget
    // afresh. Both are brought to one format and size, so that only the drawing can make them
    // differ.
    const QImage shown = b.browse->screen()
                             ->grabWindow(b.browse->winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage whole = b.browse->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown.copy(0, 0, whole.width(), whole.height()) == whole;
  };
  const auto dataRows = [&](int first, int last) {  // from 1, as on screen
    // The header takes the first h pixels, so data row n starts at n * h: with h = 20, rows 1 to 2
    // run from y = 20 to 59. The tests read the vertical extent, so one pixel of width will do.
    return QRect(0, first * h, 1, (last - first + 1) * h);
  };

  send(Qt::Key_Down);
  EXPECT_EQ(rows.painted.boundingRect().top(), dataRows(1, 2).top());
  EXPECT_EQ(rows.painted.boundingRect().bottom(), dataRows(1, 2).bottom())
      << "only the row left and the row reached";
  EXPECT_EQ(bar.paints, 0) << "the thumb did not move";

  // The first Down reached row 2; eight more bring the highlight to row 10 without scrolling.
  for (int i = 2; i < Browse::kRows; ++i) send(Qt::Key_Down);
  const std::vector<long> before = b.screen();
  send(Qt::Key_Down);  // from the last row: the list moves up by one
  const std::vector<long> after = b.screen();
  EXPECT_EQ(std::vector<long>(after.begin(), after.end() - 1),
            std::vector<long>(before.begin() + 1, before.end()));
  // Only the top of this rectangle is used. Painting may start at row 9, where the record just
  // left has moved and loses its highlight, and goes on to the new record on row 10.
  EXPECT_GE(rows.painted.boundingRect().top(), dataRows(Browse::kRows - 1, 1).top())
      << "the rows that only moved up were scrolled, not painted";
  EXPECT_EQ(bar.paints, 0);
  EXPECT_TRUE(showsWhatAWholePaintDraws());

  send(Qt::Key_PageDown);
  EXPECT_TRUE(rows.painted.contains(dataRows(1, Browse::kRows))) << "a new screen";
  EXPECT_EQ(bar.paints, 0) << "ten rows further on a million the thumb stays";
  EXPECT_TRUE(showsWhatAWholePaintDraws());
  send(Qt::Key_Up);
  EXPECT_TRUE(showsWhatAWholePaintDraws());
  // Sets the position directly, behind the browse's back, so the next key starts from the middle
  // of the list and the thumb has a long way to go.
  b.src->pos = b.src->records.size() / 2;
  send(Qt::Key_PageDown);
  EXPECT_GT(bar.paints, 0) << "the thumb moved to the middle";
}

TEST(TWBrowse, AScreenCostsTheRowsOnItWhateverTheListsLength) {
  std::vector<std::vector<long>> costs;
  for (long count : {60L, 1000000L}) {
    Browse b(count);
    // Moves of the cursor for the action and the paint that follows it.
    auto measure = [&](auto action) {
      // Only moves asked of the source are counted, not the fake's own scans for visible records,
      // which do grow with the list.
      b.src->steps = b.src->jumps = 0;
      action();
      b.browse->repaint();
      return b.src->steps + b.src->jumps;
    };
    // Braces evaluate their elements in order, so each action starts where the one before it
    // ended: Page Down from the top, End, back to the first record, then the two re-synchronising
    // calls there. The empty action measures a paint alone.
    costs.push_back({measure([] {}), measure([&] { b.key(Qt::Key_PageDown); }),
                     measure([&] { b.key(Qt::Key_End); }),
                     measure([&] { b.key(Qt::Key_PageUp, Qt::ControlModifier); }),
                     measure([&] { b.browse->UpStable(); }),
                     measure([&] { b.browse->Refresh(); })});
    // Six screenfuls, 60 moves, is the ceiling for each action; stepping through the longer list
    // would take a million.
    for (long cost : costs.back()) EXPECT_LE(cost, 6 * Browse::kRows) << count;
  }
  EXPECT_EQ(costs[0], costs[1]) << "paint, Page Down, End, Ctrl+Page Up, UpStable, Refresh";

  // Past the last record a work area must find its way back from the end of
  // the table; a browse standing at the bottom does not step there to paint.
  Browse b(5);  // shorter than the screen: rows stay empty below the last
  b.key(Qt::Key_End);
  // Cleared after End, so that only the paints and the Page Down against the last record are
  // judged. Rows 6 to 10 are blank, and filling them must not ask for a record after the fifth.
  b.src->pastEnd = 0;
  b.browse->repaint();
  b.key(Qt::Key_PageDown);
  EXPECT_EQ(b.src->pastEnd, 0);
}
