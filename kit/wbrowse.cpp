#include "kit/wbrowse.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>

#include "kit/font.h"
#include "kit/mdichild.h"
#include "kit/workareasource.h"

namespace kit {

namespace {
// The width of a column whose cell is not text.
constexpr int kNonTextWidth = 15;
}  // namespace

TWBrowse::TWBrowse(int row, int col, int width, int height, RowBuilder builder,
                   std::vector<std::string> headers, QWidget* owner, const TFont* font,
                   const std::string& alias)
    : TWBrowse(row, col, width, height, std::move(builder), std::move(headers), owner, font,
               std::make_unique<WorkAreaSource>(alias)) {}

TWBrowse::TWBrowse(int row, int col, int width, int height, RowBuilder builder,
                   std::vector<std::string> headers, QWidget* owner, const TFont* font,
                   std::unique_ptr<BrowseSource> source)
    : QWidget(controlParent(owner)),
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

std::vector<TWBrowse::Row> TWBrowse::pullScreen(int firstCells, int lastCells) {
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
    const bool cells = builder_ && i >= firstCells && i <= lastCells;
    rows.push_back({source_->recno(), cells ? builder_() : std::vector<rt::Value>{}});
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
  for (const Row& r : pullScreen()) out.push_back(r.recno);
  return out;
}

// --- commands ----------------------------------------------------------------

void TWBrowse::changed() {
  if (change_) change_();
}

void TWBrowse::moved(Repaint what) {
  updateVerticalThumb();
  if (what == Repaint::ChangedRows && !shown_.empty())
    invalidateRows();
  else
    update(dataArea());
}

QRect TWBrowse::rowRect(int index) const {
  return QRect(0, headerHeight() + index * rowHeight_, dataArea().width(), rowHeight_);
}

void TWBrowse::invalidateRows() {
  std::vector<long> now;
  for (const Row& r : pullScreen()) now.push_back(r.recno);
  const int n = int(now.size()), m = int(shown_.size());
  // The shift k that lines up most rows: now[i] shows what shown_[i + k] did.
  const auto matches = [&](int k) {
    int count = 0;
    for (int i = std::max(0, -k); i < n && i + k < m; ++i) count += now[i] == shown_[i + k];
    return count;
  };
  int shift = 0, best = matches(0);
  for (int k = 1; k < std::max(n, m); ++k)
    for (int sk : {k, -k})
      if (int c = matches(sk); c > best) {
        best = c;
        shift = sk;
      }
  if (shift != 0 && best > 0) {
    const int fit = rowCount();
    scroll(0, -shift * rowHeight_, QRect(0, headerHeight(), dataArea().width(), fit * rowHeight_));
  }
  for (int i = 0; i < std::max(n, m); ++i) {
    const int was = i + shift;
    const bool same = i < n && was >= 0 && was < m && now[i] == shown_[was];
    const bool lit = i + 1 == rowPos_, wasLit = was + 1 == shownRowPos_;
    if (!same || lit != wasLit) update(rowRect(i));
  }
  // What the screen shows once the pending paint has run.
  shown_ = std::move(now);
  shownRowPos_ = rowPos_;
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
  moved(Repaint::ChangedRows);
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
  moved(Repaint::ChangedRows);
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
  source_->goTop();
  rowPos_ = 1;
  hitTop_ = true;
  hitBottom_ = false;
  changed();
  moved();
}

void TWBrowse::GoBottom() {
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
  pullScreen();
  moved();
}

void TWBrowse::Refresh() {
  hitTop_ = hitBottom_ = false;
  if (!source_->eof()) {
    // Reading the current record afresh tells whether it is still in the
    // list; the record after it is noted first, for when it is not. Moving
    // alone would not tell: a step back from a hidden first record stays on
    // it, and a record another client deleted may still be in the window.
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
  pullScreen();
  moved();
}

}  // namespace kit
