#pragma once
// ReportPages: lays a report's lines out on the pages of its device. Every
// page begins with the title lines, centred over the column block, and the
// column titles, each column's titles between a double thin rule above and
// one below, spanning the column. Lines follow one under the other; a line
// that would reach the bottom margin starts a new page first. Nothing is
// drawn at a page's foot. Margins are 0.2 inch from the printable edges.
//
// States: no page open (before the first page and after finish()); a page
// open at its top (titles only, no line yet); a page open with lines. An
// empty line at the top of a page is dropped.

#include <QFont>
#include <QString>
#include <vector>

namespace kit {

class TPrinter;
class TPage;

struct PageColumn {
  std::vector<QString> titles;
  double left = 0;   // page units, from the printable area's left edge
  double width = 0;  // cells are cut at left + width
  bool right = false;
};

class ReportPages {
 public:
  static constexpr double kMargin = 0.2 * 720;  // page units

  ReportPages(TPrinter& device, const QFont& font, std::vector<QString> title,
              std::vector<PageColumn> columns);

  // Starts the first page.
  void begin();
  // A line of cells, one per column.
  void line(const std::vector<QString>& cells);
  // An empty line; dropped at the top of a page.
  void emptyLine();
  // A text at the column block's left edge.
  void blockText(const QString& text);
  // The next line begins a new page.
  void breakPage() { y_ = 1e12; }
  // Closes the last page.
  void finish();

  int pages() const;
  double lineHeight() const { return lineHeight_; }
  // Where the column block begins and how wide it is.
  double blockLeft() const;
  double blockWidth() const;

 private:
  void newPage();
  // Makes room for one line: a new page when none is open or the line
  // would reach the bottom margin.
  void room();

  TPrinter& device_;
  QFont font_;
  std::vector<QString> title_;
  std::vector<PageColumn> columns_;
  double lineHeight_;
  double ruleGap_;
  TPage* page_ = nullptr;
  double y_ = 0;
  bool atTop_ = false;
};

}  // namespace kit
