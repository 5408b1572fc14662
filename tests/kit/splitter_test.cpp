// The splitter bar between two controls of a child window: how it looks, the
// drag with its inverted image, and the layout over the client area.

#include "kit/splitter.h"

#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <memory>

#include "kit/mdichild.h"
#include "kit/mdiframe.h"
#include "kit/menu.h"
#include "kit_app.h"

namespace {

// A control painted in one colour, so the inverted image can be read.
class Plain : public QWidget {
 public:
  Plain(QWidget* parent, QColor colour) : QWidget(parent), colour_(colour) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

 private:
  QColor colour_;
};

// A child window holding two controls and the bar between them, created and
// laid out the way the master/detail window is.
struct Split {
  std::unique_ptr<kit::TMdiFrame> frame;
  kit::TMdiChild* child;
  QWidget* upper;
  QWidget* lower;
  kit::TSplitter* bar;

  Split() {
    kit::MENUBEGIN();
    kit::MENUADDITEM("File / Archivo");
    frame = std::make_unique<kit::TMdiFrame>("Frame", kit::MENUEND());
    frame->resize(900, 700);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    child = new kit::TMdiChild(frame.get(), "split");
    upper = new Plain(kit::controlParent(child), Qt::white);
    upper->setGeometry(0, 0, 100, 100);
    lower = new Plain(kit::controlParent(child), Qt::blue);
    lower->setGeometry(0, 105, 100, 100);
    bar = new kit::TSplitter(100, 0, {{upper, true}}, {{lower, true}}, child, child->width(), 4);
    child->setPaint([this] { bar->AdjClient(); });
    child->Activate();
    QTest::qWait(1);
  }
  ~Split() {
    child->End();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QWidget* area() const { return child->clientArea(); }

  // Mouse events at y in the client area's coordinates, sent to the bar.
  void mouse(QEvent::Type type, int y, Qt::MouseButtons held) {
    const QPointF at = bar->mapFrom(area(), QPoint(30, y));
    QMouseEvent e(type, at, bar->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  }
  // Grabs the bar `offset` rows below its top, drags to `to` and lets go.
  void drag(int offset, int to) {
    mouse(QEvent::MouseButtonPress, bar->y() + offset, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QTest::qWait(1);
  }
};

TEST(Splitter, IsAFlatBarInTheButtonFaceColourWithTheSizingPointerAndNoFocus) {
  Split s;
  EXPECT_EQ(s.bar->parentWidget(), s.area());
  EXPECT_EQ(s.bar->cursor().shape(), Qt::SizeVerCursor);
  EXPECT_EQ(s.bar->focusPolicy(), Qt::NoFocus);
  const QImage image = s.bar->grab().toImage();
  const QColor face = s.bar->palette().color(QPalette::Button);
  for (QPoint p : {QPoint(0, 0), QPoint(5, 2), QPoint(image.width() - 1, image.height() - 1)})
    EXPECT_EQ(image.pixelColor(p), face) << "flat, no bevel, at " << p.x() << "," << p.y();

  // Keys pressed on it do nothing; Tab never stops on it.
  const QRect before = s.bar->geometry();
  QTest::keyClick(s.bar, Qt::Key_Down);
  EXPECT_EQ(s.bar->geometry(), before);
  s.upper->setFocusPolicy(Qt::StrongFocus);
  s.lower->setFocusPolicy(Qt::StrongFocus);
  s.upper->setFocus();
  QTest::keyClick(s.upper, Qt::Key_Tab);
  EXPECT_TRUE(s.lower->hasFocus());
}

TEST(Splitter, AdjClientSpansTheAreaKeepsTheSplitAndGivesHeightChangesToTheLowerSide) {
  Split s;
  const int w = s.area()->width(), h = s.area()->height();
  EXPECT_EQ(s.upper->geometry(), QRect(0, 0, w, 100));
  EXPECT_EQ(s.bar->geometry(), QRect(0, 100, w, 5)) << "thickness 4 covers rows 100 to 104";
  EXPECT_EQ(s.lower->geometry(), QRect(0, 105, w, h - 105));

  s.child->resize(s.child->size() + QSize(60, -80));
  QTest::qWait(1);
  const int w2 = s.area()->width(), h2 = s.area()->height();
  ASSERT_EQ(h2, h - 80);
  EXPECT_EQ(s.upper->geometry(), QRect(0, 0, w2, 100));
  EXPECT_EQ(s.bar->geometry(), QRect(0, 100, w2, 5));
  EXPECT_EQ(s.lower->geometry(), QRect(0, 105, w2, h2 - 105));
}

TEST(Splitter, DragShowsAnInvertedImageThatKeepsTheGrabOffsetAndMovesTheBarOnRelease) {
  Split s;
  const int h = s.area()->height();
  s.mouse(QEvent::MouseButtonPress, 102, Qt::LeftButton);  // two rows into the bar
  QWidget* image = s.bar->dragImage();
  ASSERT_NE(image, nullptr);
  s.mouse(QEvent::MouseMove, 152, Qt::LeftButton);
  EXPECT_EQ(image->geometry(), QRect(0, 150, s.area()->width(), 5));
  EXPECT_EQ(s.bar->y(), 100) << "the bar itself waits for the release";
  // Over the lower control the image is its colour inverted.
  QApplication::processEvents();
  EXPECT_EQ(image->grab().toImage().pixelColor(10, 2), QColor(Qt::yellow));

  s.mouse(QEvent::MouseButtonRelease, 152, Qt::NoButton);
  EXPECT_EQ(s.bar->dragImage(), nullptr);
  EXPECT_EQ(s.bar->geometry().top(), 150);
  EXPECT_EQ(s.upper->geometry(), QRect(0, 0, s.area()->width(), 150)) << "its top stays";
  EXPECT_EQ(s.lower->geometry().top(), 155);
  EXPECT_EQ(s.lower->geometry().bottom(), h - 1) << "its bottom stays";
}

TEST(Splitter, DragStopsAtTheClientAreasEdgesAndComesBack) {
  Split s;
  const int w = s.area()->width(), h = s.area()->height();
  struct Case {
    int offset, to, top;
  };
  for (const Case& c :
       {Case{0, -300, 0}, Case{4, 50, 46}, Case{1, h + 300, h - 5}, Case{3, 103, 100}}) {
    s.drag(c.offset, c.to);
    EXPECT_EQ(s.bar->y(), c.top) << "dragged to " << c.to;
    EXPECT_EQ(s.upper->geometry(), QRect(0, 0, w, c.top));
    EXPECT_EQ(s.lower->geometry(), QRect(0, c.top + 5, w, h - c.top - 5));
    // A later paint keeps the split.
    s.child->resize(s.child->size() + QSize(0, 1));
    s.child->resize(s.child->size() - QSize(0, 1));
    QTest::qWait(1);
    EXPECT_EQ(s.bar->y(), c.top);
  }
}

TEST(Splitter, OnlyControlsMarkedToBeResizedFollowTheBar) {
  Split s;
  auto* fixed = new QWidget(s.area());
  fixed->setGeometry(0, 110, 50, 20);
  kit::TSplitter second(300, 0, {{s.lower, true}}, {{fixed, false}}, s.child, 100, 4);
  const QPoint at = second.mapFrom(s.area(), QPoint(10, 301));
  const QPoint to = second.mapFrom(s.area(), QPoint(10, 331));
  for (auto [type, where, held] : {std::tuple{QEvent::MouseButtonPress, at, Qt::LeftButton},
                                   std::tuple{QEvent::MouseMove, to, Qt::LeftButton},
                                   std::tuple{QEvent::MouseButtonRelease, to, Qt::NoButton}}) {
    QMouseEvent e(type, QPointF(where), second.mapToGlobal(QPointF(where)), Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(&second, &e);
  }
  EXPECT_EQ(second.y(), 330);
  EXPECT_EQ(fixed->geometry(), QRect(0, 110, 50, 20));
}

}  // namespace
