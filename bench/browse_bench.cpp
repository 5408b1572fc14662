// Benchmark of the accounts-catalog window: the same window opened on two
// catalogs in one run, a small one and a large one, with time and round trips
// of the first painted screen, 100 Page Downs, End and Ctrl+Page Up, each
// action followed by the paint that shows it, and the peak memory. The large
// catalog should cost what the small one does: the browse reads only the rows
// on screen.
//
//   AIS_USER=... AIS_PASSWORD=... bench_browse_bench SMALL.dd LARGE.dd
//
// Each argument is a dictionary path //HOST:PORT/DATABASE/NAME.dd; the large
// one is filled by server/generate.sh (a million accounts by default).
#include <sys/resource.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "kit/mdichild.h"
#include "kit/mdiframe.h"
#include "kit/wbrowse.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"
#include "window_bench.h"

namespace {

using bench::Figure;
using bench::measure;
using bench::peakKilobytes;

kit::TWBrowse* catalogBrowse() {
  return dynamic_cast<kit::TWBrowse*>(oWndBrw->client());
}

// A key pressed in the browse and the paint that shows its result.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  kit::TWBrowse* b = catalogBrowse();
  QKeyEvent event(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(b, &event);
  b->repaint();
}

struct Run {
  std::string name;
  int rows = 0;
  long peakKb = 0;
  std::vector<std::pair<std::string, Figure>> figures;
};

Run runOn(const std::string& path, const std::string& user, const std::string& password) {
  Run run;
  run.name = path;
  if (!rdd::ADSCONNECT60(path, 4, user, password)) std::exit(1);
  ABREDBFS();

  run.figures.push_back({"first painted screen", measure([] {
                           BrowTable();
                           QApplication::processEvents();
                           catalogBrowse()->repaint();
                         })});
  run.rows = catalogBrowse()->rowCount();
  run.figures.push_back({"100 x Page Down", measure([] {
                           for (int i = 0; i < 100; ++i) press(Qt::Key_PageDown);
                         })});
  run.figures.push_back({"End", measure([] { press(Qt::Key_End); })});
  run.figures.push_back(
      {"Ctrl+Page Up", measure([] { press(Qt::Key_PageUp, Qt::ControlModifier); })});
  run.peakKb = peakKilobytes();

  oWndBrw->End();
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
  const auto app = bench::startFrame("browse_bench");

  const std::string user = std::getenv("AIS_USER"), password = std::getenv("AIS_PASSWORD");
  const Run small = runOn(argv[1], user, password);
  const Run large = runOn(argv[2], user, password);

  for (const Run* r : {&small, &large}) {
    std::printf("%s (%d rows on screen)\n", r->name.c_str(), r->rows);
    for (const auto& [what, f] : r->figures)
      std::printf("  %-24s %10.2f ms %6llu round trips\n", what.c_str(), f.ms,
                  static_cast<unsigned long long>(f.trips));
    std::printf("  peak memory so far      %10ld kB\n", r->peakKb);
  }
  std::printf("large / small\n");
  for (size_t i = 0; i < small.figures.size(); ++i) {
    const Figure& s = small.figures[i].second;
    const Figure& l = large.figures[i].second;
    std::printf("  %-24s time %5.2f  round trips %llu / %llu\n", small.figures[i].first.c_str(),
                s.ms > 0 ? l.ms / s.ms : 0.0, static_cast<unsigned long long>(l.trips),
                static_cast<unsigned long long>(s.trips));
  }
  delete oWnd;
  return 0;
}
