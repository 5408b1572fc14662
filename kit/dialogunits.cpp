/*
 * Measures a font's average cell and scales dialog units by it into pixels. The rect and size
 * methods round each value on its own through x and y, while cells cuts the fraction off.
 */
#include "kit/dialogunits.h"

#include <QFontMetrics>
#include <cmath>

namespace kit {

DialogUnits DialogUnits::ofFont(const QFont& font) {
  const QFontMetrics fm(font);
  const int letters =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Half-up rounding of the 52 letters' mean width.
  return DialogUnits((letters / 26 + 1) / 2, fm.height());
}

int DialogUnits::x(int units) const {
  // With a cell 7 wide, 10 units are 17.5 and round to 18.
  return static_cast<int>(std::lround(units * cellWidth_ / 4));
}

int DialogUnits::y(int units) const {
  return static_cast<int>(std::lround(units * cellHeight_ / 8));
}

QRect DialogUnits::rect(int left, int top, int width, int height) const {
  return QRect(x(left), y(top), x(width), y(height));
}

QSize DialogUnits::size(int width, int height) const {
  return QSize(x(width), y(height));
}

QSize DialogUnits::cells(int columns, int rows) const {
  // Three columns of 7.9 are 23.7 and become 23.
  return QSize(static_cast<int>(columns * cellWidth_), static_cast<int>(rows * cellHeight_));
}

}  // namespace kit
