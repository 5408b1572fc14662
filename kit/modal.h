#pragma once
// What every modal box of the kit shares: its owner and its place.

class QWidget;

namespace kit {

// The owner of a modal box: the modal window in front when there is one, else
// the program's active window, else none (the box then stands alone). The
// owner takes no input while the box is open.
QWidget* modalOwner();

// Moves the top-level window, its frame included, to the centre of the screen
// (the whole desktop, not its owner).
void centreOnScreen(QWidget* window);

}  // namespace kit
