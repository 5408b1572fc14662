#pragma once
// What the window benchmarks share besides bench_support.h: time and round
// trips of a piece of work, and the program's frame on the offscreen platform with a
// run-time error ending the benchmark.

#include <QApplication>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/app.h"
#include "bench/bench_support.h"
#include "kit/mdiframe.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"

namespace bench {

struct Figure {
  double ms = 0;
  uint64_t trips = 0;
};

inline Figure measure(const std::function<void()>& work) {
  const uint64_t trips = rdd::roundTrips();
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(end - start).count(),
          rdd::roundTrips() - trips};
}

// The application and the frame as MAIN builds it, 1024 x 768, shown; the
// frame is oWnd until the program's end.
inline std::unique_ptr<QApplication> startFrame(const char* name) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(name), nullptr};
  auto app = std::make_unique<QApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  bench::exitOnRunTimeError();
  rdd::SET(rdd::SET_DELETED, "ON");
  oWnd = new kit::TMdiFrame("Quenlar Internet Server Demo", BUILDMENU());
  oWnd->resize(1024, 768);
  oWnd->show();
  QApplication::processEvents();
  return app;
}

}  // namespace bench
