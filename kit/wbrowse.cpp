#include "kit/wbrowse.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "kit/cp1252.h"
#include "kit/font.h"
#include "kit/mdichild.h"
#include "runtime/format.h"

namespace kit {

namespace {

constexpr int kThumbRange = 1000;
constexpr int kNonTextWidth = 15;
constexpr int kCellMargin = 2;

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

TWBrowse::TWBrowse(int row, int col, int width, int height, RowBuilder builder,
                   std::vector<std::string> headers, QWidget* owner, const TFont* font,
                   const std::string& alias)
    : TWBrowse(row, col, width, height, std::move(builder), std::move(headers), owner, font,
               std::make_unique<WorkAreaSource>(alias)) {}

TWBrowse::TWBrowse(int row, int col, int width, int height, RowBuilder builder,
                   std::vector<std::string> headers, QWidget* owner, const TFont* font,
                   std::unique_ptr<BrowseSource> source)
    : QWidget(owner),
      source_(std::move(source)),
      builder_(std::move(builder)),
      headers_(std::move(headers)),
      vbar_(new QScrollBar(Qt::Vertical, this)),
      hbar_(new QScrollBar(Qt::Horizontal, this)) {
  if (font) setFont(font->qfont());
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  rowHeight_ = QFontMetrics(this->font()).height() + 2;
  setGeometry(col, row, width, height);

  vbar_->setFocusPolicy(Qt::NoFocus);
  vbar_->setRange(0, kThumbRange);
  vbar_->setPageStep(kThumbRange / 10);
  vbar_->setTracking(false);
  connect(vbar_, &QScrollBar::actionTriggered, this, [this](int a) { onVerticalAction(a); });
  hbar_->setFocusPolicy(Qt::NoFocus);
  hbar_->setSingleStep(20);
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
    xOffset_ = v;
    update();
  });

  sizeColumns();
  aligns_.assign(headers_.size(), Align::Left);
  headerActions_.resize(headers_.size());
  layoutBars();
  updateVerticalThumb();
}

TWBrowse::~TWBrowse() = default;

void TWBrowse::sizeColumns() {
  const std::vector<rt::Value> cells = builder_ ? builder_() : std::vector<rt::Value>{};
  if (headers_.size() < cells.size()) headers_.resize(cells.size());
  const QFontMetrics fm(font());
  widths_.clear();
  for (size_t c = 0; c < headers_.size(); ++c) {
    const rt::Value cell = c < cells.size() ? cells[c] : rt::Value(std::string());
    if (!cell.isString()) {
      widths_.push_back(kNonTextWidth);
      continue;
    }
    const size_t longer = std::max(headers_[c].size(), cell.str().size());
    widths_.push_back(fm.horizontalAdvance(QString(qsizetype(longer + 1), QLatin1Char('B'))));
  }
}

void TWBrowse::setAlignments(std::vector<Align> alignments) {
  alignments.resize(headers_.size(), Align::Left);
  aligns_ = std::move(alignments);
  update();
}

void TWBrowse::setHeaderAction(int column, std::function<void()> action) {
  headerActions_.at(column) = std::move(action);
}

int TWBrowse::rowCount() const {
  return std::max(0, (dataArea().height() - headerHeight()) / rowHeight_);
}

int TWBrowse::columnLeft(int column) const {
  int x = 0;
  for (int c = 0; c < column; ++c) x += widths_[c];
  return x;
}

QRect TWBrowse::dataArea() const {
  return QRect(0, 0, std::max(0, width() - vbar_->sizeHint().width()),
               std::max(0, height() - hbar_->sizeHint().height()));
}

// --- pulling rows ----------------------------------------------------------

std::vector<TWBrowse::Row> TWBrowse::pullScreen(bool withCells) {
  std::vector<Row> rows;
  const int fit = rowCount();
  if (fit <= 0) return rows;
  // Past the end: the last record stands in for the current one.
  if (source_->eof() && source_->skip(-1) == 0) {
    rowPos_ = 1;
    return rows;
  }
  rowPos_ = std::clamp(rowPos_, 1, fit);
  // One record beyond the top, so that the top is found by moving: a
  // current record hidden meanwhile is then never taken for the top row.
  const long up = -source_->skip(-rowPos_);
  if (source_->eof()) {
    rowPos_ = 1;
    return rows;
  }
  if (up == rowPos_)
    source_->skip(1);
  else
    rowPos_ = int(up) + 1;  // the list begins with its first record
  for (int i = 0; i < fit; ++i) {
    rows.push_back(
        {source_->recno(), withCells && builder_ ? builder_() : std::vector<rt::Value>{}});
    // Flagged at the bottom, the current record is the last: no step past it.
    if (hitBottom_ && i + 1 == rowPos_) break;
    if (i + 1 < fit && source_->skip(1) != 1) break;
  }
  // A current record that has been hidden meanwhile is not among the rows:
  // the record on its row takes its place, or the last one when the list now
  // ends above that row.
  if (rowPos_ > int(rows.size())) rowPos_ = int(rows.size());
  const long back = long(rows.size()) - rowPos_;
  if (back > 0) source_->skip(-back);
  const long target = rows[rowPos_ - 1].recno;
  if (source_->recno() != target) source_->goTo(target);
  return rows;
}

