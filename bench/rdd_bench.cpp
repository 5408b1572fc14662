// Benchmark of the table-cursor layer on a dictionary (run by hand):
//
//   bench_rdd_bench //HOST:PORT/DATABASE/NAME.dd USER PASSWORD
//
// Opens the four work areas as the program does (ABREDBFS) and reports time
// and round trips for: go top, 10,000 skips forward and back with the cache
// at 50, a seek, a scope change with the first 50 lines, and 1,000 lines each
// with its account description, the relation held by the server and then
// positioned by the layer's own seek. The same walks through plain libpq
// keyset queries follow, and the peak memory (maximum resident set) closes the
// report: run it on a small and a large dictionary and compare.

#include <libpq-fe.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "client/connection.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"

namespace {

// Runs a step and prints its time and round trips: the layer's count, or the
// step's own count when it returns one.
void measure(const char* what, const std::function<uint64_t()>& run) {
  const uint64_t before = rdd::roundTrips();
  const auto start = std::chrono::steady_clock::now();
  const uint64_t ownTrips = run();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const uint64_t trips = ownTrips ? ownTrips : rdd::roundTrips() - before;
  std::printf("%-58s %10.1f ms %8llu round trips\n", what, ms,
              static_cast<unsigned long long>(trips));
}

// Plain libpq: keyset pages of 50 on the account key, as a hand-written
// client would do it.
class Plain {
 public:
  Plain(const client::DictionaryPath& p, const std::string& user, const std::string& password)
      : schema_("\"" + p.schema + "\"") {
    const char* keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", nullptr};
    const char* values[] = {p.host.c_str(), p.port.c_str(),   p.database.c_str(),
                            user.c_str(),   password.c_str(), "WIN1252",
                            nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
  }
  ~Plain() { PQfinish(conn_); }
  bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }

  // Rows of one query; counts the round trip.
  std::vector<std::vector<std::string>> rows(const std::string& sql,
                                             const std::vector<std::string>& params) {
    ++trips;
    std::vector<const char*> v;
    for (const auto& s : params) v.push_back(s.c_str());
    PGresult* r =
        PQexecParams(conn_, sql.c_str(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
    std::vector<std::vector<std::string>> out;
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
      for (int i = 0; i < PQntuples(r); ++i) {
        out.emplace_back();
        for (int j = 0; j < PQnfields(r); ++j) out.back().push_back(PQgetvalue(r, i, j));
      }
    } else {
      std::fprintf(stderr, "plain query failed: %s", PQresultErrorMessage(r));
    }
    PQclear(r);
    return out;
  }

  std::string key() const {
    return "(((\"CUENTA\" || \"SUBCUENTA\") || \"SSUBCUENTA\") || \"AUXILIAR\")";
  }
  std::string catcue() const { return schema_ + ".\"CATCUE\""; }
  std::string polene() const { return schema_ + ".\"POLENE\""; }
  std::string schema() const { return schema_; }

  uint64_t trips = 0;

 private:
  std::string schema_;
  PGconn* conn_ = nullptr;
};

long peakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s //HOST:PORT/DATABASE/NAME.dd USER PASSWORD\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1], user = argv[2], password = argv[3];
  rt::setErrorHandler([](rt::ErrorRecord& e) -> rt::Value {
    std::fprintf(stderr, "run-time error: %s %s/%d %s\n", e.Description.c_str(),
                 e.SubSystem.c_str(), e.SubCode, e.Operation.c_str());
    std::exit(1);
  });
  rdd::SET(rdd::SET_DELETED, "ON");
  if (!rdd::ADSCONNECT60(path, 4, user, password)) return 1;
  measure("open the four work areas (ABREDBFS)", [] {
    ABREDBFS();
    return 0;
  });

  // The catalog, cache 50, order NUMCUENTA.
  measure("CATCUE: go top", [] {
    rdd::WITH(cCatCue, [] { rdd::DBGOTOP(); });
    return 0;
  });
  measure("CATCUE: 10,000 skips forward, reading a field each", [] {
    rdd::WITH(cCatCue, [] {
      for (int i = 0; i < 10000; ++i) {
        rdd::DBSKIP(1);
        rdd::FIELDGET("DESCRIPCIO");
      }
    });
    return 0;
  });
  measure("CATCUE: 10,000 skips back, reading a field each", [] {
    rdd::WITH(cCatCue, [] {
      for (int i = 0; i < 10000; ++i) {
        rdd::DBSKIP(-1);
        rdd::FIELDGET("DESCRIPCIO");
      }
    });
    return 0;
  });
  measure("CATCUE: seek \"5000\"", [] {
    rdd::WITH(cCatCue, [] { return rdd::DBSEEK("5000"); });
    return 0;
  });

  // The journal lines: a scope change and its first 50 lines.
  const auto first50 = [] {
    rdd::WITH(cPolEne, [] {
      for (int i = 0; i < 50 && !rdd::Eof(); ++i) {
        rdd::FIELDGET("DEBE");
        rdd::DBSKIP(1);
      }
    });
  };
  measure("POLENE: scope to one entry (mid-table), read its lines", [&] {
    rdd::WITH(cEnePol, [] { rdd::DBGOTO(50000); });
    rdd::WITH(cPolEne, [] { return QUICKSCOPE(ScopeKey()); });
    first50();
    return 0;
  });
  measure("POLENE: scope to type \"I\", first 50 lines", [&] {
    rdd::WITH(cPolEne, [] { return QUICKSCOPE("I"); });
    first50();
    return 0;
  });

