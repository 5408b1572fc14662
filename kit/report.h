#pragma once
// The kit's column report with one group level. RPTBEGIN, RPTADDCOLUMN,
// RPTADDGROUP and RPTEND define it as the program writes it:
//
//   std::unique_ptr<TReport> oRep = RPTBEGIN({"Title"});
//   RPTADDCOLUMN({"Clave"}, [] { return FIELDGET("KEY"); });
//   RPTADDGROUP([] { return FIELDGET("PART"); });
//   RPTEND();
//   oRep->bSkip = [](int) { DBSKIP(); };
//   oRep->oDevice->lPrvModal = true;
//   oRep->Activate(bWhile, bEndGroup);
//
// Activate builds the pages behind the progress box and shows them in the
// preview. Before the first page each column's width and alignment are fixed
// from the current record: as many letters "B" of the report font as the
// longer of its title and its formatted value, right-aligned when that value
// is a number (unless the column says otherwise); columns stand one "B"
// apart and the block is centred between the margins. A block wider than a
// portrait page turns the page to landscape once; when it is still too wide
// the user is asked whether to go on.
//
// The building, while the while-condition holds and the progress box's
// button has not been pressed: one line with the cells of the current
// record, then the skip step, then the group key of the new record; when it
// differs from the group's key (compared as text) the group ends: the
// end-of-group action, then the footer line at the block's left edge. When
// the while-condition fails or the building is stopped, a group that has
// printed records ends the same way. Pending window events are processed
// between records.
//
// States of one report: defined; building (pages growing, a group open once
// its first record has printed); previewing (the pages live until the
// preview closes); done. A report is activated once.

#include <QFont>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/value.h"

namespace kit {

class TPrinter;
class ReportPages;
class TReportProgress;
struct PageColumn;

// The document name of a report that names none.
inline constexpr const char* kDefaultDocument = "Lienzo Report";

using ReportValue = std::function<rt::Value()>;

class TRColumn {
 public:
  enum class Align { Default, Left, Right };
  TRColumn(std::vector<std::string> titles, ReportValue data, std::string picture = {},
           Align align = Align::Default);

  const std::vector<std::string>& titles() const { return titles_; }
  // The cell text of the current record: the value through the picture, or
  // in its plain form when the picture is empty.
  std::string cell() const;
  rt::Value value() const { return data_ ? data_() : rt::Value(); }
  Align align() const { return align_; }
  const std::string& picture() const { return picture_; }

 private:
  std::vector<std::string> titles_;
  ReportValue data_;
  std::string picture_;
  Align align_;
};

class TRGroup {
 public:
  explicit TRGroup(ReportValue key, std::string footer = "Total...", bool pageBreak = false);
  // The key of the current record as text, the form in which keys compare.
  std::string key() const;
  const std::string& footer() const { return footer_; }
  // Whether the next group begins on a new page.
  bool pageBreak() const { return pageBreak_; }

 private:
  ReportValue key_;
  std::string footer_;
  bool pageBreak_;
};

class TReport {
 public:
  TReport(std::vector<std::string> title, std::shared_ptr<TPrinter> device);
  ~TReport();

  // Moves to the next record; the step count passed is 1.
  std::function<void(int)> bSkip;
  std::shared_ptr<TPrinter> oDevice;
  // The report's one font; Arial, 10 points, regular, black unless set.
  QFont font;

  void addColumn(std::unique_ptr<TRColumn> column);
  void addGroup(std::unique_ptr<TRGroup> group);
  const std::vector<std::unique_ptr<TRColumn>>& columns() const { return columns_; }

  // Builds the pages and shows the preview (when oDevice->lPrvModal, returns
  // once the preview has closed). false when the report was abandoned before
  // its building (too wide, and the user said No).
  bool Activate(std::function<bool()> bWhile = {}, std::function<void()> bEndGroup = {});
  // One empty line; dropped at the top of a page.
  void NewLine();

  // Whether the last Activate's building was stopped by the user.
  bool stopped() const { return stopped_; }

 private:
  bool placeColumns(std::vector<PageColumn>& out);
  void build(TReportProgress* box, const std::function<bool()>& bWhile,
             const std::function<void()>& bEndGroup);
  void endGroup(const TRGroup& group, const std::function<void()>& bEndGroup);
  void preview();

  std::vector<std::string> title_;
  std::vector<std::unique_ptr<TRColumn>> columns_;
  std::vector<std::unique_ptr<TRGroup>> groups_;
  std::unique_ptr<ReportPages> pages_;
  bool stopped_ = false;
};

// Starts a report's definition with its title lines, on the system's default
// printer, and returns it. Without a printer it shows the stop box "There are
// no printers installed!" and returns null; the definition commands that
// follow then do nothing.
std::unique_ptr<TReport> RPTBEGIN(std::vector<std::string> title,
                                  std::string document = kDefaultDocument);
// Adds a column to the report being defined.
TRColumn* RPTADDCOLUMN(std::vector<std::string> titles, ReportValue data, std::string picture = {},
                       TRColumn::Align align = TRColumn::Align::Default);
// Adds the group to the report being defined.
TRGroup* RPTADDGROUP(ReportValue key, std::string footer = "Total...", bool pageBreak = false);
// Attaches the columns and the group to the report and ends its definition.
void RPTEND();

}  // namespace kit
