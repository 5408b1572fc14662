// The frame window: its pull-down and window list, the layout of bar, MDI
// area and message bar, and End's order through the children's close checks.

#include "kit/mdiframe.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <map>
#include <memory>

#include "kit/bar.h"
#include "kit/btnbmp.h"
#include "kit/mdichild.h"
#include "kit/menu.h"
#include "kit/msgbar.h"
#include "kit_app.h"

namespace {

// Separators become a dash, so that one list comparison covers the items, their order and the
// grouping.
QStringList itemTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return texts;
}

struct Frame {
  std::unique_ptr<kit::TMdiFrame> frame;
  // These pointers do not own the children. The close check removes an entry when it consents, so
  // no pointer to an ended child stays behind.
  std::map<std::string, kit::TMdiChild*> open;
  std::vector<std::string> checks;  // close checks in the order they ran
  std::map<std::string, bool> refuse;

  Frame() {
    kit::MENUBEGIN();
    kit::MENUADDITEM("File / Archivo");
    // A MENUBEGIN right after an item opens that item's pull-down. The inner MENUEND closes it,
    // and only the outer one's result is kept as the whole menu.
    kit::MENUBEGIN();
    kit::MENUADDITEM("First & one", "ownch", [this](QAction*) { openChild("First"); });
    kit::MENUADDITEM("Second", "PVCHE", [this](QAction*) { openChild("Second"); });
    kit::MENUADDSEPARATOR();
    // The actions capture this and read frame when they are chosen, so it does not matter that
    // frame is created after the menu. The fixture must stay at one address for the same reason.
    kit::MENUADDITEM("Exit / Salir", "", [this](QAction*) { frame->End(); });
    kit::MENUEND();
    kit::TMenu* menu = kit::MENUEND();
    frame = std::make_unique<kit::TMdiFrame>("Frame under test", menu);
    auto* bar = new kit::TBar(frame.get(), 45, 45, true);
    kit::TBtnBmp::NewBar(bar, "OWN", "one\r\ntwo", [](kit::TBtnBmp*) {});
    new kit::TMsgBar(frame.get(), "(c) maker", false, true, true, true);
    frame->resize(640, 480);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }

  void openChild(const std::string& caption) {
    // Choosing an item whose child is already open brings that child forward, so each caption has
    // at most one window.
    if (open.count(caption)) return open[caption]->Activate();
    auto* child = new kit::TMdiChild(frame.get(), caption);
    child->setCloseCheck([this, caption] {
      // The caption is recorded before the answer is decided, so a refused attempt shows up in
      // checks too. A caption never put in refuse reads as false, which means consent.
      checks.push_back(caption);
      if (refuse[caption]) return false;
      open.erase(caption);
      return true;
    });
    child->resize(200, 150);
    child->Activate();
    open[caption] = child;
  }

  QMenu* pulldown() { return frame->menu()->firstPulldown(); }

  // Opens "File / Archivo" with a click on the menu bar, as a user does.
  QMenu* openPulldown() {
    QMenuBar* bar = frame->menuBar();
    QAction* file = bar->actions().first();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    // The pull-down has to be on screen before its item positions are used for clicks.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(pulldown()));
    return pulldown();
  }

  // The text must match the action's text exactly, doubled ampersand included. The click is made
  // at the item's centre in the open pull-down, so the menu's own event handling is exercised too.
  void choose(const QString& text) {
    QMenu* menu = openPulldown();
    for (QAction* a : menu->actions()) {
      if (a->text() == text) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        return;
      }
    }
    ADD_FAILURE() << "no item " << text.toStdString();
  }
};

TEST(MdiFrame, PulldownListsItsItemsThenOneEntryPerOpenChild) {
  Frame f;
  QMenu* menu = f.openPulldown();
  // Qt reads a single ampersand as a mnemonic mark, so the item given as "First & one" must carry
  // a doubled one to show it literally and claim no shortcut letter.
  EXPECT_EQ(itemTexts(menu), QStringList({"First && one", "Second", "-", "Exit / Salir"}));
  for (QAction* a : menu->actions()) {
    EXPECT_TRUE(a->shortcut().isEmpty());
    EXPECT_TRUE(QKeySequence::mnemonic(a->text()).isEmpty()) << a->text().toStdString();
  }
  EXPECT_FALSE(menu->actions()[0]->icon().isNull());
  EXPECT_TRUE(menu->actions()[3]->icon().isNull());
  menu->close();

  f.choose("First && one");
  f.choose("Second");
  menu = f.openPulldown();
  EXPECT_EQ(itemTexts(menu),
            QStringList({"First && one", "Second", "-", "Exit / Salir", "-", "First", "Second"}));
  EXPECT_TRUE(menu->actions().last()->isChecked()) << "the active child is checked";
  // Choosing an entry activates that child.
  QAction* first = menu->actions()[5];
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(first).center());
  EXPECT_EQ(f.frame->mdiArea()->activeSubWindow(), f.open["First"]);

  ASSERT_TRUE(f.open["First"]->End());
  // The ended child is deleted later, so the deletion is forced here before the window list is
  // read again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  menu = f.openPulldown();
  EXPECT_EQ(itemTexts(menu),
            QStringList({"First && one", "Second", "-", "Exit / Salir", "-", "Second"}));
  menu->close();
}

