/*
 * Places up to three child widgets inside one widget. The setters store a pointer, adopt the
 * widget if there is one and call relayout, which cuts the bottom strip and then the bar out of
 * one rectangle and leaves the rest to the centre. childEvent clears the pointer of a child that
 * is deleted or moved elsewhere, so that relayout never places it again.
 */
#include "kit/barhost.h"

#include <QChildEvent>

#include "kit/bar.h"

namespace kit {

BarHost::BarHost(QWidget* parent) : QWidget(parent) {}

void BarHost::setCentre(QWidget* centre) {
  centre_ = centre;
  if (centre_) {
    // setParent hides a widget that it moves to a new parent, so show has to follow it.
    centre_->setParent(this);
    centre_->show();
  }
  relayout();
}

void BarHost::setBar(TBar* bar) {
  bar_ = bar;
  if (bar_) {
    bar_->setParent(this);
    bar_->setHost(this);
    bar_->show();
  }
  relayout();
}

void BarHost::setBottom(QWidget* bottom) {
  bottom_ = bottom;
  if (bottom_) {
    bottom_->setParent(this);
    bottom_->show();
  }
  relayout();
}

void BarHost::relayout() {
  QRect area = rect();
  if (bottom_) {
    const int h = bottom_->sizeHint().height();
    // QRect::bottom() is top + height - 1, hence the + 1: in an area 100 high from 0, a strip of
    // 20 starts at 99 - 20 + 1 = 80 and the area then ends at 79.
    bottom_->setGeometry(area.left(), area.bottom() - h + 1, area.width(), h);
    area.setBottom(area.bottom() - h);
  }
  if (bar_) {
    const int t = bar_->thickness();
    switch (bar_->dock()) {
      case TBar::Dock::Top:
        bar_->setGeometry(area.left(), area.top(), area.width(), t);
        area.setTop(area.top() + t);
        break;
      case TBar::Dock::Bottom:
        bar_->setGeometry(area.left(), area.bottom() - t + 1, area.width(), t);
        area.setBottom(area.bottom() - t);
        break;
      case TBar::Dock::Left:
        bar_->setGeometry(area.left(), area.top(), t, area.height());
        area.setLeft(area.left() + t);
        break;
      case TBar::Dock::Right:
        bar_->setGeometry(area.right() - t + 1, area.top(), t, area.height());
        area.setRight(area.right() - t);
        break;
    }
  }
  if (centre_) centre_->setGeometry(area);
}

void BarHost::resizeEvent(QResizeEvent*) {
  relayout();
}

void BarHost::childEvent(QChildEvent* event) {
  if (event->removed()) {
    QObject* gone = event->child();
    if (gone == centre_) centre_ = nullptr;
    if (gone == bar_) bar_ = nullptr;
    if (gone == bottom_) bottom_ = nullptr;
  }
  QWidget::childEvent(event);
}

}  // namespace kit
