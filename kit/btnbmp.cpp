/*
 * Draws a flat bitmap button and turns mouse events into one call of its action. The enter, leave,
 * press, move and release handlers only keep the flags hover_, held_ and heldIn_ and ask for a
 * repaint; paintEvent derives the look from them. A release over a held button goes through click,
 * which is also the public way to run the action.
 */
#include "kit/btnbmp.h"

#include <qdrawutil.h>

#include <QMouseEvent>
#include <QPainter>

#include "kit/bar.h"
#include "kit/cp1252.h"
#include "kit/resources.h"

namespace kit {

TBtnBmp::TBtnBmp(const QPixmap& bitmap, const std::string& tooltip, Action action)
    : bitmap_(bitmap), tooltip_(tooltip), action_(std::move(action)) {
  setToolTip(fromAnsiLines(tooltip));
  setMouseTracking(true);
}

TBtnBmp* TBtnBmp::NewBar(TBar* bar, const std::string& bitmap, const std::string& tooltip,
                         Action action, bool groupStart) {
  auto* button = new TBtnBmp(loadBitmap(bitmap), tooltip, std::move(action));
  bar->addButton(button, groupStart);
  return button;
}

bool TBtnBmp::click() {
  if (running_ || !action_) return false;
  // The guard clears running_ on every way out, also when the action throws. While the action runs
  // a nested event loop, such as a modal dialog, a second click gets false.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{running_};
  running_ = true;
  action_(this);
  return true;
}

void TBtnBmp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool down = held_ && heldIn_;
  if (down) {
    qDrawShadePanel(&p, rect(), palette(), true, 1);
  } else if (hover_) {
    qDrawShadePanel(&p, rect(), palette(), false, 1);
  }
  if (!bitmap_.isNull()) {
    const QSize size = bitmap_.deviceIndependentSize().toSize();
    // A 16 pixel bitmap in a 24 pixel button starts at 4, or at 5 while pressed.
    QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
    if (down) at += QPoint(1, 1);
    p.drawPixmap(at, bitmap_);
  }
}

void TBtnBmp::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void TBtnBmp::leaveEvent(QEvent*) {
  hover_ = false;
  update();
}

void TBtnBmp::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  held_ = true;
  heldIn_ = true;
  update();
}

void TBtnBmp::mouseMoveEvent(QMouseEvent* event) {
  if (!held_) return;
  const bool in = rect().contains(event->position().toPoint());
  if (in != heldIn_) {
    heldIn_ = in;
    update();
  }
}

void TBtnBmp::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const bool fire = held_ && rect().contains(event->position().toPoint());
  // The held state is cleared before the action starts, so that a repaint during a long action
  // does not show the button pressed.
  held_ = false;
  heldIn_ = false;
  update();
  if (fire) click();
}

}  // namespace kit
