#include "app/app.h"
#include "runtime/trace.h"

// The catalog's record dialog and deletion: each returns at once for now; the
// catalog window re-synchronises or repaints after them all the same.

bool CatMov(bool) {
  RT_PROC("CatMov");
  return true;
}

bool CatDel() {
  RT_PROC("CatDel");
  return true;
}
