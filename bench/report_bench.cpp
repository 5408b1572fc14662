// Benchmark of the accounts-catalog report: CatRep run on one catalog, from
// the button to the open preview, with the time and round trips per page
// built, the memory the page pictures hold, and how the process's memory
// grows with the pages. The preview is closed as soon as it shows.
//
//   CUPS_SERVER=... AIS_USER=... AIS_PASSWORD=... bench_report_bench CATALOG.dd
//
// The argument is a dictionary path //HOST:PORT/DATABASE/NAME.dd. The report
// needs a default printer (a private print scheduler will do; nothing is
// printed). Run it once per catalog: the peak memory is the process's.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "kit/preview.h"
#include "kit/previewlib.h"
#include "kit/printer.h"
#include "kit/reportprogress.h"
#include "window_bench.h"

namespace {

// The resident memory now, in kilobytes.
long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CATALOG.dd\n", argv[0]);
    return 2;
  }
  const char* user = std::getenv("AIS_USER");
  const char* password = std::getenv("AIS_PASSWORD");
  if (!user || !password) {
    std::fprintf(stderr, "AIS_USER and AIS_PASSWORD are needed\n");
    return 2;
  }
  auto app = bench::startFrame("report_bench");
  kit::previewlib::setDirectory(LZPREV_DIR);
  if (!rdd::ADSCONNECT60(argv[1], 4, user, password)) return 1;
  ABREDBFS();
  BrowTable();
  QApplication::processEvents();
  const long before = residentKilobytes();

  // Samples of (pages built, resident memory) while the progress box shows,
  // and the figures of the open preview.
  std::vector<std::pair<int, long>> growth;
  int pages = 0;
  size_t pictureBytes = 0;
  double buildMs = 0;
  uint64_t buildTrips = 0;
  const uint64_t trips0 = rdd::roundTrips();
  const auto start = std::chrono::steady_clock::now();
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = dynamic_cast<kit::TReportProgress*>(modal)) {
      if (growth.empty() || growth.back().first != box->page())
        growth.push_back({box->page(), residentKilobytes()});
    } else if (auto* preview = dynamic_cast<kit::TPreview*>(modal)) {
      buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
      buildTrips = rdd::roundTrips() - trips0;
      pages = preview->pages();
      for (int i = 0; i < pages; ++i) pictureBytes += preview->device().page(i).bytes();
      growth.push_back({pages, residentKilobytes()});
      preview->close();
    }
  });
  watch.start(50);
  const bench::Figure whole = bench::measure([] { CatRep(); });
  watch.stop();

  std::printf("catalog %s\n", argv[1]);
  std::printf("pages %d, built in %.0f ms (%.2f ms a page), %llu round trips (%.1f a page)\n",
              pages, buildMs, pages ? buildMs / pages : 0.0,
              static_cast<unsigned long long>(buildTrips), pages ? double(buildTrips) / pages : 0.0);
  std::printf("CatRep whole: %.0f ms, %llu round trips\n", whole.ms,
              static_cast<unsigned long long>(whole.trips));
  std::printf("page pictures: %zu bytes, %.1f KB a page\n", pictureBytes,
              pages ? pictureBytes / 1024.0 / pages : 0.0);
  std::printf("resident before the report %ld KB, peak %ld KB\n", before, bench::peakKilobytes());
  std::printf("resident memory by pages built (KB above the start):\n");
  const size_t step = growth.size() > 12 ? growth.size() / 12 : 1;
  for (size_t i = 0; i < growth.size(); i += step)
    std::printf("  %6d pages  %8ld KB\n", growth[i].first, growth[i].second - before);
  if (!growth.empty())
    std::printf("  %6d pages  %8ld KB\n", growth.back().first, growth.back().second - before);
  rdd::DBCLOSEALL();
  return 0;
}
