#pragma once
// What the operating system tells about the machine and the running program,
// as the error log reports it.

#include <string>

namespace rt {

// The physical memory available now, in kilobytes; "0" when the system does
// not say.
std::string availableMemoryKb();

// The program's path as it was started: its first command-line word.
std::string programPath();

// The system's name and release ("Linux 6.1.0"); empty when it does not say.
std::string operatingSystem();

// The compiler that built the runtime, with its version.
std::string compilerName();

}  // namespace rt
