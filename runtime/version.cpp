/*
 * Returns constant texts; the build date is this file's compile time.
 */
#include "runtime/version.h"

namespace rt {

std::string runtimeName() {
  return "AIS Core";
}
std::string runtimeVersion() {
  return "1.0";
}
std::string runtimeBuildDate() {
  return __DATE__ " " __TIME__;
}

}  // namespace rt
