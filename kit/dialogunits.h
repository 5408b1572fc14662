#pragma once
// Dialog units to pixels. A dialog's layout is counted in a cell of the
// average character's width and height: a horizontal dialog unit is a quarter
// of the cell's width, a vertical one an eighth of its height. The cell comes
// from the dialog's font (the average width of the letters A to Z and a to z,
// and the line height), or is fixed, as the wait box's cell of 7.9 x 15.1
// pixels is.

#include <QRect>
#include <QSize>

class QFont;

namespace kit {

class DialogUnits {
 public:
  DialogUnits(double cellWidth, double cellHeight)
      : cellWidth_(cellWidth), cellHeight_(cellHeight) {}
  // The cell of the font: its average letter width, rounded, and its height.
  static DialogUnits ofFont(const QFont& font);

  double cellWidth() const { return cellWidth_; }
  double cellHeight() const { return cellHeight_; }

  // Dialog units to pixels, rounded to the nearest pixel.
  int x(int units) const;
  int y(int units) const;
  QRect rect(int x, int y, int width, int height) const;
  QSize size(int width, int height) const;

  // Whole cells (columns and rows) to pixels, each cut to a whole number.
  QSize cells(int columns, int rows) const;

 private:
  double cellWidth_;
  double cellHeight_;
};

}  // namespace kit
