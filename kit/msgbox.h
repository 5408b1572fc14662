#pragma once
// The kit's message boxes: modal, with the information, stop or question
// icon, owned by the program's active window (standing alone when there is
// none). Texts are Windows-1252 bytes; lines are separated by CR LF.

#include <string>

namespace kit {

// One OK button; OK, Enter, Escape and the close box all close it.
void MSGINFO(const std::string& text, const std::string& caption);
void MSGSTOP(const std::string& text, const std::string& caption);
// Yes and No, Yes the default button; true when the user chose Yes.
bool MSGYESNO(const std::string& text, const std::string& caption);

}  // namespace kit
