#include "app/app.h"
#include "kit/mdichild.h"
#include "runtime/trace.h"

// The master/detail window: opened once, activated while it is open; its
// close check forgets it.
bool OtherBrowse() {
  RT_PROC("OtherBrowse");
  if (oWndMD) {
    oWndMD->Activate();
    return true;
  }
  oWndMD = new kit::TMdiChild(oWnd, "Maestro / Detalle - Master / Detail");
  oWndMD->setCloseCheck([] {
    oWndMD = nullptr;
    return true;
  });
  oWndMD->Activate();
  return true;
}
