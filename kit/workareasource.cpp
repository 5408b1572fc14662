/*
 * Lets a browse move through a table by running each request as a table command inside rdd::WITH,
 * under the work area that alias_ names. No position is kept here: the work area's own cursor
 * holds it, so other code using the same area shares it.
 */
#include "kit/workareasource.h"

#include <utility>

#include "rdd/rdd.h"

namespace kit {

WorkAreaSource::WorkAreaSource(std::string alias) : alias_(std::move(alias)) {}

void WorkAreaSource::goTop() {
  rdd::WITH(alias_, [] { rdd::DBGOTOP(); });
}

void WorkAreaSource::goBottom() {
  rdd::WITH(alias_, [] { rdd::DBGOBOTTOM(); });
}

// Returns the signed count of records passed: skip(5) with two records left gives 2, and skip(-5)
// from the third record gives -2. The step that runs off an end is not counted.
long WorkAreaSource::skip(long n) {
  return rdd::WITH(alias_, [n] {
    long moved = 0;
    if (n == 0) return moved;
    if (n > 0) {
      // A step past the last record lands at eof; step back onto it.
      while (moved < n) {
        rdd::DBSKIP(1);
        if (rdd::Eof()) {
          rdd::DBSKIP(-1);
          break;
        }
        ++moved;
      }
    } else {
      while (moved > n) {
        rdd::DBSKIP(-1);
        if (rdd::Bof()) break;
        --moved;
      }
    }
    return moved;
  });
}

void WorkAreaSource::goTo(long recno) {
  rdd::WITH(alias_, [recno] { rdd::DBGOTO(recno); });
}

long WorkAreaSource::recno() {
  return rdd::WITH(alias_, [] { return rdd::RECNO(); });
}

bool WorkAreaSource::eof() {
  return rdd::WITH(alias_, [] { return rdd::Eof(); });
}

double WorkAreaSource::positionEstimate() {
  return rdd::WITH(alias_, [] { return rdd::positionEstimate(); });
}

void WorkAreaSource::goToPosition(double position) {
  rdd::WITH(alias_, [position] { rdd::goToPosition(position); });
}

}  // namespace kit
