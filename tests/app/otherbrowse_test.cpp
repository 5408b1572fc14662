// The journal master/detail window on the demo journal plus a few entries of
// type "Z" at the end of the order: what it shows, when the upper list scopes
// the lower one, the splitter, the focus, and opening and closing.

#include <QFontMetrics>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>

#include "browtable_fixture.h"
#include "kit/splitter.h"

namespace {

// Z 5 has no lines; Z 1000 and Z 9999 show "***"; the amounts sit at the
// pictures' asterisk boundaries; account 9999-... is not in the catalog and
// 8888-... only serves the deletion test.
const char* const kFixture = R"sql(
INSERT INTO :"dd"."ENEPOL" ("TIPOPOLI2", "NUMPOLI2", "FECHA", "CONCEPTO", "TOTAL") VALUES
  ('Z  ', 5, NULL, rpad('Sin partidas', 40), 999999999.99),
  ('Z  ', 1000, '2008-05-20', rpad('Mil', 40), 1000000000.00),
  ('Z  ', 9999, '2008-05-21', rpad('Nueve mil', 40), -99999999.99);
INSERT INTO :"dd"."POLENE" ("TIPOPOLI", "NUMPOLI", "NUMCTA", "NUMSUBCTA", "NUMSSUBCTA",
                            "NUMAUXIL", "DEBE", "HABER") VALUES
  ('Z  ', 1000, '9999', '9999', '9999', '9999', -100000000.00, 999999999.99),
  ('Z  ', 1000, '1101', '0003', '0001', '0000', -99999999.99, 1000000000.00),
  ('Z  ', 9999, '1101', '0003', '0001', '0000', 1234.5, 0),
  ('Z  ', 9999, '8888', '0000', '0000', '0000', 0, 1234.5);
INSERT INTO :"dd"."CATCUE" ("CUENTA", "SUBCUENTA", "SSUBCUENTA", "AUXILIAR", "DESCRIPCIO")
  VALUES ('8888', '0000', '0000', '0000', rpad('CUENTA DE PRUEBA', 30));
)sql";

::testing::Environment* const env =
    ::testing::AddGlobalTestEnvironment(new browtest::Environment("otherbrowse_t", kFixture));

std::string schema() {
  return "\"" + browtest::Environment::schema() + "\"";
}

// ENEPOL in the order POLIZA.
std::vector<long> entries() {
  // Computed in SQL, apart from the browse under test, so it can serve as the expected order. The
  // number goes into the key four wide, so 5 sorts before 1000 and 9999, and the three Z entries
  // come last.
  std::vector<long> out;
  for (const auto& row : testdb::query("SELECT _recno FROM " + schema() +
                                       ".\"ENEPOL\" WHERE NOT _deleted ORDER BY \"TIPOPOLI2\" "
                                       "|| " +
                                       schema() + ".xb_str(\"NUMPOLI2\", 4, 0), _recno"))
    out.push_back(std::stol(*row[0]));
  return out;
}

// The lines of an entry, in record-number order (their POLIZA keys are equal).
std::vector<long> linesOf(long entry) {
  // An entry is tied to its lines by type and number, so the join needs both. The result can be
  // empty, as for Z 5.
  std::vector<long> out;
  for (const auto& row :
       testdb::query("SELECT p._recno FROM " + schema() + ".\"POLENE\" p JOIN " + schema() +
                         ".\"ENEPOL\" e ON p.\"TIPOPOLI\" = e.\"TIPOPOLI2\" AND p.\"NUMPOLI\" = "
                         "e.\"NUMPOLI2\" WHERE e._recno = $1 AND NOT p._deleted ORDER BY p._recno",
                     {std::to_string(entry)}))
    out.push_back(std::stol(*row[0]));
  return out;
}

long entry() {
  return rdd::WITH(cEnePol, [] { return rdd::RECNO(); });
}
long line() {
  return rdd::WITH(cPolEne, [] { return rdd::RECNO(); });
}

// Runs the list's row builder on the record its work area stands on, not on a drawn row. A value
// that is not text comes out as "?" and fails the comparison.
std::vector<std::string> cells(kit::TWBrowse* b) {
  std::vector<std::string> out;
  for (const rt::Value& v : b->rowBuilder()()) out.push_back(v.isString() ? v.str() : "?");
  return out;
}

