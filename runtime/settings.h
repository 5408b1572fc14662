#pragma once
// Program-wide settings the runtime keeps, and the program's settings from
// its environment.

#include <optional>
#include <string>
#include <vector>

namespace rt {

// The insert mode of the edit fields (false: overwrite, the initial mode). The
// message bar's "Ins" indicator shows and switches it; the error log reports it.
bool insertMode();
void setInsertMode(bool on);

// The program's settings, read from its environment: the dictionary path, the
// user and the password. Programs the program starts inherit none of them.
const std::vector<std::string>& programSettingNames();
// A setting's value; nullopt when it is not set.
std::optional<std::string> readSetting(const char* name);
// A secret setting's value, taken out of the environment once read: its
// bytes are overwritten where the environment kept them (so that the
// process's initial environment no longer shows it either) and the variable
// is removed.
std::optional<std::string> takeSecretSetting(const char* name);

}  // namespace rt
