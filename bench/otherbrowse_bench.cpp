// Benchmark of the master/detail window: the same window opened on two
// dictionaries in one run, a small one and a large one. For each: time and
// round trips from one Down arrow in the upper list to both lists painted,
// the lower one with its account descriptions; then 100 Down arrows in a row;
// and, beside them, a bare libpq query of the same lines joined to their
// accounts, for the same entries. A row change should cost one round trip,
// the relation none, and the large dictionary what the small one does.
//
//   AIS_USER=... AIS_PASSWORD=... bench_otherbrowse_bench SMALL.dd LARGE.dd
//
// Each argument is a dictionary path //HOST:PORT/DATABASE/NAME.dd; the large
// one is filled by server/generate.sh (a million accounts, 100,000 entries of
// 5 lines by default).
#include <libpq-fe.h>
#include <sys/resource.h>

#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "client/connection.h"
#include "kit/mdichild.h"
#include "kit/mdiframe.h"
#include "kit/wbrowse.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"

namespace {

struct Figure {
  double ms = 0;
  uint64_t trips = 0;
};

Figure measure(const std::function<void()>& work) {
  const uint64_t trips = rdd::roundTrips();
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(end - start).count(),
          rdd::roundTrips() - trips};
}

long peakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The lines of one entry with their account descriptions, as a hand-written
// client would read them: one parameterised query on the same indexes.
class Bare {
 public:
  Bare(const std::string& path, const std::string& user, const std::string& password) {
    const auto p = client::parseDictionaryPath(path);
    if (!p) std::exit(2);
    schema_ = "\"" + p->schema + "\"";
    const std::string& s = schema_;
    sql_ =
        "SELECT p.\"NUMCTA\", p.\"NUMSUBCTA\", p.\"NUMSSUBCTA\", p.\"NUMAUXIL\", "
        "c.\"DESCRIPCIO\", p.\"DEBE\", p.\"HABER\" FROM " +
        s + ".\"POLENE\" p LEFT JOIN LATERAL (SELECT \"DESCRIPCIO\" FROM " + s +
        ".\"CATCUE\" c WHERE NOT c._deleted AND ((c.\"CUENTA\" || c.\"SUBCUENTA\") || "
        "c.\"SSUBCUENTA\") || c.\"AUXILIAR\" = ((p.\"NUMCTA\" || p.\"NUMSUBCTA\") || "
        "p.\"NUMSSUBCTA\") || p.\"NUMAUXIL\" ORDER BY ((c.\"CUENTA\" || c.\"SUBCUENTA\") || "
        "c.\"SSUBCUENTA\") || c.\"AUXILIAR\", c._recno LIMIT 1) c ON true WHERE NOT "
        "p._deleted AND (p.\"TIPOPOLI\"::text || " +
        s + ".xb_str(p.\"NUMPOLI\", 4, 0)) = $1 ORDER BY (p.\"TIPOPOLI\"::text || " + s +
        ".xb_str(p.\"NUMPOLI\", 4, 0)), p._recno LIMIT 50";
    const char* keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", nullptr};
    const char* values[] = {p->host.c_str(), p->port.c_str(),  p->database.c_str(),
                            user.c_str(),    password.c_str(), "WIN1252",
                            nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::fprintf(stderr, "bare connection: %s", PQerrorMessage(conn_));
      std::exit(1);
    }
  }
  ~Bare() { PQfinish(conn_); }

  // The scope keys of the n entries that follow the key in the order POLIZA.
  std::vector<std::string> keysAfter(const std::string& key, int n) {
    const std::string k = "(\"TIPOPOLI2\"::text || " + schema_ + ".xb_str(\"NUMPOLI2\", 4, 0))";
    const std::string sql = "SELECT " + k + " FROM " + schema_ +
                            ".\"ENEPOL\" WHERE NOT _deleted AND " + k + " > $1 ORDER BY " + k +
                            ", _recno LIMIT " + std::to_string(n);
    const char* v[] = {key.c_str()};
    PGresult* r = PQexecParams(conn_, sql.c_str(), 1, nullptr, v, nullptr, nullptr, 0);
    std::vector<std::string> out;
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
      for (int i = 0; i < PQntuples(r); ++i) out.push_back(PQgetvalue(r, i, 0));
    PQclear(r);
    return out;
  }

  // One round trip: the lines of the entry with that scope key.
  int lines(const std::string& scopeKey) {
    const char* v[] = {scopeKey.c_str()};
    PGresult* r = PQexecParams(conn_, sql_.c_str(), 1, nullptr, v, nullptr, nullptr, 0);
    const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : -1;
    if (n < 0) std::fprintf(stderr, "bare query: %s", PQresultErrorMessage(r));
    PQclear(r);
    return n;
  }

 private:
  std::string schema_;
  std::string sql_;
  PGconn* conn_ = nullptr;
};

