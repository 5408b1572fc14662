// Holds a record lock until it is killed, for scripts/reliability.sh.
// Connects with the program's settings (AIS_DICTIONARY, AIS_USER,
// AIS_PASSWORD), locks the first record of CATCUE, prints
// "locked TABLE-OID RECNO" and waits; it never closes the connection itself.
#include <unistd.h>

#include <cstdio>

#include "client/connection.h"
#include "client/cursor.h"
#include "runtime/settings.h"

int main() {
  const auto dictionary = rt::readSetting("AIS_DICTIONARY");
  const auto user = rt::readSetting("AIS_USER");
  const auto password = rt::takeSecretSetting("AIS_PASSWORD");
  if (!dictionary || !user || !password) {
    std::fprintf(stderr, "lock_holder: AIS_DICTIONARY, AIS_USER and AIS_PASSWORD are needed\n");
    return 2;
  }
  client::Connection connection;
  if (!connection.connect(*dictionary, client::SERVER_INTERNET, *user, *password)) return 1;
  int code = 0;
  auto cursor = connection.open("CATCUE", false, code);
  if (!cursor || !cursor->lock()) {
    std::fprintf(stderr, "lock_holder: no lock (%s)\n", client::codeText(code).c_str());
    return 1;
  }
  std::printf("locked %u %lld\n", cursor->table().oid, static_cast<long long>(cursor->recno()));
  std::fflush(stdout);
  for (;;) pause();
}
