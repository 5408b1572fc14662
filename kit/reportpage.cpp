/*
 * Lines are placed by a cursor, y_, that runs down the open page in page units. Each method that
 * adds a line calls room() first, which opens a page when none is open or the line does not fit,
 * and then moves the cursor down by one line height. newPage() draws the titles and leaves the
 * cursor below them. The pages come from the device; only a pointer to the open one is held here,
 * until finish() drops it.
 */
#include "kit/reportpage.h"

#include <QFontMetricsF>
#include <algorithm>

#include "kit/printer.h"

namespace kit {

// ruleGap_ is computed from lineHeight_, so lineHeight_ has to stay declared before it in the
// class.
ReportPages::ReportPages(TPrinter& device, const QFont& font, std::vector<QString> title,
                         std::vector<PageColumn> columns)
    : device_(device),
      font_(font),
      title_(std::move(title)),
      columns_(std::move(columns)),
      lineHeight_(QFontMetricsF(font).lineSpacing()),
      ruleGap_(lineHeight_ / 8) {}

double ReportPages::blockLeft() const {
  return columns_.empty() ? kMargin : columns_.front().left;
}

double ReportPages::blockWidth() const {
  return columns_.empty() ? 0 : columns_.back().left + columns_.back().width - blockLeft();
}

int ReportPages::pages() const {
  return device_.pageCount();
}

void ReportPages::begin() {
  newPage();
}

void ReportPages::newPage() {
  page_ = device_.StartPage(font_);
  y_ = kMargin;
  const QRectF block(blockLeft(), 0, blockWidth(), lineHeight_);
  for (const QString& t : title_) {
    page_->text(block.translated(0, y_), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, t);
    y_ += lineHeight_;
  }
  y_ += lineHeight_ / 2;
  size_t titleLines = 0;
  for (const PageColumn& c : columns_) titleLines = std::max(titleLines, c.titles.size());
  // With a line height of 120 the gap is 15: rules at y_ and y_ + 15, two title lines from y_ + 30
  // to y_ + 270, rules at y_ + 270 and y_ + 285, first line at y_ + 300.
  const double titlesTop = y_ + 2 * ruleGap_;
  const double titlesBottom = titlesTop + titleLines * lineHeight_;
  for (const PageColumn& c : columns_) {
    const double right = c.left + c.width;
    for (double ry : {y_, y_ + ruleGap_, titlesBottom, titlesBottom + ruleGap_})
      page_->rule(QLineF(c.left, ry, right, ry));
    for (size_t i = 0; i < c.titles.size(); ++i) {
      page_->text(QRectF(c.left, titlesTop + i * lineHeight_, c.width, lineHeight_),
                  (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, c.titles[i]);
    }
  }
  y_ = titlesBottom + 2 * ruleGap_;
  atTop_ = true;
}

void ReportPages::room() {
  const double bottom = device_.printable().height() - kMargin;
  // breakPage() only pushes y_ far past the bottom, so the new page opens here when something more
  // is added, and a break after the last line leaves no empty page.
  if (!page_ || y_ + lineHeight_ > bottom) newPage();
}

void ReportPages::line(const std::vector<QString>& cells) {
  room();
  for (size_t i = 0; i < columns_.size() && i < cells.size(); ++i) {
    const PageColumn& c = columns_[i];
    page_->text(QRectF(c.left, y_, c.width, lineHeight_),
                (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, cells[i]);
  }
  y_ += lineHeight_;
  atTop_ = false;
}

void ReportPages::emptyLine() {
  room();
  if (atTop_) return;
  y_ += lineHeight_;
}

void ReportPages::blockText(const QString& text) {
  room();
  page_->text(QRectF(blockLeft(), y_, blockWidth(), lineHeight_),
              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
  y_ += lineHeight_;
  atTop_ = false;
}

void ReportPages::finish() {
  page_ = nullptr;
}

}  // namespace kit