class MasterDetailTest : public browtest::CatalogTest {
 protected:
  void TearDown() override {
    browtest::CatalogTest::TearDown();
    EXPECT_EQ(oWndMD, nullptr);
  }

  void open() {
    ASSERT_TRUE(OtherBrowse());
    ASSERT_NE(oWndMD, nullptr);
    QTest::qWait(1);
    // The kit's widgets carry no meta-object of their own: found by type.
    std::vector<kit::TWBrowse*> lists;
    // Children come in the order they were created, so the first list found is the upper one and
    // the second the lower.
    for (QObject* o : oWndMD->clientArea()->children()) {
      if (auto* b = dynamic_cast<kit::TWBrowse*>(o)) lists.push_back(b);
      if (auto* s = dynamic_cast<kit::TSplitter*>(o)) split = s;
    }
    ASSERT_EQ(lists.size(), 2u);
    upper = lists[0];
    lower = lists[1];
    ASSERT_NE(split, nullptr);
  }
  void press(kit::TWBrowse* b, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(b, Qt::Key(k), mods);
    // Painted at once, so that what the tests read next, such as screenRecords(), already reflects
    // the key.
    b->repaint();
  }
  QPoint rowPoint(kit::TWBrowse* b, int row) {
    // Row 0 is the header and data rows start at 1; the point lies halfway down the row. With a
    // row height of 20, row 2 gives y = 2 * 20 + 10 = 50.
    return QPoint(10, row * b->rowHeight() + b->rowHeight() / 2);
  }
  // Moves the lower list off its first line, so that a row-change callback,
  // which brings it back there, shows.
  void arm() {
    // Needs an entry with at least two lines: with a single one, Down could not leave the first.
    ASSERT_GE(linesOf(entry()).size(), 2u) << "entry " << entry();
    press(lower, Qt::Key_Down);
    ASSERT_NE(line(), linesOf(entry()).front());
  }
  // Whether the callback ran since arm(): the lower list stands on the first
  // line of the entry now current, on its first row, and lists its lines.
  bool callbackRan() {
    // The current entry must have lines, as front() is taken from them. Wrong rows on the screen
    // count as a test failure and not as "did not run", hence the EXPECT followed by true.
    const std::vector<long> lines = linesOf(entry());
    if (line() != lines.front() || lower->rowPos() != 1) return false;
    EXPECT_EQ(lower->screenRecords(), lines) << "scoped to entry " << entry();
    return true;
  }
  // Puts the upper list on the entry at `index` of the order, by keys, with
  // no edge flagged.
  void goToEntry(size_t index) {
    // Home can leave the top edge flagged. Going Down and Up again returns to the first entry
    // without the flag, so that after goToEntry(0) an Up still runs the callback.
    press(upper, Qt::Key_Home);
    press(upper, Qt::Key_Down);
    press(upper, Qt::Key_Up);
    for (size_t i = 0; i < index; ++i) press(upper, Qt::Key_Down);
    ASSERT_EQ(entry(), entries()[index]);
  }

  // These three belong to the window and are valid only while it lives; open() looks them up
  // again.
  kit::TWBrowse* upper = nullptr;
  kit::TWBrowse* lower = nullptr;
  kit::TSplitter* split = nullptr;
};