std::vector<long> TWBrowse::screenRecords() {
  std::vector<long> out;
  for (const Row& r : pullScreen(false)) out.push_back(r.recno);
  return out;
}

// --- commands ----------------------------------------------------------------

void TWBrowse::changed() {
  if (change_) change_();
}

void TWBrowse::moved() {
  updateVerticalThumb();
  update();
}

void TWBrowse::GoUp() {
  if (hitTop_) return;
  if (source_->skip(-1) == -1) {
    hitBottom_ = false;
    rowPos_ = std::max(1, rowPos_ - 1);
  } else {
    hitTop_ = true;
  }
  changed();
  moved();
}

void TWBrowse::GoDown() {
  if (hitBottom_) return;
  if (source_->skip(1) == 1) {
    hitTop_ = false;
    rowPos_ = std::min(std::max(1, rowCount()), rowPos_ + 1);
  } else {
    hitBottom_ = true;
  }
  changed();
  moved();
}

void TWBrowse::PageUp() {
  if (hitTop_) return;
  const int page = std::max(1, rowCount());
  if (source_->skip(-page) == 0) {
    hitTop_ = true;
    return;
  }
  hitBottom_ = false;
  changed();
  moved();
}

void TWBrowse::PageDown() {
  if (hitBottom_) return;
  const int page = std::max(1, rowCount());
  const long m = source_->skip(page);
  if (m == 0) {
    hitBottom_ = true;
  } else {
    hitTop_ = false;
    if (m < page) rowPos_ = std::min(page, rowPos_ + int(m));
  }
  changed();
  moved();
}

void TWBrowse::GoTop() {
  if (hitTop_) return;
  source_->goTop();
  rowPos_ = 1;
  hitTop_ = true;
  hitBottom_ = false;
  changed();
  moved();
}

void TWBrowse::GoBottom() {
  if (hitBottom_) return;
  source_->goBottom();
  rowPos_ = std::max(1, rowCount());
  hitBottom_ = true;
  hitTop_ = false;
  changed();
  moved();
}

void TWBrowse::UpStable() {
  const int fit = std::max(1, rowCount());
  const long remembered = source_->recno();
  const int row = rowPos_;
  hitTop_ = hitBottom_ = false;
  source_->goTop();
  if (!source_->eof()) {
    int n = 1;
    for (;;) {
      if (source_->recno() == remembered) {
        rowPos_ = n;  // among the first screenful: the list from its first record
        break;
      }
      if (source_->skip(1) != 1) {
        rowPos_ = 1;  // no longer in the list: the last record, on the first row
        break;
      }
      if (++n > fit) {
        source_->goTo(remembered);
        rowPos_ = row;
        if (source_->eof()) {  // no longer in the list after all
          source_->goBottom();
          rowPos_ = 1;
        }
        break;
      }
    }
  } else {
    rowPos_ = 1;
  }
  pullScreen(false);
  moved();
}

void TWBrowse::Refresh() {
  hitTop_ = hitBottom_ = false;
  if (!source_->eof()) {
    // Reading the current record afresh tells whether it is still in the
    // list; the record after it is noted first, for when it is not.
    const long current = source_->recno();
    const long next = source_->skip(1) == 1 ? source_->recno() : 0;
    source_->goTo(current);
    if (source_->eof()) {
      if (next) {
        source_->goTo(next);
      } else {
        source_->goBottom();
        rowPos_ = std::max(1, rowPos_ - 1);
      }
    }
  }
  pullScreen(false);
  moved();
}

// --- scroll bars ---------------------------------------------------------------

void TWBrowse::updateVerticalThumb() {
  // At either end the thumb's place is known without asking the source.
  const double est = source_->eof() ? 0.0
                     : hitTop_      ? 0.0
                     : hitBottom_   ? 1.0
                                    : source_->positionEstimate();
  const int v = int(std::lround(std::clamp(est, 0.0, 1.0) * kThumbRange));
  vbar_->setSliderPosition(v);
  vbar_->setValue(v);
}

