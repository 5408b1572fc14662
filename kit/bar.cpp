/*
 * Lays out a row or column of buttons by pixel arithmetic and lets a right click move the bar to
 * another edge. The docking edge decides the direction: thickness() and placeButtons() both derive
 * from it, so a change of edge goes through setDock(), which has the host lay itself out again and
 * then places the buttons. The docking menu is created per click and deletes itself on closing.
 */
#include "kit/bar.h"

#include <qdrawutil.h>

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "kit/barhost.h"
#include "kit/btnbmp.h"
#include "kit/mdichild.h"
#include "kit/mdiframe.h"

namespace kit {

namespace {
constexpr int kFirstOffset = 11;  // along the bar, to the first button
constexpr int kAcross = 3;        // across the bar, to every button
constexpr int kGroupGap = 8;      // extra space before a group start
constexpr int kTrailing = 4;      // across the bar, after the buttons
}  // namespace

// The opaque attribute tells Qt not to erase the background first, which holds because
// paintEvent() fills the whole rectangle.
TBar::TBar(int cellWidth, int cellHeight, bool look3d)
    : cellWidth_(cellWidth), cellHeight_(cellHeight), look3d_(look3d) {
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TBar::TBar(TMdiFrame* owner, int cellWidth, int cellHeight, bool look3d)
    : TBar(cellWidth, cellHeight, look3d) {
  owner->setBar(this);
}

TBar::TBar(TMdiChild* owner, int cellWidth, int cellHeight, bool look3d)
    : TBar(cellWidth, cellHeight, look3d) {
  owner->setBar(this);
}

// The open docking menu goes while the bar is whole: its destroyed handler
// writes to the bar, which must not happen from QWidget's own destructor.
TBar::~TBar() {
  delete dockMenu_;
}

// With 45 x 45 cells the buttons are 44 x 40, so the bar is 3 + 40 + 4 = 47 pixels thick at the
// top or bottom and 3 + 44 + 4 = 51 at a side.
int TBar::thickness() const {
  const QSize b = buttonSize();
  const bool horizontal = dock_ == Dock::Top || dock_ == Dock::Bottom;
  return kAcross + (horizontal ? b.height() : b.width()) + kTrailing;
}

void TBar::setDock(Dock dock) {
  dock_ = dock;
  if (host_) host_->relayout();
  // Placed explicitly, because a new edge need not change the bar's size and so may bring no
  // resize event.
  placeButtons();
  update();
}

void TBar::addButton(TBtnBmp* button, bool groupStart) {
  button->setParent(this);
  buttons_.push_back(button);
  // Kept in step with buttons_: placeButtons() reads both by the same index, so both must grow
  // before it runs.
  groupStarts_.push_back(groupStart);
  placeButtons();
  // Qt does not show a child by itself when it is added to a parent already visible.
  button->show();
}

void TBar::placeButtons() {
  const QSize b = buttonSize();
  const bool horizontal = dock_ == Dock::Top || dock_ == Dock::Bottom;
  int along = kFirstOffset;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (i > 0) along += horizontal ? cellWidth_ : cellHeight_;
    // The gap shifts this button and those after it: with 45-pixel cells and a group start at the
    // third, they stand at 11, 56 and 109.
    if (groupStarts_[i]) along += kGroupGap;
    if (horizontal) {
      buttons_[i]->setGeometry(along, kAcross, b.width(), b.height());
    } else {
      buttons_[i]->setGeometry(kAcross, along, b.width(), b.height());
    }
  }
}

void TBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
  if (look3d_) qDrawShadePanel(&p, rect(), palette(), false, 1);
}

void TBar::resizeEvent(QResizeEvent*) {
  placeButtons();
}

void TBar::mousePressEvent(QMouseEvent* event) {
  // Accepting the right press makes the bar receive its release.
  if (event->button() == Qt::RightButton) return;
  QWidget::mousePressEvent(event);
}

void TBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    openDockMenu(event->globalPosition().toPoint());
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void TBar::openDockMenu(const QPoint& globalPos) {
  // Deleting a menu still open runs its destroyed handler at once, so dockMenu_ is cleared before
  // the new menu is stored.
  delete dockMenu_;
  dockMenu_ = new QMenu(this);
  // popup() returns without waiting, so the menu has to outlive this call and free itself when
  // closed.
  dockMenu_->setAttribute(Qt::WA_DeleteOnClose);
  const std::pair<const char*, Dock> places[] = {
      {"Top", Dock::Top}, {"Left", Dock::Left}, {"Right", Dock::Right}, {"Bottom", Dock::Bottom}};
  for (const auto& [text, dock] : places) {
    QAction* a = dockMenu_->addAction(QString::fromLatin1(text));
    a->setCheckable(true);
    a->setChecked(dock == dock_);
    const Dock target = dock;
    connect(a, &QAction::triggered, this, [this, target] { setDock(target); });
  }
  // Clears the pointer however the menu goes, so that the next right click or the destructor does
  // not delete it twice.
  connect(dockMenu_, &QObject::destroyed, this, [this] { dockMenu_ = nullptr; });
  dockMenu_->popup(globalPos);
}

}  // namespace kit