TEST_F(MasterDetailTest, BuildsTheWindowWithTwoListsAndTheSplitterLaidOverTheClientArea) {
  const long entryBefore = entry(), lineBefore = line();
  open();
  EXPECT_EQ(oWndMD->caption(), "Maestro / Detalle - Master / Detail");
  EXPECT_EQ(oWnd->mdiArea()->activeSubWindow(), oWndMD);
  const QObjectList order = oWndMD->clientArea()->children();
  // Siblings are stacked in child order, so the splitter, being last, lies above both lists.
  ASSERT_EQ(order.size(), 3);
  EXPECT_EQ(order[0], upper);
  EXPECT_EQ(order[1], lower);
  EXPECT_EQ(order[2], split);

  const QWidget* area = oWndMD->clientArea();
  const int w = area->width(), h = area->height();
  // The heights add up to the client area: 100 for the upper list, 5 for the splitter and the
  // remaining h - 105 for the lower one. With h = 300 that is 195.
  EXPECT_EQ(upper->geometry(), QRect(0, 0, w, 100));
  EXPECT_EQ(split->geometry(), QRect(0, 100, w, 5));
  EXPECT_EQ(lower->geometry(), QRect(0, 105, w, h - 105));
  EXPECT_EQ(upper->font(), oWndMD->font());

  using A = kit::TWBrowse::Align;
  const std::vector<std::pair<kit::TWBrowse*, std::vector<std::pair<std::string, A>>>> columns = {
      {upper,
       {{"Num.", A::Right},
        {"Tipo", A::Left},
        {"Fecha", A::Left},
        {"Concepto", A::Left},
        {"Total", A::Right}}},
      {lower,
       {{"Cuenta", A::Left}, {"Descripcion", A::Left}, {"Debe", A::Right}, {"Haber", A::Right}}}};
  for (const auto& [list, expected] : columns) {
    ASSERT_EQ(list->columnCount(), int(expected.size()));
    for (size_t c = 0; c < expected.size(); ++c) {
      EXPECT_EQ(list->header(int(c)), expected[c].first);
      EXPECT_EQ(list->alignment(int(c)), expected[c].second) << expected[c].first;
    }
  }
  const QFontMetrics fm(upper->font());
  EXPECT_EQ(upper->columnWidth(0), fm.horizontalAdvance("BBBBB")) << "\"Num.\" and one more";

  // Opening moves nothing and scopes nothing: the first rows show where the
  // work areas stand, the start-up entry and its first line.
  EXPECT_EQ(entry(), entryBefore);
  EXPECT_EQ(line(), lineBefore);
  EXPECT_EQ(upper->screenRecords().front(), entryBefore);
  EXPECT_EQ(lower->screenRecords(), linesOf(entryBefore));
  EXPECT_TRUE(upper->hasFocus());

  // A second call, after the catalog window took the focus, only activates
  // the window.
  QTest::keyClick(upper, Qt::Key_Tab);
  // The lower list is put on its second row first, so that a call that built or scoped the window
  // anew would show in the checks below.
  press(lower, Qt::Key_Down);
  const long moved = line();
  BrowTable();
  ASSERT_FALSE(lower->hasFocus());
  EXPECT_TRUE(OtherBrowse());
  EXPECT_EQ(oWnd->childWindows().size(), 2u);
  EXPECT_EQ(oWnd->mdiArea()->activeSubWindow(), oWndMD);
  EXPECT_EQ(line(), moved);
  EXPECT_EQ(lower->rowPos(), 2);
  EXPECT_TRUE(lower->hasFocus()) << "the list that had the focus";
}

TEST_F(MasterDetailTest, CellsGoThroughTheirPicturesAndTheRelation) {
  open();
  const std::vector<long> order = entries();
  const size_t z5 = order.size() - 3;
  goToEntry(z5);
  // 5 fits the three-column number picture, the null date shows as blanks between slashes, and
  // 999,999,999.99 fills the 14 columns of the amount picture exactly.
  EXPECT_EQ(cells(upper),
            (std::vector<std::string>{"  5", "Z  ", "  /  /  ",
                                      "Sin partidas" + std::string(28, ' '), "999,999,999.99"}));
  EXPECT_TRUE(lower->screenRecords().empty()) << "an entry without lines shows none";

  press(upper, Qt::Key_Down);
  // 1000 needs four digits where the picture has three, and 1,000,000,000.00 needs 16 columns
  // where there are 14, so both turn into asterisks.
  EXPECT_EQ(cells(upper),
            (std::vector<std::string>{"***", "Z  ", "05/20/08", "Mil" + std::string(37, ' '),
                                      "***********.**"}));
  // The scope goes by the entry's number and not by its cell, so the lines are found although the
  // cell shows asterisks.
  EXPECT_EQ(lower->screenRecords(), linesOf(entry())) << "1000 still scopes its lines";
  // The minus sign takes a column: -100,000,000.00 would be 15 wide and turns into asterisks,
  // while -99,999,999.99 on the next line is 14 and just fits.
  EXPECT_EQ(cells(lower), (std::vector<std::string>{"9999-9999-9999-9999", std::string(30, ' '),
                                                    "***********.**", "999,999,999.99"}))
      << "an account missing from the catalog has a blank description";
  press(lower, Qt::Key_Down);
  EXPECT_EQ(cells(lower),
            (std::vector<std::string>{"1101-0003-0001-0000",
                                      "BANCO NACIONAL CTA. 4471" + std::string(6, ' '),
                                      "-99,999,999.99", "***********.**"}));

  press(upper, Qt::Key_Down);
  EXPECT_EQ(cells(upper)[0], "***");
  EXPECT_EQ(cells(upper)[4], "-99,999,999.99");
  EXPECT_EQ(lower->screenRecords(), linesOf(entry())) << "9999 still scopes its lines";
  EXPECT_EQ(cells(lower)[2], "      1,234.50");
}

