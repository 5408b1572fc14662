#pragma once
// What the benchmark programs share: timing, rounds summarised as median with
// minimum and maximum, the peak memory, and a plain libpq connection with
// prepared statements for the side-by-side figures.
#include <libpq-fe.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "client/connection.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"

namespace bench {

// A benchmark stops at the first run-time error, saying which.
inline void exitOnRunTimeError() {
  rt::setErrorHandler([](rt::ErrorRecord& e) -> rt::Value {
    std::fprintf(stderr, "run-time error: %s %s/%d %s\n", e.Description.c_str(),
                 e.SubSystem.c_str(), e.SubCode, e.Operation.c_str());
    std::exit(1);
  });
}

// The table-layer benchmarks' arguments:
//   //HOST:PORT/DATABASE/NAME.dd USER PASSWORD [ROUNDS]
struct LayerArgs {
  std::string path, user, password;
  int rounds = 0;
};

// Reads the arguments (the usage and exit status 2 when they are wrong),
// then opens the program's tables on that dictionary through the table layer
// with deleted records hidden (exit status 1 when refused).
inline LayerArgs openLayer(int argc, char** argv, int defaultRounds) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: %s //HOST:PORT/DATABASE/NAME.dd USER PASSWORD [ROUNDS]\n",
                 argv[0]);
    std::exit(2);
  }
  LayerArgs a{argv[1], argv[2], argv[3],
              argc == 5 ? std::max(1, std::atoi(argv[4])) : defaultRounds};
  exitOnRunTimeError();
  rdd::SET(rdd::SET_DELETED, "ON");
  if (!rdd::ADSCONNECT60(a.path, 4, a.user, a.password)) std::exit(1);
  ABREDBFS();
  return a;
}

inline double millis(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

inline long peakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The times of one measurement over several rounds.
struct Samples {
  std::vector<double> ms;
  double trips = 0;  // round trips of one run (the last round's)

  double median() const {
    if (ms.empty()) return 0;
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    const size_t n = s.size();
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
  }
  double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
  double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// "median [min .. max]" in milliseconds.
inline std::string summary(const Samples& s) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%8.3f [%7.3f .. %8.3f]", s.median(), s.min(), s.max());
  return buf;
}

// A libpq connection to the dictionary's database in the client's encoding;
// the benchmark ends when it is refused.
inline PGconn* connectPlain(const client::DictionaryPath& p, const std::string& user,
                            const std::string& password, const char* what) {
  const char* keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", nullptr};
  const char* values[] = {p.host.c_str(), p.port.c_str(),   p.database.c_str(),
                          user.c_str(),   password.c_str(), "WIN1252",
                          nullptr};
  PGconn* conn = PQconnectdbParams(keys, values, 0);
  if (PQstatus(conn) != CONNECTION_OK) {
    std::fprintf(stderr, "%s: %s", what, PQerrorMessage(conn));
    std::exit(1);
  }
  return conn;
}

// A plain libpq session that prepares each statement once, as a hand-written
// client would; counts its round trips.
class Plain {
 public:
  Plain(const client::DictionaryPath& p, const std::string& user, const std::string& password) {
    conn_ = connectPlain(p, user, password, "plain libpq");
  }
  ~Plain() { PQfinish(conn_); }

  // Prepares the statement under the name (one round trip, not counted).
  void prepare(const std::string& name, const std::string& sql) {
    PGresult* r = PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      std::fprintf(stderr, "plain prepare %s: %s", name.c_str(), PQresultErrorMessage(r));
      std::exit(1);
    }
    PQclear(r);
  }

  // Runs a prepared statement and reads every cell of its rows, as a client
  // that shows them would; returns the rows.
  std::vector<std::vector<std::string>> run(const std::string& name,
                                            const std::vector<std::string>& params) {
    ++trips;
    std::vector<const char*> v;
    for (const auto& s : params) v.push_back(s.c_str());
    PGresult* r = PQexecPrepared(conn_, name.c_str(), int(v.size()), v.data(), nullptr, nullptr, 0);
    std::vector<std::vector<std::string>> out;
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
      std::fprintf(stderr, "plain %s: %s", name.c_str(), PQresultErrorMessage(r));
      std::exit(1);
    }
    const int rows = PQntuples(r), cols = PQnfields(r);
    out.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
      out.emplace_back();
      out.back().reserve(size_t(cols));
      for (int j = 0; j < cols; ++j) out.back().emplace_back(PQgetvalue(r, i, j));
    }
    PQclear(r);
    return out;
  }

  // One value of an unprepared query, for the set-up.
  std::string value(const std::string& sql) {
    PGresult* r = PQexec(conn_, sql.c_str());
    std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0)
                                                                             : std::string();
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
      std::fprintf(stderr, "plain set-up: %s", PQresultErrorMessage(r));
    PQclear(r);
    return v;
  }

  uint64_t trips = 0;

 private:
  PGconn* conn_ = nullptr;
};

}  // namespace bench
