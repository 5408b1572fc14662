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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/window_bench.h"
#include "client/connection.h"
#include "kit/mdichild.h"
#include "kit/mdiframe.h"
#include "kit/wbrowse.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"

namespace {

using bench::Figure;
using bench::measure;
using bench::peakKilobytes;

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
    conn_ = bench::connectPlain(*p, user, password, "bare connection");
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

// A key pressed in the upper list and the paints that show its result.
void key(int k, bool paint = true) {
  kit::TWBrowse* upper = list(0);
  QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(upper, &event);
  if (!paint) return;
  upper->repaint();
  list(1)->repaint();
}

double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// One figure over several rounds.
struct Figures {
  std::string what;
  bench::Samples samples;
  double median() const { return samples.median(); }
};

struct Run {
  std::string name;
  int upperRows = 0, lowerRows = 0, walk = 0;
  long peakKb = 0;
  std::vector<Figures> figures;
};

constexpr int kRounds = 7;  // the first is a warm-up and not counted

Run runOn(const std::string& path, const std::string& user, const std::string& password) {
  Run run;
  run.name = path;
  if (!rdd::ADSCONNECT60(path, 4, user, password)) std::exit(1);
  ABREDBFS();
  Bare bare(path, user, password);

  const Figure opened = measure([] {
    OtherBrowse();
    QApplication::processEvents();
    list(0)->repaint();
    list(1)->repaint();
  });
  run.upperRows = list(0)->rowCount();
  run.lowerRows = list(1)->rowCount();

  for (const char* what :
       {"1 x Down, painted", "n x Down, painted", "bare query, 1 entry", "bare query, n entries",
        "n x Down, not painted", "n x both lists painted"})
    run.figures.push_back({what, {}});
  for (int round = 0; round < kRounds; ++round) {
    // Every round walks the same entries from the first one: the same work
    // on both sides, and on a small journal as far as it goes.
    key(Qt::Key_Home);
    const std::vector<std::string> keys = bare.keysAfter(ScopeKey(), 101);
    const int walk = std::max(0, int(keys.size()) - 1);
    run.walk = walk;
    const Figure one = measure([] { key(Qt::Key_Down); });
    const Figure many = measure([walk] {
      for (int i = 0; i < walk; ++i) key(Qt::Key_Down);
    });
    auto t = std::chrono::steady_clock::now();
    if (!keys.empty()) bare.lines(keys[0]);
    const double bareOne = since(t);
    t = std::chrono::steady_clock::now();
    for (int i = 1; i <= walk; ++i) bare.lines(keys[i]);
    const double bareMany = since(t);
    // The same walk with the lists painted only at its end, and the paints
    // alone, nothing moving: what the data side and the drawing each cost.
    key(Qt::Key_Home);
    const Figure unpainted = measure([walk] {
      for (int i = 0; i < walk; ++i) key(Qt::Key_Down, false);
    });
    const Figure paints = measure([walk] {
      for (int i = 0; i < walk; ++i) {
        list(0)->repaint();
        list(1)->repaint();
      }
    });
    if (round == 0) continue;
    run.figures[4].samples.ms.push_back(unpainted.ms);
    run.figures[4].samples.trips = double(unpainted.trips);
    run.figures[5].samples.ms.push_back(paints.ms);
    run.figures[5].samples.trips = double(paints.trips);
    run.figures[0].samples.ms.push_back(one.ms);
    run.figures[0].samples.trips = double(one.trips);
    run.figures[1].samples.ms.push_back(many.ms);
    run.figures[1].samples.trips = double(many.trips);
    run.figures[2].samples.ms.push_back(bareOne);
    run.figures[2].samples.trips = keys.empty() ? 0 : 1;
    run.figures[3].samples.ms.push_back(bareMany);
    run.figures[3].samples.trips = double(walk);
  }
  run.figures.push_back({"open, both lists painted", {{opened.ms}, double(opened.trips)}});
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
  const auto app = bench::startFrame("otherbrowse_bench");

  const std::string user = std::getenv("AIS_USER"), password = std::getenv("AIS_PASSWORD");
  const Run small = runOn(argv[1], user, password);
  const Run large = runOn(argv[2], user, password);

  for (const Run* r : {&small, &large}) {
    std::printf("%s (%d entry rows, %d line rows on screen; n = %d row changes)\n", r->name.c_str(),
                r->upperRows, r->lowerRows, r->walk);
    std::printf("  %-26s %10s %10s %10s %8s %10s\n", "", "median ms", "min", "max", "trips",
                "ms/row");
    for (const Figures& f : r->figures) {
      const bool many = f.what.find("n ") != std::string::npos;
      std::printf("  %-26s %10.2f %10.2f %10.2f %8llu %10.3f\n", f.what.c_str(), f.median(),
                  f.samples.min(), f.samples.max(),
                  static_cast<unsigned long long>(f.samples.trips),
                  f.median() / (many && r->walk ? r->walk : 1));
    }
    std::printf("  peak memory so far        %10ld kB\n", r->peakKb);
  }
  std::printf("large / small, per row change (median)\n");
  for (size_t i = 0; i < small.figures.size(); ++i) {
    const bool many = small.figures[i].what.find("n ") != std::string::npos;
    const double s = small.figures[i].median() / (many && small.walk ? small.walk : 1);
    const double l = large.figures[i].median() / (many && large.walk ? large.walk : 1);
    std::printf("  %-26s time %5.2f\n", small.figures[i].what.c_str(), s > 0 ? l / s : 0.0);
  }
  for (const Run* r : {&small, &large})
    std::printf("window / bare query over the walk: %s %.2f painted, %.2f not painted\n",
                r->name.c_str(), r->figures[1].median() / r->figures[3].median(),
                r->figures[4].median() / r->figures[3].median());
  delete oWnd;
  return 0;
}