TEST_F(MasterDetailTest, AnAccountDeletedThroughTheCatalogLeavesTheDescriptionsAtTheNextRepaint) {
  open();
  goToEntry(entries().size() - 1);  // Z 9999
  press(lower, Qt::Key_Down);
  ASSERT_EQ(cells(lower)[1], "CUENTA DE PRUEBA" + std::string(14, ' '));
  BrowTable();
  rdd::WITH(cCatCue, [] {
    ASSERT_TRUE(rdd::DBSEEK(rt::Value(std::string("8888000000000000"))));
    ASSERT_TRUE(rdd::RLOCK());
    ASSERT_TRUE(rdd::DBDELETE());
    rdd::DBUNLOCK();
  });
  dynamic_cast<kit::TWBrowse*>(oWndBrw->client())->Refresh();
  lower->Refresh();
  lower->repaint();
  // The deleted account is no longer found, so its description is 30 blanks, the same as for an
  // account that never was in the catalog.
  EXPECT_EQ(cells(lower)[1], std::string(30, ' '));
}

TEST_F(MasterDetailTest, EveryCommandThatMovesTheUpperListRunsTheCallbackOnce) {
  open();
  const std::vector<long> order = entries();
  // Page Up and Page Down set the limits: start - page must not fall below 0, where size_t would
  // wrap, and start + page must not pass the last entry.
  const size_t start = 8;
  const int page = upper->rowCount();
  ASSERT_GT(page, 1);
  const auto wheel = [this](int delta) {
    const QPointF at(rowPoint(upper, 1));
    // A delta of 120 is one notch of the wheel, expected here to move one row; a negative delta
    // goes down.
    QWheelEvent e(at, upper->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(upper, &e);
    upper->repaint();
  };
  const auto scrollArrow = [this](bool down) {
    QScrollBar* bar = upper->verticalScrollBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      QPoint(bar->width() / 2, down ? bar->height() - 3 : 3));
    upper->repaint();
  };
  struct Case {
    const char* name;
    std::function<void()> command;
    // The entry it reaches, from the start's index and screen row.
    std::function<size_t(size_t, int)> reaches;
  };
  const size_t last = order.size() - 1;
  const std::vector<Case> cases = {
      {"Down", [&] { press(upper, Qt::Key_Down); }, [](size_t s, int) { return s + 1; }},
      {"Up", [&] { press(upper, Qt::Key_Up); }, [](size_t s, int) { return s - 1; }},
      {"Page Down", [&] { press(upper, Qt::Key_PageDown); },
       [&](size_t s, int) { return s + page; }},
      {"Page Up", [&] { press(upper, Qt::Key_PageUp); }, [&](size_t s, int) { return s - page; }},
      {"Home", [&] { press(upper, Qt::Key_Home); }, [](size_t, int) { return size_t(0); }},
      {"End", [&] { press(upper, Qt::Key_End); }, [&](size_t, int) { return last; }},
      {"Ctrl+Page Up", [&] { press(upper, Qt::Key_PageUp, Qt::ControlModifier); },
       [](size_t, int) { return size_t(0); }},
      {"Ctrl+Page Down", [&] { press(upper, Qt::Key_PageDown, Qt::ControlModifier); },
       [&](size_t, int) { return last; }},
      {"wheel down", [&] { wheel(-120); }, [](size_t s, int) { return s + 1; }},
      {"wheel up", [&] { wheel(120); }, [](size_t s, int) { return s - 1; }},
      {"scroll bar arrow down", [&] { scrollArrow(true); }, [](size_t s, int) { return s + 1; }},
      {"scroll bar arrow up", [&] { scrollArrow(false); }, [](size_t s, int) { return s - 1; }},
      {"click on the first row",
       [&] {
         // Row 1 shows the entry row - 1 places before the current one: from index 8 on row 4 the
         // click reaches 8 - 3 = 5.
         QTest::mouseClick(upper, Qt::LeftButton, {}, rowPoint(upper, 1));
         upper->repaint();
       },
       [](size_t s, int row) { return s - (row - 1); }},
  };
  for (const Case& c : cases) {
    goToEntry(start);
    const int row = upper->rowPos();
    ASSERT_GT(row, 1);
    // Must follow goToEntry, whose own moves run the callback and bring the lower list back to its
    // first line.
    arm();
    c.command();
    EXPECT_EQ(entry(), order[c.reaches(start, row)]) << c.name;
    EXPECT_TRUE(callbackRan()) << c.name;
  }
}

