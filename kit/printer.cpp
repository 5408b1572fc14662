/*
 * Records report pages as lists of texts and rules and replays them on a painter, for the printer
 * or any other device. Layout geometry is kept in points by Qt and converted to page units here,
 * so callers work in one unit. Pages are started and filled first, then played as often as needed;
 * printing leaves them in place.
 */
#include "kit/printer.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "kit/cp1252.h"

namespace kit {

namespace {

constexpr double kPointsPerInch = 72.0;
// 720 / 72 = 10 units to a point, so 595 points become 5950 units.
constexpr double kUnitsPerPoint = kPageUnitsPerInch / kPointsPerInch;

QSizeF toUnits(const QSizeF& points) {
  return points * kUnitsPerPoint;
}

}  // namespace

TPrinter::TPrinter(const QPageLayout& layout, std::string document)
    : layout_(layout), document_(std::move(document)) {}

void TPage::text(const QRectF& box, int flags, const QString& text) {
  texts_.push_back({box, flags, text});
}

void TPage::rule(const QLineF& line) {
  rules_.push_back(line);
}

void TPage::play(QPainter& painter) const {
  painter.save();
  painter.setFont(font_);
  // Width 0 is Qt's cosmetic pen: one device pixel wide at any scale.
  painter.setPen(QPen(Qt::black, 0));
  for (const QLineF& l : rules_) painter.drawLine(l);
  for (const Text& t : texts_) painter.drawText(t.box, t.flags, t.text);
  painter.restore();
}

// Counts reserved capacity rather than used length, so spare room in the vectors and strings is
// included.
size_t TPage::bytes() const {
  size_t n = sizeof(*this) + texts_.capacity() * sizeof(Text) + rules_.capacity() * sizeof(QLineF);
  for (const Text& t : texts_)
    if (!t.text.isEmpty()) n += sizeof(char16_t) * (t.text.capacity() + 1) + 16;
  return n;
}

std::unique_ptr<TPrinter> TPrinter::systemDefault(const std::string& document) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  // The printer's own paper, its unprintable edges as the margins.
  const QPrinter printer(info, QPrinter::HighResolution);
  const QPageLayout current = printer.pageLayout();
  const QPageLayout layout(current.pageSize(), QPageLayout::Portrait, current.minimumMargins(),
                           QPageLayout::Point, current.minimumMargins());
  return std::make_unique<TPrinter>(layout, document);
}

// Changes what paper() and printable() return, so anything measured before has to be measured
// again.
void TPrinter::setLandscape() {
  layout_.setOrientation(QPageLayout::Landscape);
}

QSizeF TPrinter::paper() const {
  return toUnits(layout_.fullRect(QPageLayout::Point).size());
}

QRectF TPrinter::printable() const {
  const QRectF r = layout_.paintRect(QPageLayout::Point);
  return QRectF(r.topLeft() * kUnitsPerPoint, toUnits(r.size()));
}

// The device owns the page. The pointer survives later calls, because the vector moves the
// unique_ptr and not the page, and ends with discardPages.
TPage* TPrinter::StartPage(const QFont& font) {
  pages_.push_back(std::make_unique<TPage>(font));
  return pages_.back().get();
}

void TPrinter::discardPages() {
  pages_.clear();
}

bool TPrinter::print(int first, int last) const {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull() || first < 1 || last > pageCount() || first > last) return false;
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName(fromAnsi(document_));
  printer.setPageSize(layout_.pageSize());
  printer.setPageOrientation(layout_.orientation());
  // Drawn from the paper's corner, so that the pages stand where they were
  // laid out even if the printer's printable area has moved since.
  printer.setFullPage(true);
  // Declared after the printer so that an early return destroys the painter first, while its
  // device still exists.
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // At 600 dots an inch the scale is 600 / 720, so 720 units cover 600 dots. The translation comes
  // after the scaling because the origin is in page units.
  const double scale = printer.resolution() / kPageUnitsPerInch;
  const QPointF origin = printable().topLeft();
  for (int i = first - 1; i < last; ++i) {
    // begin has already opened the first sheet, so a new one is asked for from the second page on.
    if (i > first - 1 && !printer.newPage()) return false;
    painter.save();
    painter.scale(scale, scale);
    painter.translate(origin);
    pages_[i]->play(painter);
    painter.restore();
  }
  return painter.end();
}

}  // namespace kit
