#pragma once
// Program-wide settings the runtime keeps.

namespace rt {

// The insert mode of the edit fields (false: overwrite, the initial mode). The
// message bar's "Ins" indicator shows and switches it; the error log reports it.
bool insertMode();
void setInsertMode(bool on);

}  // namespace rt