TEST_F(MasterDetailTest, AtEitherEdgeTheFirstCommandRunsTheCallbackAndLaterOnesNothing) {
  open();
  const std::vector<long> order = entries();
  goToEntry(0);
  arm();
  // Up cannot move from here, yet it still runs the callback and leaves the edge flagged; the flag
  // is what silences the keys below.
  press(upper, Qt::Key_Up);
  EXPECT_EQ(entry(), order.front());
  EXPECT_TRUE(callbackRan()) << "the first Up at the first entry";
  for (int k : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Home}) {
    arm();
    press(upper, k);
    EXPECT_FALSE(callbackRan()) << "flagged at the top: key " << k;
  }

  // goToEntry clears the flag, so this shows that Page Up at the first entry is silent even
  // unflagged, unlike Up.
  goToEntry(0);
  arm();
  press(upper, Qt::Key_PageUp);
  EXPECT_FALSE(callbackRan()) << "Page Up at the first entry runs nothing";

  // Reaching the last entry by a plain Down from the one before leaves the bottom edge unflagged,
  // so the Down after it is the first to hit the edge.
  goToEntry(order.size() - 2);
  press(upper, Qt::Key_Down);
  arm();
  press(upper, Qt::Key_Down);
  EXPECT_EQ(entry(), order.back());
  EXPECT_TRUE(callbackRan()) << "the first Down at the last entry";
  for (int k : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}) {
    arm();
    press(upper, k);
    EXPECT_FALSE(callbackRan()) << "flagged at the bottom: key " << k;
  }
}

TEST_F(MasterDetailTest, ClicksOnTheCurrentRowOrAHeaderAndOtherEventsRunNoCallback) {
  open();
  goToEntry(3);
  const long current = entry();
  const QPoint here = rowPoint(upper, upper->rowPos());
  const std::vector<std::pair<const char*, std::function<void()>>> clicks = {
      {"click on the current row", [&] { QTest::mouseClick(upper, Qt::LeftButton, {}, here); }},
      {"double click on it", [&] { QTest::mouseDClick(upper, Qt::LeftButton, {}, here); }},
      {"click on a header",
       [&] { QTest::mouseClick(upper, Qt::LeftButton, {}, rowPoint(upper, 0)); }},
      {"click on a lower header",
       [&] { QTest::mouseClick(lower, Qt::LeftButton, {}, rowPoint(lower, 0)); }},
      {"sideways scrolling",
       [&] {
         press(upper, Qt::Key_Right);
         press(upper, Qt::Key_Left);
       }},
      {"the focus going and coming back",
       [&] {
         QTest::keyClick(upper, Qt::Key_Tab);
         QTest::keyClick(lower, Qt::Key_Backtab);
       }},
      {"a repaint and a resize",
       [&] {
         upper->repaint();
         oWndMD->resize(oWndMD->size() + QSize(10, 10));
         QTest::qWait(1);
       }},
  };
  for (const auto& [name, click] : clicks) {
    arm();
    // arm() may move the lower list further in each round, so its line is noted afterwards. A
    // callback would take the list back to the first line and so change it.
    const long armed = line();
    click();
    upper->repaint();
    EXPECT_EQ(entry(), current) << name;
    EXPECT_EQ(line(), armed) << name;
  }
}

