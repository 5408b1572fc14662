#pragma once
// The layer's connections to data dictionaries. ADSCONNECT60 (rdd.h) makes
// one, which becomes the default connection of every later open; earlier
// ones stay alive for the work areas opened through them, until the program
// end shuts them all down.

#include "client/connection.h"

namespace rdd {

// The last connection ADSCONNECT60 made; null before the first.
client::Connection* defaultConnection();
// Shuts every connection down (the program end's last step).
void shutdownConnections();

}  // namespace rdd
