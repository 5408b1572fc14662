// Child windows: where a new one opens, the controls its client area holds,
// its paint action and the focus it gives back.

#include "kit/mdichild.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QStyle>
#include <QTest>
#include <memory>

#include "kit/mdiframe.h"
#include "kit/menu.h"
#include "kit/wbrowse.h"
#include "kit_app.h"
#include "wbrowse_fake.h"

namespace {

struct Frame {
  std::unique_ptr<kit::TMdiFrame> frame;

  // The menu calls work as a bracketed sequence, and the outer MENUEND returns the finished menu
  // for the frame's constructor. Waiting for exposure gives the MDI area its real size before a
  // test reads it.
  explicit Frame(QSize size = QSize(960, 700)) {
    kit::MENUBEGIN();
    kit::MENUADDITEM("File / Archivo");
    kit::TMenu* menu = kit::MENUEND();
    frame = std::make_unique<kit::TMdiFrame>("Frame under test", menu);
    frame->resize(size);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  // This body runs before the frame member is destroyed, so the children end while their frame
  // still exists. Deferred deletions normally wait for an event loop, and none runs here, so they
  // are flushed by hand.
  ~Frame() {
    for (kit::TMdiChild* c : frame->childWindows()) c->End();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The viewport's own rectangle starts at 0,0 and uses the coordinates in which a child's
  // geometry is given, so the two compare directly.
  QRect area() const { return frame->mdiArea()->viewport()->rect(); }

  // The returned child is not owned by the caller. The short wait turns the event loop once or
  // more, so that work posted by the activation is done before geometry or focus is read.
  kit::TMdiChild* open(const std::string& caption) {
    auto* child = new kit::TMdiChild(frame.get(), caption);
    child->Activate();
    QTest::qWait(1);
    return child;
  }
};

TEST(MdiChild, EveryChildOpensWhollyInsideTheAreaCascadingFromTheTopLeft) {
  // The two program windows in either order, and a third beside them.
  for (const auto& order : {std::vector<std::string>{"catalog", "journal", "third"},
                            std::vector<std::string>{"journal", "catalog", "third"}}) {
    // Each order gets its own frame, so the second round's cascade does not carry on from the
    // first.
    Frame f;
    std::vector<QRect> placed;
    for (const std::string& caption : order) placed.push_back(f.open(caption)->geometry());
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_TRUE(f.area().contains(placed[i]))
          << order[i] << " at " << placed[i].x() << "," << placed[i].y() << " " << placed[i].width()
          << "x" << placed[i].height();
      EXPECT_EQ(placed[i].size(), placed[0].size()) << "one default size";
    }
    EXPECT_EQ(placed[0].topLeft(), QPoint(0, 0));
    // The step is measured, not fixed in pixels: if the second child stands at 20,20, the third
    // must stand at 40,40.
    const QPoint step = placed[1].topLeft() - placed[0].topLeft();
    EXPECT_GT(step.x(), 0);
    EXPECT_EQ(step.x(), step.y());
    EXPECT_EQ(placed[2].topLeft(), placed[1].topLeft() + step);
    EXPECT_GT(placed[0].width(), f.area().width() / 2) << "a useful default size";
  }
}

TEST(MdiChild, CascadeStartsOverBeforeAWindowWouldLeaveTheArea) {
  // The frame is kept small so that six children stepping down and right run out of room and the
  // cascade has to wrap.
  Frame f(QSize(500, 260));
  for (int i = 0; i < 6; ++i) {
    const QRect r = f.open("child " + std::to_string(i))->geometry();
    EXPECT_TRUE(f.area().contains(r)) << i;
  }
  // A size the program set itself that does not fit at the place moves in.
  auto* big = new kit::TMdiChild(f.frame.get(), "big");
  // At the full width of the area the child fits only with its left edge at 0, so any cascade
  // offset has to be given up while the width stays.
  big->resize(f.area().width(), 100);
  big->Activate();
  EXPECT_TRUE(f.area().contains(big->geometry()));
  EXPECT_EQ(big->width(), f.area().width());
}

TEST(MdiChild, ControlsOwnedByTheWindowSitInItsClientAreaBelowTheCaption) {
  Frame f;
  auto* child = new kit::TMdiChild(f.frame.get(), "owner");
  auto* browse = new kit::TWBrowse(
      0, 0, 100, 100, [] { return std::vector<rt::Value>{std::string("x")}; }, {"Head"}, child,
      nullptr, std::make_unique<fake::Source>(3));
  // The first two arguments are the row and then the column: 105, 0 ends up as x 0, y 105 in the
  // geometry checked below, leaving a gap of 5 under the first list.
  auto* lower = new kit::TWBrowse(
      105, 0, 100, 100, [] { return std::vector<rt::Value>{std::string("y")}; }, {"Head"}, child,
      nullptr, std::make_unique<fake::Source>(3));
  child->Activate();
  QTest::qWait(1);
  EXPECT_EQ(browse->parentWidget(), child->clientArea());
  EXPECT_EQ(lower->parentWidget(), child->clientArea());
  EXPECT_EQ(browse->geometry(), QRect(0, 0, 100, 100));
  EXPECT_EQ(lower->geometry(), QRect(0, 105, 100, 100));
  // The client area starts below the caption bar.
  const QPoint origin = browse->mapTo(child, QPoint(0, 0));
  // The list stands at 0,0 of the client area, so its mapped origin shows where that area begins
  // inside the child window.
  EXPECT_EQ(origin, child->widget()->geometry().topLeft());
  // Half the style's title bar height is a loose lower bound, because the exact offset depends on
  // the style in use.
  EXPECT_GT(origin.y(), child->style()->pixelMetric(QStyle::PM_TitleBarHeight) / 2);
}

TEST(MdiChild, PaintActionRunsAtEveryPaintWhileNotMinimised) {
  Frame f;
  auto* child = new kit::TMdiChild(f.frame.get(), "painted");
  int paints = 0;
  QSize seen;
  // A control that covers the whole client area, as laid-out lists do.
  auto* cover = new QWidget(child->clientArea());
  // An opaque child lets Qt skip painting the parent beneath it. With the whole client area
  // covered this way, the test shows that the paint action does not depend on the area itself
  // being visible.
  cover->setAttribute(Qt::WA_OpaquePaintEvent);
  child->setPaint([&, cover] {
    ++paints;
    seen = child->clientArea()->size();
    // The action lays the cover out again, so its geometry tells later whether the action ran with
    // the final size.
    cover->setGeometry(child->clientArea()->rect());
  });
  child->Activate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 1000));
  EXPECT_EQ(seen, child->clientArea()->size()) << "at activation";

