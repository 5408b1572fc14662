// The record browse's events: scroll bars, painting, keyboard and mouse.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "kit/cp1252.h"
#include "kit/mdichild.h"
#include "kit/wbrowse.h"
#include "runtime/format.h"

namespace kit {

namespace {

// Turns a field value into the text painted in a cell. Character and memo bytes, numbers and dates
// pass through fromAnsi on their way to a QString, logicals show as T or F, and a value of another
// type paints as an empty cell.
QString cellText(const rt::Value& v) {
  switch (v.type()) {
    case rt::Type::Character:
    case rt::Type::Memo:
      return fromAnsi(v.str());
    case rt::Type::Numeric:
      return fromAnsi(rt::defaultNumberText(v));
    case rt::Type::Date:
      return fromAnsi(rt::DTOC(v.date()));
    case rt::Type::Logical:
      return v.logical() ? QStringLiteral("T") : QStringLiteral("F");
    default:
      return QString();
  }
}

Qt::Alignment qtAlign(TWBrowse::Align a) {
  switch (a) {
    case TWBrowse::Align::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case TWBrowse::Align::Center:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

// --- scroll bars ---------------------------------------------------------------

void TWBrowse::updateVerticalThumb() {
  // At either end the thumb's place is known without asking the source.
  const double est = source_->eof() ? 0.0
                     : hitTop_      ? 0.0
                     : hitBottom_   ? 1.0
                                    : source_->positionEstimate();
  // The eof test comes first, so a source at eof puts the thumb at the top even when hitBottom_ is
  // set. The clamp keeps a rough estimate on the bar: 1.2 counts as 1.0, and 0.5 lands at half of
  // kThumbRange.
  thumb_ = int(std::lround(std::clamp(est, 0.0, 1.0) * kThumbRange));
  // The bar repaints only when its place changes.
  if (vbar_->sliderPosition() != thumb_) vbar_->setSliderPosition(thumb_);
  // With slider tracking off, setSliderPosition leaves value() behind, so the value is brought
  // level separately.
  if (vbar_->value() != thumb_) vbar_->setValue(thumb_);
}

// Must run after a change to a column width or to the view. Columns totalling 500 in a view of 300
// give a range of 0 to 200. The offset is read back last because setRange pulls the bar's value
// into the new range: if the view grows to 400, an offset of 200 becomes 100.
void TWBrowse::updateHorizontalRange() {
  const int total = columnLeft(columnCount());
  const int view = dataArea().width();
  hbar_->setRange(0, std::max(0, total - view));
  hbar_->setPageStep(std::max(1, view));
  xOffset_ = hbar_->value();
}

// The codes are those of QAbstractSlider::actionTriggered, which Qt emits when the slider position
// is already adjusted but the value is not yet set. Correcting the slider position at the end
// therefore decides where the bar comes to rest.
void TWBrowse::onVerticalAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      GoDown();
      break;
    case QAbstractSlider::SliderSingleStepSub:
      GoUp();
      break;
    case QAbstractSlider::SliderPageStepAdd:
      PageDown();
      break;
    case QAbstractSlider::SliderPageStepSub:
      PageUp();
      break;
    case QAbstractSlider::SliderToMinimum:
      toTop();
      break;
    case QAbstractSlider::SliderToMaximum:
      toBottom();
      break;
    case QAbstractSlider::SliderMove: {
      // The thumb moves the list only when it is let go.
      if (vbar_->isSliderDown()) return;
      const double position = double(vbar_->sliderPosition()) / kThumbRange;
      source_->goToPosition(position);
      // A jump into the middle says nothing about the ends. Flags left set would make
      // updateVerticalThumb pin the thumb to the top or bottom instead of asking for the estimate.
      hitTop_ = hitBottom_ = false;
      changed();
      moved();
      return;
    }
    default:
      return;
  }
  // The action's own step gives way to the thumb of the record now current
  // (unchanged when the command did nothing).
  if (vbar_->sliderPosition() != thumb_) vbar_->setSliderPosition(thumb_);
}

// Each bar stops short of the other, leaving the bottom right corner free, and std::max keeps
// lengths from going negative in a tiny window. The range comes last because the width of the view
// has just changed.
void TWBrowse::layoutBars() {
  const int sbw = vbar_->sizeHint().width();
  const int sbh = hbar_->sizeHint().height();
  vbar_->setGeometry(width() - sbw, 0, sbw, std::max(0, height() - sbh));
  hbar_->setGeometry(0, height() - sbh, std::max(0, width() - sbw), sbh);
  updateHorizontalRange();
}

void TWBrowse::resizeEvent(QResizeEvent*) {
  layoutBars();
}

// --- painting ------------------------------------------------------------------

void TWBrowse::paintEvent(QPaintEvent* event) {
  // A run-time error box raised while rows are pulled runs a nested loop,
  // which may ask for another paint of this browse: that one draws nothing.
  if (painting_) return;
  // Only the rows in the region asked for are built and drawn.
  const QRect dirty = event->rect();
  // Pixels become zero-based list rows. With a header of 20 and rows of 16, a region from y 60 to
  // 99 gives rows 2 to 4. A region that starts in the header is held at row 0.
  const int firstRow = std::max(0, (dirty.top() - headerHeight()) / rowHeight_);
  const int lastRow = (dirty.bottom() - headerHeight()) / rowHeight_;
  painting_ = true;
  const std::vector<Row> rows = pullScreen(firstRow, lastRow);
  painting_ = false;
  // Keeps what is now on screen: the mouse handlers test clicks against drawnRows_, while shown_
  // and shownRowPos_ hold the record numbers and the position of the bar as painted.
  drawnRows_ = int(rows.size());
  shown_.clear();
  for (const Row& r : rows) shown_.push_back(r.recno);
  shownRowPos_ = rowPos_;

  QPainter p(this);
  const QPalette& pal = palette();
  const QRect area = dataArea();
  // The whole widget is filled before the clip is set, since the corner between the scroll bars
  // lies outside the data area.
  p.fillRect(rect(), pal.color(QPalette::Button));
  p.setClipRect(area);
  p.fillRect(area, pal.color(QPalette::Base));
  const int hh = headerHeight();
  const int total = columnLeft(columnCount());
  const QColor grid = pal.color(QPalette::Mid);

  p.fillRect(QRect(0, 0, area.width(), hh), pal.color(QPalette::Button));
  for (int c = 0; c < columnCount() && dirty.top() < hh; ++c) {
    const QRect cell(columnLeft(c) - xOffset_, 0, widths_[c], hh);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(cell.topLeft(), cell.topRight());
    p.drawLine(cell.topLeft(), cell.bottomLeft());
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(cell.bottomLeft(), cell.bottomRight());
    p.drawLine(cell.topRight(), cell.bottomRight());
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawText(cell.adjusted(kCellMargin, 0, -kCellMargin, 0), qtAlign(aligns_[c]),
               fromAnsi(headers_[c]));
  }

  // rows is indexed from the top of the list, not from firstRow, so i gives both the entry and its
  // place on screen. rowPos_ counts from one, hence i + 1.
  for (int i = std::max(0, firstRow); i < int(rows.size()) && i <= lastRow; ++i) {
    const int y = hh + i * rowHeight_;
    const bool current = i + 1 == rowPos_;
    if (current) p.fillRect(QRect(-xOffset_, y, total, rowHeight_), pal.color(QPalette::Highlight));
    p.setPen(current ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    for (int c = 0; c < columnCount() && c < int(rows[i].cells.size()); ++c) {
      const QRect cell(columnLeft(c) - xOffset_, y, widths_[c], rowHeight_);
      // The extra pixel on the right keeps right-aligned text off the grid line, which takes the
      // last pixel of the column.
      p.drawText(cell.adjusted(kCellMargin, 0, -kCellMargin - 1, 0), qtAlign(aligns_[c]),
                 cellText(rows[i].cells[c]));
    }
    p.setPen(grid);
    p.drawLine(-xOffset_, y + rowHeight_ - 1, total - xOffset_ - 1, y + rowHeight_ - 1);
  }
  p.setPen(grid);
  // Drawn after the rows so that the highlight does not cover the lines, and carried down through
  // the empty space below the last record.
  for (int c = 0; c < columnCount(); ++c) {
    const int x = columnLeft(c) + widths_[c] - 1 - xOffset_;
    p.drawLine(x, hh, x, area.height());
  }
}

// --- keyboard and mouse ------------------------------------------------------

void TWBrowse::endOwner() {
  // Ends the nearest enclosing TMdiChild and leaves at once, so the walk does not touch w after
  // End(). With no such parent, Escape has no effect.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* child = dynamic_cast<TMdiChild*>(w)) {
      child->End();
      return;
    }
  }
}

void TWBrowse::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Up:
      GoUp();
      break;
    case Qt::Key_Down:
      GoDown();
      break;
    case Qt::Key_PageUp:
      ctrl ? toTop() : PageUp();
      break;
    case Qt::Key_PageDown:
      ctrl ? toBottom() : PageDown();
      break;
    case Qt::Key_Home:
      toTop();
      break;
    case Qt::Key_End:
      toBottom();
      break;
    case Qt::Key_Left:
      // Sideways moves go through the bar, which applies its own step and limits.
      hbar_->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Right:
      hbar_->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    case Qt::Key_Escape:
      endOwner();
      break;
    default:
      // The base class ignores a key it does not use, which lets Qt offer it to the parent.
      // Returning here avoids the accept() below, which would stop that.
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

// Takes x in list coordinates, with the scroll offset already added, and allows one pixel either
// side of the grid line. Widths of 50 and 30 put the lines at 49 and 79, so 48 to 50 gives column
// 0 and 78 to 80 gives column 1. Returns -1 away from the lines.
int TWBrowse::borderAt(int x) const {
  int right = 0;
  for (int c = 0; c < columnCount(); ++c) {
    right += widths_[c];
    if (std::abs(x - (right - 1)) <= 1) return c;
  }
  return -1;
}

// Space to the right of the last column counts as that column. With no columns the result is -1,
// which the caller must check before indexing.
int TWBrowse::headerColumnAt(int x) const {
  int right = 0;
  for (int c = 0; c < columnCount(); ++c) {
    right += widths_[c];
    if (x < right) return c;
  }
  return columnCount() - 1;
}

void TWBrowse::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  if (!dataArea().contains(pos)) return;
  const int x = pos.x() + xOffset_;
  // Tested before the header and the rows, so a column can be resized at any height of the list,
  // and a press on a grid line neither runs a header action nor moves the bar.
  const int border = borderAt(x);
  if (border >= 0) {
    dragColumn_ = border;
    dragStartX_ = x;
    dragStartWidth_ = widths_[border];
    return;
  }
  if (pos.y() < headerHeight()) {
    const int column = headerColumnAt(x);
    if (column < 0) return;
    if (headerActions_[column])
      headerActions_[column]();
    else
      QApplication::beep();
    return;
  }
  // One-based like rowPos_: with a header of 20 and rows of 16, y 60 is row 3.
  const int row = (pos.y() - headerHeight()) / rowHeight_ + 1;
  if (row > drawnRows_ || row == rowPos_) return;
  // skip returns the records actually passed, and rowPos_ follows that count rather than the
  // click. From row 2 a click on row 5 asks for 3; if only 2 can be passed, the bar goes to row 4,
  // in step with the source.
  rowPos_ += int(source_->skip(row - rowPos_));
  hitTop_ = hitBottom_ = false;
  changed();
  moved(Repaint::ChangedRows);
}

