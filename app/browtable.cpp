#include "app/app.h"
#include "kit/mdichild.h"
#include "runtime/trace.h"

// The catalog window: opened once, activated while it is open; its close
// check forgets it.
bool BrowTable() {
  RT_PROC("BrowTable");
  if (oWndBrw) {
    oWndBrw->Activate();
    return true;
  }
  oWndBrw = new kit::TMdiChild(oWnd, "Accounts Catalog");
  oWndBrw->setCloseCheck([] {
    oWndBrw = nullptr;
    return true;
  });
  oWndBrw->Activate();
  return true;
}