TEST(MdiFrame, ExitEndsChildrenLastOpenedFirstThenClosesTheFrame) {
  Frame f;
  f.choose("First && one");
  f.choose("Second");
  f.choose("Exit / Salir");
  EXPECT_EQ(f.checks, (std::vector<std::string>{"Second", "First"}));
  EXPECT_TRUE(f.frame->childWindows().empty());
  KIT_EXPECT_EVENTUALLY(f.frame->closed(), 5000);
  EXPECT_FALSE(f.frame->isVisible());
}

TEST(MdiFrame, RefusingCloseCheckStopsEndAndKeepsTheRest) {
  Frame f;
  f.choose("First && one");
  f.choose("Second");
  f.refuse["First"] = true;
  EXPECT_FALSE(f.frame->End());
  // Second had already consented and ended when First refused, and it is not brought back; only
  // First remains below.
  EXPECT_EQ(f.checks, (std::vector<std::string>{"Second", "First"}));
  ASSERT_EQ(f.frame->childWindows().size(), 1u);
  EXPECT_EQ(f.frame->childWindows()[0]->caption(), "First");
  // A close that was wrongly put off to a later turn of the loop would show up during this wait.
  QTest::qWait(20);
  EXPECT_FALSE(f.frame->closed());
  EXPECT_TRUE(f.frame->isVisible());

  // The user can try again once the check consents.
  f.refuse["First"] = false;
  EXPECT_TRUE(f.frame->End());
  KIT_EXPECT_EVENTUALLY(f.frame->closed(), 5000);
}

TEST(MdiFrame, ChildClosedByAnotherChildsCloseCheckIsNotEndedAgain) {
  Frame f;
  f.choose("First && one");
  f.choose("Second");
  // The pointer is taken before the close check is replaced, because the new check removes the map
  // entry that leads to it.
  kit::TMdiChild* second = f.open["Second"];
  second->setCloseCheck([&f] {
    f.checks.push_back("Second");
    f.open.erase("Second");
    // First ends inside Second's check, while the frame is still going through its children.
    // Asking First again would record it a second time, and the expected list has it once.
    return f.open["First"]->End();  // takes its companion with it
  });
  f.choose("Exit / Salir");
  EXPECT_EQ(f.checks, (std::vector<std::string>{"Second", "First"}));
  KIT_EXPECT_EVENTUALLY(f.frame->closed(), 5000);
}

TEST(MdiFrame, CloseRequestFromTheWindowSystemTakesEndsPath) {
  Frame f;
  f.choose("First && one");
  f.choose("Second");
  f.refuse["Second"] = true;
  // Closing the native window sends the frame a close event as a window manager would, without a
  // direct call to End.
  f.frame->windowHandle()->close();
  QTest::qWait(20);
  EXPECT_EQ(f.checks, (std::vector<std::string>{"Second"}));
  EXPECT_FALSE(f.frame->closed());
  EXPECT_TRUE(f.frame->isVisible());

  f.refuse["Second"] = false;
  f.frame->windowHandle()->close();
  KIT_EXPECT_EVENTUALLY(f.frame->closed(), 5000);
  // Second appears twice, once for the refused request and once for the accepted one. First was
  // not asked the first time, because the refusal came before its turn.
  EXPECT_EQ(f.checks, (std::vector<std::string>{"Second", "Second", "First"}));
}

TEST(MdiFrame, ActivateRunsTheLoopUntilTheFrameHasClosed) {
  Frame f;
  // Activate does not return until the frame has closed, so the choice must be queued beforehand;
  // the timer fires inside the loop that Activate runs.
  QTimer::singleShot(0, [&f] { f.choose("Exit / Salir"); });
  f.frame->Activate();
  EXPECT_TRUE(f.frame->closed());
}

TEST(MdiFrame, BarOnTopMessageBarAtBottomAreaBetweenOnEveryResize) {
  Frame f;
  // The second size is wider but lower than the first, so both directions of the layout are
  // recomputed.
  for (QSize size : {QSize(640, 480), QSize(900, 300)}) {
    f.frame->resize(size);
    QTest::qWait(1);
    QWidget* client = f.frame->centralWidget();
    const QRect bar = f.frame->bar()->geometry();
    const QRect msg = f.frame->msgBar()->geometry();
    const QRect area = f.frame->mdiArea()->geometry();
    EXPECT_EQ(bar.topLeft(), QPoint(0, 0));
    EXPECT_EQ(bar.width(), client->width());
    EXPECT_EQ(msg.width(), client->width());
    EXPECT_EQ(msg.bottom(), client->height() - 1);
    EXPECT_EQ(msg.height(), f.frame->fontMetrics().height() + 8);
    // QRect's bottom is the last row inside it, hence the ones: with the bar's bottom at 44 and
    // the message bar's top at 400, the area starts at 45 and is 355 high.
    EXPECT_EQ(area, QRect(0, bar.bottom() + 1, client->width(), msg.top() - bar.bottom() - 1));
  }
  EXPECT_EQ(f.frame->mdiArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(f.frame->mdiArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(f.frame->mdiArea()->background().color(),
            QApplication::palette().color(QPalette::Dark));
}

}  // namespace