TEST_F(MasterDetailTest, TheSplitSurvivesDragsToBothEdgesAndResizes) {
  open();
  QWidget* area = oWndMD->clientArea();
  const auto drag = [&](int to) {
    // Two pixels below the top is the middle of the five-pixel splitter. The move aims at to + 2,
    // so keeping that grip puts the splitter's top at to.
    QPointF at = split->mapFrom(area, QPointF(20, split->y() + 2));
    QTest::mousePress(split, Qt::LeftButton, {}, at.toPoint());
    QMouseEvent move(QEvent::MouseMove, split->mapFrom(area, QPointF(20, to + 2)),
                     split->mapToGlobal(split->mapFrom(area, QPointF(20, to + 2))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(split, &move);
    // Mapped anew, because the splitter may have moved under the mouse since the press.
    QTest::mouseRelease(split, Qt::LeftButton, {}, split->mapFrom(area, QPoint(20, to + 2)));
    QTest::qWait(1);
  };
  // Both far drags aim 50 pixels outside the area and must stop at its edges, the lower one at
  // height - 5 so that the splitter stays in view.
  drag(-50);
  EXPECT_EQ(split->y(), 0);
  EXPECT_EQ(upper->height(), 0);
  EXPECT_EQ(lower->geometry(), QRect(0, 5, area->width(), area->height() - 5));
  drag(area->height() + 50);
  EXPECT_EQ(split->y(), area->height() - 5);
  EXPECT_EQ(lower->height(), 0);
  drag(150);
  EXPECT_EQ(split->y(), 150);

  // The split keeps its distance from the top: the lower list takes the added height, and all
  // three parts widen.
  oWndMD->resize(oWndMD->size() + QSize(40, 70));
  QTest::qWait(1);
  EXPECT_EQ(upper->geometry(), QRect(0, 0, area->width(), 150));
  EXPECT_EQ(split->geometry(), QRect(0, 150, area->width(), 5));
  EXPECT_EQ(lower->geometry(), QRect(0, 155, area->width(), area->height() - 155));
}

TEST_F(MasterDetailTest, FocusTabsBetweenTheListsAndEscapeInEitherCloses) {
  // One round for each list, as Escape closes the window and it has to be opened again.
  for (int which : {0, 1}) {
    open();
    EXPECT_TRUE(upper->hasFocus());
    QTest::keyClick(upper, Qt::Key_Tab);
    EXPECT_TRUE(lower->hasFocus());
    QTest::keyClick(lower, Qt::Key_Tab);
    EXPECT_TRUE(upper->hasFocus()) << "Tab never stops on the splitter";
    QTest::keyClick(upper, Qt::Key_Backtab);
    EXPECT_TRUE(lower->hasFocus());
    QTest::keyClick(which == 0 ? upper : lower, Qt::Key_Escape);
    EXPECT_EQ(oWndMD, nullptr) << "Escape in list " << which;
    // oWndMD is already null here, but the window object itself goes through a deferred deletion;
    // running it now lets childWindows() come out empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oWnd->childWindows().empty());
  }
}

TEST_F(MasterDetailTest, ClosingAndReopeningKeepsTheEntryTheLineAndTheScope) {
  open();
  goToEntry(5);
  // Off the first line, so that a reopening that went back to it would show.
  press(lower, Qt::Key_Down);
  const long e = entry(), l = line();
  ASSERT_TRUE(oWndMD->End());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(oWndMD, nullptr);
  EXPECT_EQ(entry(), e);
  EXPECT_EQ(line(), l);
  open();
  EXPECT_EQ(upper->screenRecords().front(), e);
  EXPECT_EQ(lower->screenRecords().front(), l);
  // The reopened list starts at the second line, so the first is not on the screen. Going to the
  // top and drawing again shows the entry's lines and no others only if the scope still holds.
  rdd::WITH(cPolEne, [] { rdd::DBGOTOP(); });
  lower->Refresh();
  EXPECT_EQ(lower->screenRecords(), linesOf(e)) << "the scope is the last one set";
}

}  // namespace
