#pragma once
// The run-time error box: a modal box in front of every window, showing an
// error's lines over one button per choice.
//
// The first choice is preselected. Left/Right, Tab and Shift+Tab move the
// preselection, wrapping around at both ends; Enter or Space takes the
// preselected choice; the first letter of a choice, in either case, takes
// that choice; a click takes its button. Escape or the close box takes none.

#include <string>
#include <vector>

namespace kit {

// The lines as the box shows them: each ";" ends a line and is dropped, and a
// line longer than 58 characters is broken after the last blank or tab among
// its first 58 characters (trailing blanks of the first piece dropped), or
// after its 58th character when there is none; the rest is broken the same way.
std::vector<std::string> errorBoxLines(const std::vector<std::string>& lines);

// Shows the box with the lines (Windows-1252 bytes) and the choices, and
// returns the index of the choice taken, or -1 when the box was closed without
// one. Without a GUI application the lines go to standard error and the first
// choice is taken.
int ErrorBox(const std::vector<std::string>& lines, const std::vector<std::string>& choices);

// The box of an internal error, for rt::setInternalErrorBox: a stop box with
// no owner showing the caption and the text (Windows-1252 bytes) over an OK
// button, until it is answered. Without a GUI application it shows nothing:
// the runtime has told standard error already.
void InternalErrorBox(const std::string& caption, const std::string& text);

}  // namespace kit
