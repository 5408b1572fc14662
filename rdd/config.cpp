/*
 * Holds the switches shared by the whole table layer as plain globals, most of them changed by a
 * setter that returns the old value so that a caller can put it back. New opens read the
 * hide-deleted switch and the default driver from here, and a change of the former is also pushed
 * to cursors already open.
 */
#include "rdd/config.h"

#include "rdd/connections.h"
#include "rdd/rdd.h"
#include "rdd/work_area.h"
#include "runtime/program_end.h"

namespace rdd {

namespace {
bool gHideDeleted = false;
std::string gDefaultDriver = "ADS";
bool gRightsCheck = true;
int gFileType = 3;
bool gNetErr = false;

// Accepts a logical or the words ON and OFF in either case. Anything else returns the current
// setting, so a bad value changes nothing.
bool switchValue(const rt::Value& v, bool current) {
  if (v.isLogical()) return v.logical();
  if (v.isString()) {
    const std::string s = upper(v.str());
    if (s == "ON") return true;
    if (s == "OFF") return false;
  }
  return current;
}
}  // namespace

namespace config {

bool hideDeleted() {
  return gHideDeleted;
}

const std::string& defaultDriver() {
  return gDefaultDriver;
}

bool knownDriver(const std::string& driver) {
  const std::string d = upper(driver);
  return d == "ADS" || d == "ADSADT";
}

void registerProgramEnd() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  rt::addProgramEndHook([] { DBCLOSEALL(); });
  rt::addProgramEndHook([] { shutdownConnections(); });
}

}  // namespace config

// Settings other than SET_DELETED return an empty value and are not stored. Passing an empty value
// for SET_DELETED reads the switch without changing it.
rt::Value SET(int setting, const rt::Value& value) {
  if (setting != SET_DELETED) return rt::Value();
  const bool previous = gHideDeleted;
  gHideDeleted = switchValue(value, previous);
  if (gHideDeleted != previous) {
    // Every open work area follows at once.
    areas::forEach([](WorkArea& a) { a.cursor->setHideDeleted(gHideDeleted); });
  }
  return rt::Value(previous);
}

std::string RDDSETDEFAULT(const std::string& driver) {
  std::string previous = gDefaultDriver;
  if (!driver.empty()) gDefaultDriver = upper(driver);
  return previous;
}

bool ADSRIGHTSCHECK(bool check) {
  const bool previous = gRightsCheck;
  gRightsCheck = check;
  return previous;
}

int ADSSETFILETYPE(int type) {
  const int previous = gFileType;
  gFileType = type;
  return previous;
}

bool NETERR() {
  return gNetErr;
}

void NETERR(bool flag) {
  gNetErr = flag;
}

uint64_t roundTrips() {
  return client::totalRoundTrips();
}

}  // namespace rdd
