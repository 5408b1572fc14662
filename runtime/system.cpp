/*
 * Collects facts about the machine and the program for reports, with a fallback text where a query
 * fails.
 */
#include "runtime/system.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

namespace rt {

std::string availableMemoryKb() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages < 0 || pageSize < 0) return "0";
  // The cast makes the product unsigned long long: 1000 pages of 4096 bytes give 4000.
  return std::to_string(static_cast<unsigned long long>(pages) * pageSize / 1024);
}

std::string programPath() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string first;
  // A zero byte ends each argument, so blanks in the path survive.
  std::getline(in, first, '\0');
  return first;
}

std::string operatingSystem() {
  utsname name{};
  if (uname(&name) != 0) return {};
  return std::string(name.sysname) + " " + name.release;
}

// Clang defines __GNUC__ too, so it is tested first.
std::string compilerName() {
#if defined(__clang__)
  return "Clang " __clang_version__;
#elif defined(__GNUC__)
  return "GCC " __VERSION__;
#else
  return "C++ compiler";
#endif
}

}  // namespace rt
