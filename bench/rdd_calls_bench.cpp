// The table-cursor layer's own cost per call, with the record in hand: a
// field read, a skip that stays within the read-ahead window, and the end
// test. No round trip is timed; the figures are what the layer adds to each
// row beside the SQL.
//
//   bench_rdd_calls_bench //HOST:PORT/DATABASE/NAME.dd USER PASSWORD [ROUNDS]
//
// Prints, per round (default 3), the mean ns per call of each.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "bench/bench_support.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"

namespace {

constexpr int kCalls = 200000;
const char* const kFields[] = {"CUENTA", "SUBCUENTA", "SSUBCUENTA", "AUXILIAR", "DESCRIPCIO"};

template <class F>
double nsPerCall(int calls, F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / calls;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = bench::openLayer(argc, argv, 3).rounds;
  rdd::WITH(cCatCue, [&] {
    rdd::DBGOTOP();
    rdd::DBSKIP(1);  // the window now holds the records on both sides
    for (int r = 0; r < rounds; ++r) {
      const double get = nsPerCall(kCalls * 5, [] {
        for (int i = 0; i < kCalls; ++i)
          for (const char* f : kFields) (void)rdd::FIELDGET(f);
      });
      const double skip = nsPerCall(kCalls * 2, [] {
        for (int i = 0; i < kCalls; ++i) {
          rdd::DBSKIP(1);
          rdd::DBSKIP(-1);
        }
      });
      const double eof = nsPerCall(kCalls, [] {
        for (int i = 0; i < kCalls; ++i) (void)rdd::Eof();
      });
      std::printf("FIELDGET %.1f ns   DBSKIP within the window %.1f ns   Eof %.1f ns\n", get, skip,
                  eof);
    }
  });
}
