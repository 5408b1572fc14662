#include "app/app.h"
#include "runtime/trace.h"

// The catalog's report: returns at once for now; the catalog window repaints
// after it all the same.

bool CatRep() {
  RT_PROC("CatRep");
  return true;
}
