/*
 * A left-button drag on the bar becomes a resize of its neighbours. The press creates a ghost over
 * the client area, mouse moves shift only that ghost, and the release measures how far it stands
 * from the bar and hands the distance to moveBy(). ghost_ is also the drag flag: while it is null,
 * moves and releases are ignored. Neighbours are held through QPointer, so a deleted one reads as
 * null and is skipped.
 */
#include "kit/splitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "kit/mdichild.h"

namespace kit {

namespace {

// The bar's image while it is dragged: the client area as it stood when the
// drag began, inverted, shown in the strip where the bar would go. It lets
// every mouse event through to the bar, which holds the grab.
class DragImage : public QWidget {
 public:
  DragImage(QWidget* area, const QRect& bar) : QWidget(area) {
    // The area is grabbed while this widget is still hidden, so the ghost is not part of its own
    // image.
    QImage image = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.invertPixels();
    inverted_ = std::move(image);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(bar);
    raise();
    show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const qreal ratio = inverted_.devicePixelRatio();
    // The image is in device pixels: at a ratio of 2, a ghost at y 100 of size 300 by 5 shows the
    // strip 600 by 10 from y 200.
    const QRect source(QPoint(int(x() * ratio), int(y() * ratio)), size() * ratio);
    p.drawImage(rect(), inverted_, source);
  }

 private:
  QImage inverted_;
};

}  // namespace

TSplitter::TSplitter(int row, int col, std::vector<Control> above, std::vector<Control> below,
                     QWidget* owner, int length, int thickness)
    : QWidget(controlParent(owner)), thickness_(thickness) {
  for (const Control& c : above) above_.push_back({c.widget, c.resize});
  for (const Control& c : below) below_.push_back({c.widget, c.resize});
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::SizeVerCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(col, row, length, thickness + 1);
  show();
}

void TSplitter::AdjClient() {
  QWidget* area = parentWidget();
  if (!area) return;
  const int width = area->width();
  // QRect::bottom() is the last row inside, hence the + 1: a control at y 10 with height 90 has
  // bottom 99 and becomes 100 high from the top.
  for (const Side& s : above_)
    if (s.widget)
      s.widget->setGeometry(0, 0, width, std::max(0, s.widget->geometry().bottom() + 1));
  setGeometry(0, y(), width, height());
  for (const Side& s : below_)
    if (s.widget) {
      const int top = s.widget->y();
      s.widget->setGeometry(0, top, width, std::max(0, area->height() - top));
    }
}

void TSplitter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
}

int TSplitter::topFor(int y) const {
  const int room = parentWidget() ? parentWidget()->height() - height() : 0;
  // In an area 400 high with a bar of 5, a pointer at 398 grabbed at offset 2 gives 396, held to
  // 395. The inner max keeps the upper bound from falling below 0 when the area is shorter than
  // the bar, as clamp needs ordered bounds.
  return std::clamp(y - grabOffset_, 0, std::max(0, room));
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || ghost_ || !parentWidget()) return;
  grabOffset_ = int(event->position().y());
  // The press captures the mouse until the release, wherever it moves.
  ghost_ = new DragImage(parentWidget(), geometry());
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (!ghost_) return;
  ghost_->move(ghost_->x(), topFor(int(mapToParent(event->position()).y())));
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !ghost_) return;
  // The distance has to be read before endDrag() deletes the ghost.
  const int distance = ghost_->y() - y();
  endDrag();
  moveBy(distance);
}

void TSplitter::endDrag() {
  delete ghost_;
  ghost_ = nullptr;
}

void TSplitter::moveBy(int distance) {
  if (distance == 0) return;
  for (const Side& s : above_)
    if (s.widget && s.resize) {
      const QRect r = s.widget->geometry();
      s.widget->setGeometry(r.x(), r.y(), r.width(), std::max(0, r.height() + distance));
    }
  for (const Side& s : below_)
    if (s.widget && s.resize) {
      const QRect r = s.widget->geometry();
      const int top = r.y() + distance;
      // The height is taken from the old bottom edge: a control at y 105 with height 295, moved by
      // 20, starts at 125 and is 275 high.
      s.widget->setGeometry(r.x(), top, r.width(), std::max(0, r.bottom() + 1 - top));
    }
  move(x(), y() + distance);
}

}  // namespace kit
