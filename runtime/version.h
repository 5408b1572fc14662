#pragma once
// The runtime's name, version and build date, as the error log reports them.

#include <string>

namespace rt {

// Eight characters, so that "<name> Version : " is a 19-character label.
std::string runtimeName();
std::string runtimeVersion();
// The date on which the runtime was built, as the compiler gives it.
std::string runtimeBuildDate();

}  // namespace rt
