#pragma once
// The program's compiled-in bitmaps, found by resource name without regard to
// case ("ownch" finds OWNCH).

#include <QPixmap>
#include <string>

namespace kit {

// The bitmap ":/res/<NAME>.bmp" whose NAME matches the name ignoring case; a
// null pixmap when there is none.
QPixmap loadBitmap(const std::string& name);

}  // namespace kit