  // 1,000 lines, each with its account description.
  const auto withAccounts = [] {
    rdd::WITH(cPolEne, [] { rdd::DBGOTOP(); });
    for (int i = 0; i < 1000; ++i) {
      rdd::WITH(cCat1, [] { return rdd::FIELDGET("DESCRIPCIO"); });
      rdd::WITH(cPolEne, [] { rdd::DBSKIP(1); });
    }
  };
  measure("POLENE+CAT1: 1,000 lines with accounts, relation on the server", [&] {
    withAccounts();
    return 0;
  });
  measure("POLENE+CAT1: 1,000 lines with accounts, layer's own seek", [&] {
    rdd::WITH(cPolEne, [] {
      rdd::DBCLEARRELATION();
      rdd::DBSETRELATION(
          cCat1,
          [] {
            return rt::Value(rdd::FIELDGET("NUMCTA").str() + rdd::FIELDGET("NUMSUBCTA").str() +
                             rdd::FIELDGET("NUMSSUBCTA").str() + rdd::FIELDGET("NUMAUXIL").str());
          },
          "", false);
    });
    withAccounts();
    return 0;
  });

  // The same through plain libpq keyset queries.
  const auto parsed = client::parseDictionaryPath(path);
  Plain plain(*parsed, user, password);
  if (!plain.ok()) return 1;
  const std::string cols = "_recno, \"DESCRIPCIO\", " + plain.key() + " AS k";
  std::string lastKey, firstKey, lastRecno, firstRecno;
  measure("plain libpq: go top", [&] {
    plain.trips = 0;
    auto r = plain.rows("SELECT " + cols + " FROM " + plain.catcue() +
                            " WHERE NOT _deleted ORDER BY " + plain.key() + ", _recno LIMIT 50",
                        {});
    lastKey = r.back()[2];
    lastRecno = r.back()[0];
    return plain.trips;
  });
  measure("plain libpq: 10,000 rows forward in pages of 50", [&] {
    plain.trips = 0;
    for (int page = 0; page < 200; ++page) {
      auto r = plain.rows(
          "SELECT " + cols + " FROM " + plain.catcue() + " WHERE NOT _deleted AND (" + plain.key() +
              ", _recno) > ($1, $2::bigint) ORDER BY " + plain.key() + ", _recno LIMIT 50",
          {lastKey, lastRecno});
      if (r.empty()) break;
      lastKey = r.back()[2];
      lastRecno = r.back()[0];
    }
    return plain.trips;
  });
  measure("plain libpq: 10,000 rows back in pages of 50", [&] {
    plain.trips = 0;
    for (int page = 0; page < 200; ++page) {
      auto r =
          plain.rows("SELECT " + cols + " FROM " + plain.catcue() + " WHERE NOT _deleted AND (" +
                         plain.key() + ", _recno) < ($1, $2::bigint) ORDER BY " + plain.key() +
                         " DESC, _recno DESC LIMIT 50",
                     {lastKey, lastRecno});
      if (r.empty()) break;
      lastKey = r.back()[2];
      lastRecno = r.back()[0];
    }
    return plain.trips;
  });
  measure("plain libpq: seek \"5000\"", [&] {
    plain.trips = 0;
    plain.rows("SELECT " + cols + " FROM " + plain.catcue() + " WHERE NOT _deleted AND " +
                   plain.key() + " >= $1 ORDER BY " + plain.key() + ", _recno LIMIT 1",
               {"5000"});
    return plain.trips;
  });
  measure("plain libpq: 1,000 lines with accounts, pages of 50 (join)", [&] {
    plain.trips = 0;
    std::string recno = "0";
    const std::string acct =
        "(((l.\"NUMCTA\" || l.\"NUMSUBCTA\") || l.\"NUMSSUBCTA\") || l.\"NUMAUXIL\")";
    const std::string ckey =
        "(((c.\"CUENTA\" || c.\"SUBCUENTA\") || c.\"SSUBCUENTA\") || c.\"AUXILIAR\")";
    for (int page = 0; page < 20; ++page) {
      auto r = plain.rows(
          "SELECT l._recno, a.\"DESCRIPCIO\" FROM " + plain.polene() +
              " l LEFT JOIN LATERAL (SELECT c.\"DESCRIPCIO\" FROM " + plain.catcue() +
              " c WHERE NOT c._deleted AND " + ckey + " >= " + acct + " AND left(" + ckey +
              ", 16) = " + acct + " ORDER BY " + ckey + ", c._recno LIMIT 1) a ON true" +
              " WHERE NOT l._deleted AND l._recno > $1::bigint ORDER BY l._recno LIMIT 50",
          {recno});
      if (r.empty()) break;
      recno = r.back()[0];
    }
    return plain.trips;
  });

  std::printf("%-58s %10ld kB\n", "peak memory (maximum resident set)", peakKilobytes());
  rdd::DBCLOSEALL();
  return 0;
}
