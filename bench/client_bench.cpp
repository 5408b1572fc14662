// Benchmark of the database client on a large dictionary (server/generate.sh):
// time and round trips of the navigation the program does, beside a plain
// libpq keyset query over the same index, and the peak memory.
//
//   AIS_USER=... AIS_PASSWORD=... bench_client_bench //HOST:PORT/DATABASE/NAME.dd
#include <libpq-fe.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "client/connection.h"
#include "client/cursor.h"

namespace {

struct Meter {
  client::Connection& conn;
  void operator()(const char* what, const std::function<void()>& work) const {
    const uint64_t rt = conn.roundTrips();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-58s %10.2f ms %8llu round trips\n", what, ms,
                static_cast<unsigned long long>(conn.roundTrips() - rt));
  }
};

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The same 10,000 forward steps as plain keyset pages of 50 through libpq.
void plainKeyset(const client::DictionaryPath& p, const char* user, const char* password) {
  const char* keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", nullptr};
  const char* values[] = {p.host.c_str(), p.port.c_str(), p.database.c_str(), user, password,
                          "WIN1252",      nullptr};
  PGconn* pg = PQconnectdbParams(keys, values, 0);
  if (PQstatus(pg) != CONNECTION_OK) {
    std::fprintf(stderr, "plain libpq: %s", PQerrorMessage(pg));
    PQfinish(pg);
    return;
  }
  const std::string t = "\"" + p.schema + "\".\"CATCUE\"";
  const std::string key = "(((\"CUENTA\" || \"SUBCUENTA\") || \"SSUBCUENTA\") || \"AUXILIAR\")";
  const std::string first = "SELECT _recno, " + key + ", \"DESCRIPCIO\" FROM " + t +
                            " WHERE NOT _deleted ORDER BY " + key + ", _recno LIMIT 50";
  const std::string next =
      "SELECT _recno, " + key + ", \"DESCRIPCIO\" FROM " + t + " WHERE NOT _deleted AND (" + key +
      ", _recno) > ($1::text, $2::bigint) ORDER BY " + key + ", _recno LIMIT 50";
  int trips = 0, rows = 0;
  std::string lastKey, lastRecno;
  const auto start = std::chrono::steady_clock::now();
  while (rows < 10000) {
    const char* params[] = {lastKey.c_str(), lastRecno.c_str()};
    PGresult* r = rows == 0
                      ? PQexec(pg, first.c_str())
                      : PQexecParams(pg, next.c_str(), 2, nullptr, params, nullptr, nullptr, 0);
    ++trips;
    const int n = PQntuples(r);
    if (n == 0) {
      PQclear(r);
      break;
    }
    rows += n;
    lastRecno = PQgetvalue(r, n - 1, 0);
    lastKey = PQgetvalue(r, n - 1, 1);
    PQclear(r);
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-58s %10.2f ms %8d round trips\n",
              "plain libpq keyset, 10,000 rows forward (pages of 50)", ms, trips);
  PQfinish(pg);
}

}  // namespace

int main(int argc, char** argv) {
  const char* user = std::getenv("AIS_USER");
  const char* password = std::getenv("AIS_PASSWORD");
  if (argc != 2 || !user || !password) {
    std::fprintf(stderr, "usage: AIS_USER=... AIS_PASSWORD=... %s //HOST:PORT/DATABASE/NAME.dd\n",
                 argv[0]);
    return 2;
  }
  client::Connection conn;
  if (!conn.connect(argv[1], client::SERVER_INTERNET, user, password)) return 1;
  const long startKb = peakKb();
  Meter measure{conn};
  int code = 0;
  auto cat = conn.open("CATCUE", true, code);
  auto cat1 = conn.open("CATCUE", true, code);
  auto lines = conn.open("POLENE", true, code);
  if (!cat || !cat1 || !lines) {
    std::fprintf(stderr, "open refused: %s\n", client::codeText(code).c_str());
    return 1;
  }
  std::printf("CATCUE: about %lld records; POLENE: about %lld records\n",
              static_cast<long long>(cat->estimatedRecords()),
              static_cast<long long>(lines->estimatedRecords()));
  cat->setCacheSize(50);
  cat->setOrder("NUMCUENTA");
  cat1->setOrder("NUMCUENTA");
  lines->setCacheSize(50);
  lines->setOrder("POLIZA");

  measure("go top (NUMCUENTA, cache 50)", [&] { cat->goTop(); });
  measure("10,000 skips forward, reading DESCRIPCIO", [&] {
    for (int i = 0; i < 10000; ++i) {
      cat->skip(1);
      (void)cat->field(4);
    }
  });
  measure("10,000 skips back, reading DESCRIPCIO", [&] {
    for (int i = 0; i < 10000; ++i) {
      cat->skip(-1);
      (void)cat->field(4);
    }
  });
  plainKeyset(*client::parseDictionaryPath(argv[1]), user, password);
  measure("seek 50000055 (found)", [&] { cat->seek("50000055"); });
  std::printf("  found %d, key %s%s\n", cat->found(), cat->field("CUENTA")->str().c_str(),
              cat->field("SUBCUENTA")->str().c_str());
  auto scoped = [&](const char* what, const char* top, const char* bottom) {
    int read = 0;
    measure(what, [&] {
      lines->setScope(top, bottom);
      lines->goTop();
      for (; read < 50 && !lines->eof(); ++read) {
        (void)lines->field("DEBE");
        lines->skip(1);
      }
    });
    std::printf("  %d lines read\n", read);
  };
  scoped("scope POLENE to one entry (\"D  5000\"), read its lines", "D  5000", "D  5000");
  scoped("scope POLENE to \"D  5000\"..\"D  5009\", read the first 50", "D  5000", "D  5009");

  lines->setScope(rt::Value(), rt::Value());
  auto descriptions = [&](const char* what) {
    measure(what, [&] {
      lines->goTop();
      for (int i = 0; i < 1000 && !lines->eof(); ++i) {
        if (!lines->field("NUMCTA")) break;
        (void)cat1->field("DESCRIPCIO");
        lines->skip(1);
      }
    });
  };
  if (!lines->setRelation(*cat1, "numcta+numsubcta+numssubcta+numauxil"))
    std::printf("relation refused by the client\n");
  descriptions("1,000 lines with their account, relation held by the server");
  lines->clearRelations();
  measure("1,000 lines with their account, fall-back seek per line", [&] {
    lines->goTop();
    for (int i = 0; i < 1000 && !lines->eof(); ++i) {
      std::string key = lines->field("NUMCTA")->str() + lines->field("NUMSUBCTA")->str() +
                        lines->field("NUMSSUBCTA")->str() + lines->field("NUMAUXIL")->str();
      cat1->seek(key);
      (void)cat1->field("DESCRIPCIO");
      lines->skip(1);
    }
  });
  std::printf("peak resident memory: %ld kB (%ld kB after connecting)\n", peakKb(), startKb);
  return 0;
}
