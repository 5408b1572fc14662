#include "runtime/settings.h"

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

}  // namespace rt
