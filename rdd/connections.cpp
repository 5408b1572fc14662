/*
 * Owns the client connections in a list where the newest is the default. Entries are not removed
 * at shutdown, and the list holds pointers, so a Connection* kept by a work area survives later
 * additions.
 */
#include "rdd/connections.h"

#include <memory>
#include <vector>

#include "rdd/config.h"
#include "rdd/rdd.h"

namespace rdd {

namespace {

int gServerTypes = 7;

std::vector<std::unique_ptr<client::Connection>>& connections() {
  static std::vector<std::unique_ptr<client::Connection>> list;
  return list;
}

}  // namespace

client::Connection* defaultConnection() {
  return connections().empty() ? nullptr : connections().back().get();
}

void shutdownConnections() {
  for (auto& c : connections()) c->shutdown();
}

void ADSSETSERVERTYPE(int types) {
  gServerTypes = types;
}

// The mask keeps only bits present in both numbers: asking for 6 when 3 is allowed passes 2. A
// failed attempt is discarded and the earlier default stays in place.
bool ADSCONNECT60(const std::string& dictionaryPath, int serverType, const std::string& user,
                  const std::string& password) {
  config::registerProgramEnd();
  auto connection = std::make_unique<client::Connection>();
  // Only a type that is also allowed may be asked for.
  if (!connection->connect(dictionaryPath, serverType & gServerTypes, user, password)) return false;
  connections().push_back(std::move(connection));
  return true;
}

}  // namespace rdd