void TWBrowse::updateHorizontalRange() {
  const int total = columnLeft(columnCount());
  const int view = dataArea().width();
  hbar_->setRange(0, std::max(0, total - view));
  hbar_->setPageStep(std::max(1, view));
  xOffset_ = hbar_->value();
}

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
      GoTop();
      break;
    case QAbstractSlider::SliderToMaximum:
      GoBottom();
      break;
    case QAbstractSlider::SliderMove: {
      // The thumb moves the list only when it is let go.
      if (vbar_->isSliderDown()) return;
      const double position = double(vbar_->sliderPosition()) / kThumbRange;
      source_->goToPosition(position);
      hitTop_ = hitBottom_ = false;
      changed();
      moved();
      return;
    }
    default:
      return;
  }
  // The action's own step is replaced by the thumb of the new position.
  updateVerticalThumb();
}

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

void TWBrowse::paintEvent(QPaintEvent*) {
  // A run-time error box raised while rows are pulled runs a nested loop,
  // which may ask for another paint of this browse: that one draws nothing.
  if (painting_) return;
  painting_ = true;
  const std::vector<Row> rows = pullScreen(true);
  painting_ = false;
  drawnRows_ = int(rows.size());

  QPainter p(this);
  const QPalette& pal = palette();
  const QRect area = dataArea();
  p.fillRect(rect(), pal.color(QPalette::Button));
  p.setClipRect(area);
  p.fillRect(area, pal.color(QPalette::Base));
  const int hh = headerHeight();
  const int total = columnLeft(columnCount());
  const QColor grid = pal.color(QPalette::Mid);

  p.fillRect(QRect(0, 0, area.width(), hh), pal.color(QPalette::Button));
  for (int c = 0; c < columnCount(); ++c) {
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

  for (int i = 0; i < int(rows.size()); ++i) {
    const int y = hh + i * rowHeight_;
    const bool current = i + 1 == rowPos_;
    if (current) p.fillRect(QRect(-xOffset_, y, total, rowHeight_), pal.color(QPalette::Highlight));
    p.setPen(current ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    for (int c = 0; c < columnCount() && c < int(rows[i].cells.size()); ++c) {
      const QRect cell(columnLeft(c) - xOffset_, y, widths_[c], rowHeight_);
      p.drawText(cell.adjusted(kCellMargin, 0, -kCellMargin - 1, 0), qtAlign(aligns_[c]),
                 cellText(rows[i].cells[c]));
    }
    p.setPen(grid);
    p.drawLine(-xOffset_, y + rowHeight_ - 1, total - xOffset_ - 1, y + rowHeight_ - 1);
  }
  p.setPen(grid);
  for (int c = 0; c < columnCount(); ++c) {
    const int x = columnLeft(c) + widths_[c] - 1 - xOffset_;
    p.drawLine(x, hh, x, area.height());
  }
}

// --- keyboard and mouse ------------------------------------------------------

void TWBrowse::endOwner() {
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
      ctrl ? GoTop() : PageUp();
      break;
    case Qt::Key_PageDown:
      ctrl ? GoBottom() : PageDown();
      break;
    case Qt::Key_Home:
      GoTop();
      break;
    case Qt::Key_End:
      GoBottom();
      break;
    case Qt::Key_Left:
      hbar_->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Right:
      hbar_->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    case Qt::Key_Escape:
      endOwner();
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

int TWBrowse::borderAt(int x) const {
  int right = 0;
  for (int c = 0; c < columnCount(); ++c) {
    right += widths_[c];
    if (std::abs(x - (right - 1)) <= 1) return c;
  }
  return -1;
}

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
  const int row = (pos.y() - headerHeight()) / rowHeight_ + 1;
  if (row > drawnRows_ || row == rowPos_) return;
  rowPos_ += int(source_->skip(row - rowPos_));
  hitTop_ = hitBottom_ = false;
  changed();
  moved();
}

void TWBrowse::mouseMoveEvent(QMouseEvent* event) {
  const int x = int(event->position().x()) + xOffset_;
  if (dragColumn_ >= 0) {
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

void TWBrowse::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  if (!dataArea().contains(pos) || pos.y() < headerHeight()) return;
  if (borderAt(pos.x() + xOffset_) >= 0) return;
  const int row = (pos.y() - headerHeight()) / rowHeight_ + 1;
  if (drawnRows_ == 0 || row != rowPos_ || row > drawnRows_) return;
  if (dblClick_) dblClick_();
}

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