  for (QSize size : {QSize(500, 400), QSize(300, 200), QSize(320, 450)}) {
    // Resetting the count makes each round wait for a paint caused by its own resize. The sizes
    // first shrink both ways and then grow, mostly in height.
    paints = 0;
    child->resize(size);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 1000));
    EXPECT_EQ(seen, child->clientArea()->size()) << size.width() << "x" << size.height();
    EXPECT_EQ(cover->geometry(), child->clientArea()->rect());
  }

  child->showMinimized();
  // Paints still pending from the minimising are let through before the count is reset, so they
  // cannot be mistaken for later ones.
  QTest::qWait(20);
  paints = 0;
  // repaint asks for painting at once and resize may post it for later, so both routes are tried
  // before the count is checked.
  child->clientArea()->repaint();
  child->resize(child->size() + QSize(10, 10));
  QTest::qWait(20);
  EXPECT_EQ(paints, 0) << "nothing while minimised";
  child->showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 1000));
  EXPECT_EQ(seen, child->clientArea()->size()) << "after the restore";
}

TEST(MdiChild, ActivateGivesTheFocusBackToTheControlThatHadItLast) {
  Frame f;
  auto* child = new kit::TMdiChild(f.frame.get(), "two edits");
  new QWidget(child->clientArea());  // takes no focus
  auto* first = new QLineEdit(kit::controlParent(child));
  auto* second = new QLineEdit(kit::controlParent(child));
  second->move(0, 40);
  child->Activate();
  EXPECT_TRUE(first->hasFocus()) << "the first time, the first control that takes it";

  // The focus moves off the control that got it by default, so the return below can only come from
  // a remembered choice.
  second->setFocus();
  auto* other = f.open("other");
  EXPECT_FALSE(second->hasFocus());
  child->Activate();
  EXPECT_TRUE(second->hasFocus());

  // Tab and Shift+Tab move between the window's own controls.
  QTest::keyClick(second, Qt::Key_Tab);
  EXPECT_TRUE(first->hasFocus());
  QTest::keyClick(first, Qt::Key_Backtab);
  EXPECT_TRUE(second->hasFocus());
  // The focus goes to the first edit again before the switch, which shows that the memory follows
  // the latest focus and is not stuck on the second edit.
  QTest::keyClick(second, Qt::Key_Tab);
  other->Activate();
  child->Activate();
  EXPECT_TRUE(first->hasFocus());
}

}  // namespace
