/*
 * Defines reports and runs them from records to preview. RPTBEGIN starts a shared definition, the
 * add functions collect columns and groups in it, and RPTEND hands them to the report. Activate
 * then measures the columns, writes a line per record through ReportPages into the device's pages,
 * and opens the preview on that device. The progress box, when its template is found, drives the
 * same build and can stop it early.
 */
#include "kit/report.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <algorithm>

#include "kit/cp1252.h"
#include "kit/msgbox.h"
#include "kit/preview.h"
#include "kit/previewlib.h"
#include "kit/printer.h"
#include "kit/reportpage.h"
#include "kit/reportprogress.h"
#include "rdd/rdd.h"
#include "runtime/format.h"

namespace kit {

namespace {

// A value's plain form: text as stored, numbers and dates in their default
// forms.
std::string plainText(const rt::Value& v) {
  if (v.isString()) return v.str();
  if (v.isNumber()) return rt::defaultNumberText(v);
  if (v.isDate()) return rt::DTOC(v.date());
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  // Values of other kinds print as nothing.
  return {};
}

QFont defaultReportFont() {
  QFont f(QStringLiteral("Arial"));
  // 10 points in page units; unhinted, so that its metrics scale evenly to
  // every zoom of the preview and every printer resolution.
  f.setPixelSize(static_cast<int>(10 * kPageUnitsPerInch / 72));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

// The report being defined between RPTBEGIN and RPTEND.
struct Definition {
  // Not owned: the caller holds the report and must keep it alive until RPTEND.
  TReport* report = nullptr;
  std::vector<std::unique_ptr<TRColumn>> columns;
  std::vector<std::unique_ptr<TRGroup>> groups;
};
// One definition serves the whole program, so two reports cannot be defined at the same time.
Definition& definition() {
  static Definition d;
  return d;
}

}  // namespace

TRColumn::TRColumn(std::vector<std::string> titles, ReportValue data, std::string picture,
                   Align align)
    : titles_(std::move(titles)),
      data_(std::move(data)),
      picture_(std::move(picture)),
      align_(align) {}

std::string TRColumn::cell() const {
  const rt::Value v = value();
  return picture_.empty() ? plainText(v) : rt::TRANSFORM(v, picture_);
}

TRGroup::TRGroup(ReportValue key, std::string footer, bool pageBreak)
    : key_(std::move(key)), footer_(std::move(footer)), pageBreak_(pageBreak) {}

std::string TRGroup::key() const {
  // Without a key block the key is the same empty text for each record, so the whole report forms
  // one group.
  return key_ ? plainText(key_()) : std::string();
}

TReport::TReport(std::vector<std::string> title, std::shared_ptr<TPrinter> device)
    : bSkip([](int n) { rdd::DBSKIP(n); }),
      oDevice(std::move(device)),
      font(defaultReportFont()),
      title_(std::move(title)) {}

// ReportPages is a complete type here, which deleting the one in pages_ requires.
TReport::~TReport() = default;

void TReport::addColumn(std::unique_ptr<TRColumn> column) {
  columns_.push_back(std::move(column));
}

void TReport::addGroup(std::unique_ptr<TRGroup> group) {
  groups_.push_back(std::move(group));
}

// Sizes each column by its longest title or the current record's cell, counted in widths of the
// letter B: with B at 67 units, a 10-letter title over a 6-letter cell gives 670. It therefore
// runs the column blocks once before the first line is printed. Expects out to be empty; false
// means the user declined a report that is too wide.
bool TReport::placeColumns(std::vector<PageColumn>& out) {
  const double b = QFontMetricsF(font).horizontalAdvance(QLatin1Char('B'));
  double block = 0;
  for (const auto& c : columns_) {
    PageColumn p;
    size_t letters = c->cell().size();
    for (const std::string& t : c->titles()) {
      letters = std::max(letters, t.size());
      p.titles.push_back(fromAnsi(t));
    }
    p.width = letters * b;
    // Without a stated alignment, a column whose current value is a number goes to the right.
    p.right = c->align() == TRColumn::Align::Right ||
              (c->align() == TRColumn::Align::Default && c->value().isNumber());
    block += (out.empty() ? 0 : b) + p.width;
    out.push_back(p);
  }
  // A function rather than a value, because turning the paper to landscape changes the width
  // between the two uses.
  const auto room = [this] { return oDevice->printable().width() - 2 * ReportPages::kMargin; };
  if (block > room() && !oDevice->landscape()) oDevice->setLandscape();
  // Centres the block: with 7000 units of room and a block of 5000, it starts 1000 units inside
  // the margin.
  double left = ReportPages::kMargin + (room() - block) / 2;
  if (block > room()) {
    if (!MSGYESNO(toAnsi(previewlib::text("REPORT_TOO_WIDE")),
                  toAnsi(previewlib::text("REPORT_TOO_WIDE_CAPTION"))))
      return false;
    left = ReportPages::kMargin;
  }
  for (PageColumn& p : out) {
    p.left = left;
    left += p.width + b;
  }
  return true;
}

bool TReport::Activate(std::function<bool()> bWhile, std::function<void()> bEndGroup) {
  if (!bWhile) bWhile = [] { return !rdd::Eof(); };
  stopped_ = false;
  // Comes before placeColumns, whose question to the user takes its texts from the library when
  // that is loaded.
  previewlib::load();
  std::vector<PageColumn> placed;
  if (!placeColumns(placed)) return false;
  std::vector<QString> title;
  for (const std::string& t : title_) title.push_back(fromAnsi(t));
  // Created after placeColumns, which may have turned the paper.
  pages_ = std::make_unique<ReportPages>(*oDevice, font, std::move(title), std::move(placed));

  const std::optional<PreviewTemplate> tpl = findPreviewTemplate("PREVIEW_PROC");
  if (tpl) {
    TReportProgress box(*tpl, oDevice->document(),
                        [&](TReportProgress& b) { build(&b, bWhile, bEndGroup); });
    // The build has to be over when run returns, since pages_ is finished and released right after
    // it.
    box.run();
  } else {
    build(nullptr, bWhile, bEndGroup);
  }
  pages_->finish();
  pages_.reset();
  // A stopped report is previewed too, with the pages made so far. The result is true even when
  // the preview cannot open.
  preview();
  return true;
}

void TReport::build(TReportProgress* box, const std::function<bool()>& bWhile,
                    const std::function<void()>& bEndGroup) {
  const auto showPage = [this, box] {
    if (box && box->page() != oDevice->pageCount()) box->setPage(oDevice->pageCount());
  };
  pages_->begin();
  showPage();
  // The first group alone controls breaks and footers; further ones have no effect here.
  TRGroup* group = groups_.empty() ? nullptr : groups_.front().get();
  bool open = false;
  std::string key;
  std::vector<QString> cells(columns_.size());
  // The stop request is tested first, so bWhile is not run again after a stop.
  while (!(box && box->stopRequested()) && bWhile()) {
    if (group && !open) {
      key = group->key();
      open = true;
    }
    for (size_t i = 0; i < columns_.size(); ++i) cells[i] = fromAnsi(columns_[i]->cell());
    pages_->line(cells);
    showPage();
    bSkip(1);
    // Lets a click in the progress box be handled while the loop is running.
    QCoreApplication::processEvents();
    // Compares the record just skipped to with the open group. For keys A, A, B the change shows
    // after the second line, the footer follows it, and the next round opens B.
    if (group && group->key() != key) {
      endGroup(*group, bEndGroup);
      open = false;
      if (group->pageBreak()) pages_->breakPage();
    }
  }
  // Closes a group the loop left open, when bWhile ended it or the user stopped before the key
  // changed.
  if (open) endGroup(*group, bEndGroup);
  showPage();
  stopped_ = box && box->stopRequested();
}

void TReport::endGroup(const TRGroup& group, const std::function<void()>& bEndGroup) {
  // Runs before the footer and while pages_ exists, so it may call NewLine. After a key change the
  // current record is already the next group's first.
  if (bEndGroup) bEndGroup();
  pages_->blockText(fromAnsi(group.footer()));
}

void TReport::NewLine() {
  // Does nothing outside Activate, where there are no pages to write to.
  if (pages_) pages_->emptyLine();
}

void TReport::preview() {
  if (!previewlib::load()) {
    MSGSTOP(std::string(previewlib::kFileName) + " not found, imposible to continue",
            "Lienzo Printing Error");
    oDevice->discardPages();
    return;
  }
  TPreview::open(oDevice);
}

std::unique_ptr<TReport> RPTBEGIN(std::vector<std::string> title, std::string document) {
  Definition& d = definition();
  // Drops what an earlier definition without RPTEND left behind.
  d = Definition();
  std::shared_ptr<TPrinter> device = TPrinter::systemDefault(document);
  if (!device) {
    MSGSTOP(
        "There are no printers installed!\r\n"
        "Please exit this application and install a printer.",
        "Stop");
    // The definition has no report now; columns and groups added after this are discarded by
    // RPTEND.
    return nullptr;
  }
  auto report = std::make_unique<TReport>(std::move(title), std::move(device));
  d.report = report.get();
  return report;
}

TRColumn* RPTADDCOLUMN(std::vector<std::string> titles, ReportValue data, std::string picture,
                       TRColumn::Align align) {
  auto column =
      std::make_unique<TRColumn>(std::move(titles), std::move(data), std::move(picture), align);
  // The returned pointer stays valid when RPTEND moves the column into the report, because
  // ownership moves and the object does not.
  TRColumn* c = column.get();
  definition().columns.push_back(std::move(column));
  return c;
}

TRGroup* RPTADDGROUP(ReportValue key, std::string footer, bool pageBreak) {
  auto group = std::make_unique<TRGroup>(std::move(key), std::move(footer), pageBreak);
  TRGroup* g = group.get();
  definition().groups.push_back(std::move(group));
  return g;
}

void RPTEND() {
  Definition& d = definition();
  if (d.report) {
    for (auto& c : d.columns) d.report->addColumn(std::move(c));
    for (auto& g : d.groups) d.report->addGroup(std::move(g));
  }
  // Clears the report pointer as well, so a second RPTEND does nothing.
  d = Definition();
}

}  // namespace kit