void TWBrowse::mouseMoveEvent(QMouseEvent* event) {
  const int x = int(event->position().x()) + xOffset_;
  if (dragColumn_ >= 0) {
    // Measured from where the drag began, so rounding does not build up over many moves. A width
    // of 80 grabbed at x 200 and dragged to 185 becomes 65. The floor of two margins keeps the
    // column wide enough to grab again.
    widths_[dragColumn_] = std::max(kCellMargin * 2, dragStartWidth_ + x - dragStartX_);
    updateHorizontalRange();
    update();
    return;
  }
  setCursor(borderAt(x) >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void TWBrowse::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragColumn_ = -1;
}

// Qt delivers the first click as an ordinary press, which has already moved the bar, so the row
// under the pointer is normally current by now. If that move fell short, the rows differ and the
// action is not run.
void TWBrowse::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  if (!dataArea().contains(pos) || pos.y() < headerHeight()) return;
  if (borderAt(pos.x() + xOffset_) >= 0) return;
  const int row = (pos.y() - headerHeight()) / rowHeight_ + 1;
  if (drawnRows_ == 0 || row != rowPos_ || row > drawnRows_) return;
  if (dblClick_) dblClick_();
}

// Qt reports 120 for one notch of a common wheel, and finer devices send less. The remainder is
// carried over in wheelRest_: three events of 50 make 150, which is one GoUp with 30 kept.
void TWBrowse::wheelEvent(QWheelEvent* event) {
  wheelRest_ += event->angleDelta().y();
  while (wheelRest_ >= 120) {
    wheelRest_ -= 120;
    GoUp();
  }
  while (wheelRest_ <= -120) {
    wheelRest_ += 120;
    GoDown();
  }
  event->accept();
}

}  // namespace kit