kit::TWBrowse* list(int which) {
  int seen = 0;
  for (QObject* o : oWndMD->clientArea()->children())
    if (auto* b = dynamic_cast<kit::TWBrowse*>(o); b && seen++ == which) return b;
  std::exit(3);
}

// A Down arrow in the upper list and the paints that show its result.
void down() {
  kit::TWBrowse* upper = list(0);
  QKeyEvent event(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(upper, &event);
  upper->repaint();
  list(1)->repaint();
}

struct Run {
  std::string name;
  int upperRows = 0, lowerRows = 0;
  long peakKb = 0;
  std::vector<std::pair<std::string, Figure>> figures;
};

Run runOn(const std::string& path, const std::string& user, const std::string& password) {
  Run run;
  run.name = path;
  if (!rdd::ADSCONNECT60(path, 4, user, password)) std::exit(1);
  ABREDBFS();
  Bare bare(path, user, password);

  run.figures.push_back({"open, both lists painted", measure([] {
                           OtherBrowse();
                           QApplication::processEvents();
                           list(0)->repaint();
                           list(1)->repaint();
                         })});
  run.upperRows = list(0)->rowCount();
  run.lowerRows = list(1)->rowCount();

  // The scope keys of the 101 entries after the current one, for the bare
  // query, read on its own connection so that the window's reads stay as
  // they would be.
  const std::vector<std::string> keys = bare.keysAfter(ScopeKey(), 101);

  run.figures.push_back({"1 x Down, painted", measure(down)});
  run.figures.push_back({"100 x Down, painted", measure([] {
                           for (int i = 0; i < 100; ++i) down();
                         })});
  int lines = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const int first = keys.empty() ? 0 : bare.lines(keys[0]);
  const auto t1 = std::chrono::steady_clock::now();
  for (size_t i = 1; i < keys.size(); ++i) lines += bare.lines(keys[i]);
  const auto t2 = std::chrono::steady_clock::now();
  run.figures.push_back(
      {"bare query, 1 entry", {std::chrono::duration<double, std::milli>(t1 - t0).count(), 1}});
  run.figures.push_back(
      {"bare query, 100 entries",
       {std::chrono::duration<double, std::milli>(t2 - t1).count(), uint64_t(keys.size() - 1)}});
  std::printf("%s: bare query read %d + %d lines\n", path.c_str(), first, lines);
  run.peakKb = peakKilobytes();

  oWndMD->End();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  rdd::DBCLOSEALL();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !std::getenv("AIS_USER") || !std::getenv("AIS_PASSWORD")) {
    std::fprintf(stderr, "usage: AIS_USER=... AIS_PASSWORD=... %s SMALL.dd LARGE.dd\n", argv[0]);
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int qargc = 1;
  static char name[] = "otherbrowse_bench";
  static char* qargv[] = {name, nullptr};
  QApplication app(qargc, qargv);
  QApplication::setQuitOnLastWindowClosed(false);
  rt::setErrorHandler([](rt::ErrorRecord& e) -> rt::Value {
    std::fprintf(stderr, "run-time error: %s %s/%d %s\n", e.Description.c_str(),
                 e.SubSystem.c_str(), e.SubCode, e.Operation.c_str());
    std::exit(1);
  });
  rdd::SET(rdd::SET_DELETED, "ON");

  oWnd = new kit::TMdiFrame("Quenlar Internet Server Demo", BUILDMENU());
  oWnd->resize(1024, 768);
  oWnd->show();
  QApplication::processEvents();

  const std::string user = std::getenv("AIS_USER"), password = std::getenv("AIS_PASSWORD");
  const Run small = runOn(argv[1], user, password);
  const Run large = runOn(argv[2], user, password);

  for (const Run* r : {&small, &large}) {
    std::printf("%s (%d entry rows, %d line rows on screen)\n", r->name.c_str(), r->upperRows,
                r->lowerRows);
    for (const auto& [what, f] : r->figures)
      std::printf("  %-26s %10.2f ms %6llu round trips\n", what.c_str(), f.ms,
                  static_cast<unsigned long long>(f.trips));
    std::printf("  peak memory so far        %10ld kB\n", r->peakKb);
  }
  std::printf("large / small\n");
  for (size_t i = 0; i < small.figures.size(); ++i) {
    const Figure& s = small.figures[i].second;
    const Figure& l = large.figures[i].second;
    std::printf("  %-26s time %5.2f  round trips %llu / %llu\n", small.figures[i].first.c_str(),
                s.ms > 0 ? l.ms / s.ms : 0.0, static_cast<unsigned long long>(l.trips),
                static_cast<unsigned long long>(s.trips));
  }
  std::printf("window / bare query, 100 entries: small %.2f, large %.2f\n",
              small.figures[2].second.ms / small.figures[4].second.ms,
              large.figures[2].second.ms / large.figures[4].second.ms);
  delete oWnd;
  return 0;
}
