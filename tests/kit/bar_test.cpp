// The button bar and its bitmap buttons: placement by the kit's rule, the
// two-line tooltips, what counts as a click, no re-entry of a running action,
// and the docking menu.

#include "kit/bar.h"

#include <QEventLoop>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "kit/btnbmp.h"
#include "kit/mdiframe.h"
#include "kit_app.h"

namespace {

struct BarFrame {
  std::unique_ptr<kit::TMdiFrame> frame;
  kit::TBar* bar;
  std::vector<kit::TBtnBmp*> buttons;
  std::vector<int> clicks;

  // Each bitmaps and tips array holds three entries, so groupStarts may name at most three
  // buttons. Its length sets how many are made, and a true entry starts a new group at that
  // button.
  explicit BarFrame(std::vector<bool> groupStarts = {false, false}) {
    frame = std::make_unique<kit::TMdiFrame>("Bar under test", nullptr);
    bar = new kit::TBar(frame.get(), 45, 45, true);
    const char* bitmaps[] = {"OWN", "PV", "own"};
    const char* tips[] = {"Browse con un solo archivo\r\nSingle file browse",
                          "Maestro /Detalle con Scopes\r\nMaster / Detail with Scopes", "third"};
    // The counters are sized before a button exists because each action indexes clicks by its own
    // position. The actions also capture this, so a BarFrame has to stay where it was built.
    clicks.assign(groupStarts.size(), 0);
    for (size_t i = 0; i < groupStarts.size(); ++i) {
      buttons.push_back(kit::TBtnBmp::NewBar(
          bar, bitmaps[i], tips[i], [this, i](kit::TBtnBmp*) { ++clicks[i]; }, groupStarts[i]));
    }
    frame->resize(500, 300);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
};

// Buttons start at 11 and follow each other every 45 pixels, and a group start adds 8 before its
// button. With {true, false, true} that gives 11 + 8 = 19, then 19 + 45 = 64, then 64 + 45 + 8 =
// 117.
TEST(Bar, ButtonsArePlacedByTheRuleForATopBar) {
  struct Case {
    std::vector<bool> groupStarts;
    std::vector<int> lefts;
  } cases[] = {
      {{false, false}, {11, 56}},
      {{false, true}, {11, 64}},
      {{true, false, true}, {19, 64, 117}},
  };
  for (const Case& c : cases) {
    BarFrame f(c.groupStarts);
    for (size_t i = 0; i < c.lefts.size(); ++i) {
      EXPECT_EQ(f.buttons[i]->geometry(), QRect(c.lefts[i], 3, 44, 40)) << "button " << i;
    }
    EXPECT_EQ(f.bar->geometry().top(), 0);
    EXPECT_GE(f.bar->height(), 3 + 40);
  }
}

TEST(Bar, TooltipShowsBothLinesExactly) {
  BarFrame f;
  kit::TBtnBmp* pv = f.buttons[1];
  // The button keeps the text with its CR LF, while the tooltip shown below has a bare LF between
  // the lines.
  EXPECT_EQ(pv->tooltip(), "Maestro /Detalle con Scopes\r\nMaster / Detail with Scopes");
  // The pointer comes to rest on the button; the tooltip follows after the
  // platform's hover delay.
  QTest::mouseMove(pv, QPoint(2, 2));
  QTest::mouseMove(pv, pv->rect().center());
  KIT_EXPECT_EVENTUALLY(
      QToolTip::text() == QString("Maestro /Detalle con Scopes\nMaster / Detail with Scopes"),
      3000);
  // The tooltip is shared by the whole application, so it is taken down before the next test.
  QToolTip::hideText();
}

TEST(Bar, ClickIsPressAndReleaseOverTheSameButton) {
  BarFrame f;
  kit::TBtnBmp* own = f.buttons[0];
  QTest::mouseClick(own, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(f.clicks, (std::vector<int>{1, 0}));

  // Pressed, then released away from it: nothing runs.
  QTest::mousePress(own, Qt::LeftButton, {}, QPoint(5, 5));
  // Button 0 starts at 11, so x = 60 within it is 71 on the bar, which lies over button 1 (56 to
  // 99). The release must therefore count for neither button.
  QTest::mouseMove(own, QPoint(60, 5));
  QTest::mouseRelease(own, Qt::LeftButton, {}, QPoint(60, 5));
  EXPECT_EQ(f.clicks, (std::vector<int>{1, 0}));

  QTest::mouseClick(own, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(f.clicks, (std::vector<int>{1, 0}));
  // A right click may have opened the docking menu, and a popup left open would take the input of
  // later tests.
  if (QMenu* m = f.bar->dockMenu()) m->close();
}

TEST(Bar, RunningActionIsNotStartedAgain) {
  auto frame = std::make_unique<kit::TMdiFrame>("Bar under test", nullptr);
  auto* bar = new kit::TBar(frame.get(), 45, 45, true);
  int started = 0;
  // Declared before NewBar and captured by reference, because the action compares itself with a
  // pointer that is assigned only after the lambda exists.
  kit::TBtnBmp* button = nullptr;
  button = kit::TBtnBmp::NewBar(bar, "OWN", "tip", [&](kit::TBtnBmp* self) {
    EXPECT_EQ(self, button);
    ++started;
    // A nested loop, as a modal dialog runs, during which the user clicks again.
    QEventLoop loop;
    // The timer fires only once loop.exec() runs, so the second click arrives while the first
    // action is still on the stack.
    QTimer::singleShot(0, [&] {
      QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
      loop.quit();
    });
    loop.exec();
  });
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(started, 1);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(started, 2) << "the action may start again once it has returned";
}

TEST(Bar, RightClickOpensTheDockingMenuWhichDocksTheBarAgain) {
  BarFrame f;
  QTest::mouseClick(f.bar, Qt::RightButton, {}, QPoint(200, 10));
  QMenu* menu = f.bar->dockMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  EXPECT_EQ(texts, QStringList({"Top", "Left", "Right", "Bottom"}));

  // Index 1 is "Left" by the order of texts checked just above.
  QAction* left = menu->actions()[1];
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(left).center());
  EXPECT_EQ(f.bar->dock(), kit::TBar::Dock::Left);
  QWidget* client = f.frame->centralWidget();
  EXPECT_EQ(f.bar->geometry(), QRect(0, 0, f.bar->thickness(), client->height()));
  // Docked left, the rule runs downwards: the 3 becomes the left edge and 11 and 56 become the
  // tops, while a button keeps its 44 by 40 size.
  EXPECT_EQ(f.buttons[0]->geometry(), QRect(3, 11, 44, 40));
  EXPECT_EQ(f.buttons[1]->geometry(), QRect(3, 56, 44, 40));
  EXPECT_EQ(f.frame->mdiArea()->geometry().left(), f.bar->thickness());
}

}  // namespace
