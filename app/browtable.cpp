/*
 * Builds the accounts-catalog window, a button bar and a two-column browse over the CATCUE work
 * area. The buttons and the double click work on that area's current record and then make the
 * browse catch up with it. A header click changes the index order. The pointer oWndBrw doubles as
 * the open flag: it is set when the window is created and cleared by the close check.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "kit/bar.h"
#include "kit/btnbmp.h"
#include "kit/font.h"
#include "kit/mdichild.h"
#include "kit/wbrowse.h"
#include "rdd/rdd.h"
#include "runtime/trace.h"

namespace {

std::string text(const char* field) {
  const rt::Value v = rdd::FIELDGET(field);
  return v.isString() ? v.str() : std::string();
}

// The catalog row: the account key's four parts joined by "-", and the
// description, each as stored.
std::vector<rt::Value> catalogRow() {
  return rdd::WITH(cCatCue, [] {
    return std::vector<rt::Value>{text("CUENTA") + "-" + text("SUBCUENTA") + "-" +
                                      text("SSUBCUENTA") + "-" + text("AUXILIAR"),
                                  rdd::FIELDGET("DESCRIPCIO")};
  });
}

// The order belongs to the work area, not to the browse, so CatRep, which needs its own order
// there, has to put this one back.
void orderBy(kit::TWBrowse* oBrw, const char* tag) {
  rdd::WITH(cCatCue, [tag] { rdd::ORDSETFOCUS(tag); });
  oBrw->Refresh();
}

}  // namespace

// The accounts-catalog window: built once, only activated while it is open.
bool BrowTable() {
  RT_PROC("BrowTable");
  if (oWndBrw) {
    oWndBrw->Activate();
    return true;
  }
  const kit::TFont oFont("TAHOMA", -12);
  oWndBrw = new kit::TMdiChild(oWnd, "Browsing in Internet !!!!");

  auto* oBar = new kit::TBar(oWndBrw, 45, 45, true);
  // The buttons come before the browse; their actions find it here.
  auto oBrw = std::make_shared<kit::TWBrowse*>(nullptr);
  kit::TBtnBmp::NewBar(oBar, "SALIR", "Salir", [](kit::TBtnBmp*) {
    if (oWndBrw) oWndBrw->End();
  });
  kit::TBtnBmp::NewBar(
      oBar, "NUEVO", "Nuevo / New",
      [oBrw](kit::TBtnBmp*) {
        CatMov(true);
        (*oBrw)->UpStable();
      },
      true);
  kit::TBtnBmp::NewBar(oBar, "MODIFY", "Modificar / Modify", [oBrw](kit::TBtnBmp*) {
    CatMov(false);
    (*oBrw)->UpStable();
  });
  kit::TBtnBmp::NewBar(oBar, "DELETE", "Borrar / Delete", [oBrw](kit::TBtnBmp*) {
    CatDel();
    (*oBrw)->Refresh();
  });
  kit::TBtnBmp::NewBar(
      oBar, "IMPRESORA", "Reportes",
      [oBrw](kit::TBtnBmp*) {
        CatRep();
        (*oBrw)->Refresh();
      },
      true);

  // The pointer goes to two places: the button actions read it through the shared holder, which is
  // null until here, while the callbacks below copy brw.
  kit::TWBrowse* brw = *oBrw = new kit::TWBrowse(
      0, 0, 100, 100, catalogRow, {"Cuenta", "Descripcion"}, oWndBrw, &oFont, cCatCue);
  brw->setDblClick([brw] {
    CatMov(false);
    brw->UpStable();
    return true;
  });
  brw->setHeaderAction(0, [brw] { orderBy(brw, "NUMCUENTA"); });
  brw->setHeaderAction(1, [brw] { orderBy(brw, "NOMCTA"); });

  oWndBrw->setClient(brw);
  // Clearing the pointer lets the next BrowTable call build a new window; if it stayed set, that
  // call would activate one already closed.
  oWndBrw->setCloseCheck([] {
    oWndBrw = nullptr;
    return true;
  });
  oWndBrw->Activate();
  return true;
}
