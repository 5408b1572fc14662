#pragma once
// TWBrowse: the kit's record browse. It lists the records of a row source (a
// work area) in the source's order, one row per record, under a header row,
// and pulls every row it draws by moving the source's cursor: it keeps no copy
// of the data and never counts the list, so a screen costs the rows on it.
//
// Its state is the source's current record and the screen row (from 1) that
// shows it; the rows above show the records before it and the rows below the
// records after it, as far as there are any. The highlighted row always shows
// the current record, and every move makes the highlighted row's record the
// current one. When fewer records precede the current one than there are rows
// above its row, the list begins with the first record and the current record
// moves up to the row it then occupies.
//
// The row-change callback runs after each command that moves or tries to move
// the current row (arrows, Page Up/Down, Home/End, Ctrl+Page Up/Down, wheel,
// vertical scroll bar, a click on another row). A command that finds no
// further record at an edge leaves the current row in place, runs the
// callback once (Page Up at the first record excepted) and flags that edge;
// while the edge stays flagged, further commands against it do nothing.
//
// A click on a header cell runs that column's action (right of the last cell:
// the last column's). Pressing within one pixel of a column's border line, in
// the header or any row, and dragging changes that column's width. Escape
// ends the child window that holds the browse, through its close check.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/browsesource.h"
#include "runtime/value.h"

class QScrollBar;

namespace kit {

class TFont;

class TWBrowse : public QWidget {
 public:
  using RowBuilder = std::function<std::vector<rt::Value>()>;
  enum class Align { Left, Right, Center };

  // A browse at row/col (pixels in the owner) of width x height pixels over
  // the work area of the alias. The builder returns the cells of the current
  // record; headers are Windows-1252 text. Each column is sized once, here, to
  // the width in the browse's font of a run of "B" one longer than the longer
  // of its header and its cell in the current record (15 pixels for a cell
  // that is not text). Creating it moves no record and runs no callback.
  TWBrowse(int row, int col, int width, int height, RowBuilder builder,
           std::vector<std::string> headers, QWidget* owner, const TFont* font,
           const std::string& alias);
  // The same over any row source.
  TWBrowse(int row, int col, int width, int height, RowBuilder builder,
           std::vector<std::string> headers, QWidget* owner, const TFont* font,
           std::unique_ptr<BrowseSource> source);
  ~TWBrowse() override;

  // --- configuration ---
  void setAlignments(std::vector<Align> alignments);
  void setChange(std::function<void()> change) { change_ = std::move(change); }
  // Runs on a double click on the current row of a non-empty list; returns
  // whether it handled the double click.
  void setDblClick(std::function<bool()> dblClick) { dblClick_ = std::move(dblClick); }
  // The action of a click on the column's header (from 0). A header without
  // one only beeps.
  void setHeaderAction(int column, std::function<void()> action);

  // --- commands (each as the matching key) ---
  void GoUp();
  void GoDown();
  void PageUp();
  void PageDown();
  // To the first (last) record on the first (last) row. Called by the
  // program these always move; their keys do nothing while that edge stands
  // flagged.
  void GoTop();
  void GoBottom();

  // Re-synchronises with the source after the current record may have been
  // added, changed or moved: when it lies among the first screenful of the
  // list, the list is shown from its first record with it on its row;
  // further down, it keeps its screen row; when it is no longer in the list,
  // the last record becomes current, on the first row.
  void UpStable();
  // Redraws from the source as it now stands, the current record on its
  // screen row. When the current record has just been hidden, the record that
  // followed it becomes current on the same row, else the last record on its
  // own row; the list of its only record becomes empty.
  void Refresh();

  // --- state ---
  int rowPos() const { return rowPos_; }
  // The data rows that fit in the client height, less the header row.
  int rowCount() const;
  int rowHeight() const { return rowHeight_; }
  int columnCount() const { return int(headers_.size()); }
  const std::string& header(int column) const { return headers_.at(column); }
  Align alignment(int column) const { return aligns_.at(column); }
  int columnWidth(int column) const { return widths_.at(column); }
  int columnLeft(int column) const;
  BrowseSource& source() { return *source_; }
  const RowBuilder& rowBuilder() const { return builder_; }
  QScrollBar* verticalScrollBar() const { return vbar_; }
  QScrollBar* horizontalScrollBar() const { return hbar_; }
  // The records of the screen's rows, top to bottom, pulled as a paint pulls
  // them (the cursor ends on the current record).
  std::vector<long> screenRecords();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  static constexpr int kThumbRange = 1000;  // the vertical scroll bar's range
  static constexpr int kCellMargin = 2;     // text inset from a cell's sides

  struct Row {
    long recno;
    std::vector<rt::Value> cells;
  };

  // Pulls the screen's rows from the source, settling rowPos_ to the records
  // that precede the current one, and returns the cursor to it. Cells are
  // built for the rows from firstCells to lastCells (0-based) only.
  std::vector<Row> pullScreen(int firstCells = 1, int lastCells = 0);
  void sizeColumns();
  void layoutBars();
  void updateVerticalThumb();
  void updateHorizontalRange();
  void changed();
  // After a command: the thumb, and a paint of the rows (all of them, or,
  // after a move by a row or a click, those whose record or highlight
  // changed), never of the scroll bars.
  enum class Repaint { AllRows, ChangedRows };
  void moved(Repaint what = Repaint::AllRows);
  // Marks for painting the rows whose record or highlight differ from the
  // last paint; a list that moved by whole rows is scrolled instead and only
  // its new rows painted.
  void invalidateRows();
  QRect rowRect(int index) const;
  // Home/End and their like: the edge rule, then GoTop/GoBottom.
  void toTop() {
    if (!hitTop_) GoTop();
  }
  void toBottom() {
    if (!hitBottom_) GoBottom();
  }
  void endOwner();
  void onVerticalAction(int action);
  // The column whose border line lies within one pixel of x, or -1.
  int borderAt(int x) const;
  // The column under x in the header (right of the last one: the last).
  int headerColumnAt(int x) const;
  int headerHeight() const { return rowHeight_; }
  QRect dataArea() const;

  std::unique_ptr<BrowseSource> source_;
  RowBuilder builder_;
  std::vector<std::string> headers_;
  std::vector<int> widths_;
  std::vector<Align> aligns_;
  std::vector<std::function<void()>> headerActions_;
  std::function<void()> change_;
  std::function<bool()> dblClick_;
  QScrollBar* vbar_;
  QScrollBar* hbar_;
  int rowHeight_ = 0;
  int rowPos_ = 1;
  int drawnRows_ = 0;  // data rows the last paint showed
  // The records of the rows the last paint showed, and its highlighted row.
  std::vector<long> shown_;
  int shownRowPos_ = 0;
  int xOffset_ = 0;
  int thumb_ = 0;  // the vertical thumb's place for the current record
  bool hitTop_ = false;
  bool hitBottom_ = false;
  int dragColumn_ = -1;
  int dragStartX_ = 0;
  int dragStartWidth_ = 0;
  int wheelRest_ = 0;
  bool painting_ = false;
};

}  // namespace kit
