#include "kit/font.h"

#include <QFontMetrics>

#include "kit/cp1252.h"

namespace kit {

TFont::TFont(const std::string& face, int height, bool bold) : face_(face), height_(height) {
  font_.setFamily(fromAnsi(face));
  font_.setBold(bold);
  if (height < 0) {
    font_.setPixelSize(-height);
  } else if (height > 0) {
    // The cell height includes the leading: take the largest character size
    // whose line still fits.
    int size = height;
    font_.setPixelSize(size);
    while (size > 1 && QFontMetrics(font_).height() > height) font_.setPixelSize(--size);
  }
}

}  // namespace kit
