/*
 * Keeps the insert mode for the whole process and reads settings from the environment, leaving a
 * value there or removing it.
 */
#include "runtime/settings.h"

#include <cstdlib>
#include <cstring>

namespace rt {

namespace {
bool gInsert = false;
}

bool insertMode() {
  return gInsert;
}
void setInsertMode(bool on) {
  gInsert = on;
}

const std::vector<std::string>& programSettingNames() {
  static const std::vector<std::string> names = {"AIS_DICTIONARY", "AIS_USER", "AIS_PASSWORD"};
  return names;
}

std::optional<std::string> readSetting(const char* name) {
  const char* text = std::getenv(name);
  if (!text) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> takeSecretSetting(const char* name) {
  char* text = std::getenv(name);
  if (!text) return std::nullopt;
  // Copied first, because the loop below wipes the storage text points to.
  std::string value = text;
  // Through a volatile pointer, so that the stores are not dropped as dead.
  volatile char* bytes = text;
  // The length is taken once: after the first zero, strlen would return 0.
  for (size_t i = 0, n = std::strlen(text); i < n; ++i) bytes[i] = '\0';
  unsetenv(name);
  return value;
}

}  // namespace rt
