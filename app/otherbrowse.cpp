#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "kit/mdichild.h"
#include "kit/splitter.h"
#include "kit/wbrowse.h"
#include "rdd/rdd.h"
#include "runtime/format.h"
#include "runtime/trace.h"

namespace {

using Align = kit::TWBrowse::Align;

std::string text(const rt::Value& v) {
  return v.isString() ? v.str() : std::string();
}

// The entry row: number, type, date, concept and total.
std::vector<rt::Value> entryRow() {
  return rdd::WITH(cEnePol, [] {
    const rt::Value date = rdd::FIELDGET("FECHA");
    return std::vector<rt::Value>{
        rt::TRANSFORM(rdd::FIELDGET("NUMPOLI2"), "999"), rdd::FIELDGET("TIPOPOLI2"),
        rt::DTOC(date.isDate() ? date.date() : rt::Date()), rdd::FIELDGET("CONCEPTO"),
        rt::TRANSFORM(rdd::FIELDGET("TOTAL"), "999,999,999.99")};
  });
}

// The line row: the account key joined by "-", its description through the
// relation, debit and credit.
std::vector<rt::Value> lineRow() {
  return rdd::WITH(cPolEne, [] {
    const std::string account =
        text(rdd::FIELDGET("NUMCTA")) + "-" + text(rdd::FIELDGET("NUMSUBCTA")) + "-" +
        text(rdd::FIELDGET("NUMSSUBCTA")) + "-" + text(rdd::FIELDGET("NUMAUXIL"));
    return std::vector<rt::Value>{account,
                                  rdd::WITH(cCat1, [] { return rdd::FIELDGET("DESCRIPCIO"); }),
                                  rt::TRANSFORM(rdd::FIELDGET("DEBE"), "999,999,999.99"),
                                  rt::TRANSFORM(rdd::FIELDGET("HABER"), "999,999,999.99")};
  });
}

}  // namespace

// The master/detail window: the journal entries above, the lines of the
// selected entry below, a splitter between them. Opened once, activated
// while it is open; its close check forgets it. It moves nothing when it
// opens or closes: the scope is the one start-up or the last row change set.
bool OtherBrowse() {
  RT_PROC("OtherBrowse");
  if (oWndMD) {
    oWndMD->Activate();
    return true;
  }
  oWndMD = new kit::TMdiChild(oWnd, "Maestro / Detalle - Master / Detail");

  auto* oLbx1 =
      new kit::TWBrowse(0, 0, 100, 100, entryRow, {"Num.", "Tipo", "Fecha", "Concepto", "Total"},
                        oWndMD, nullptr, cEnePol);
  // The lower list comes after the callback that refers to it; the callback
  // runs only once the window is shown, when both lists exist.
  auto oLbx2 = std::make_shared<kit::TWBrowse*>(nullptr);
  oLbx1->setChange([oLbx2] {
    const std::string key = ScopeKey();
    rdd::WITH(cPolEne, [&key] { return QUICKSCOPE(key); });
    (*oLbx2)->GoTop();
    (*oLbx2)->Refresh();
  });
  oLbx1->setAlignments({Align::Right, Align::Left, Align::Left, Align::Left, Align::Right});

  *oLbx2 = new kit::TWBrowse(105, 0, 100, 100, lineRow, {"Cuenta", "Descripcion", "Debe", "Haber"},
                             oWndMD, nullptr, cPolEne);
  (*oLbx2)->setAlignments({Align::Left, Align::Left, Align::Right, Align::Right});

  auto* oSplit =
      new kit::TSplitter(100, 0, {{oLbx1, true}}, {{*oLbx2, true}}, oWndMD, oWndMD->width(), 4);
  oWndMD->setPaint([oSplit] { oSplit->AdjClient(); });
  oWndMD->setCloseCheck([] {
    oWndMD = nullptr;
    return true;
  });
  oWndMD->Activate();
  return true;
}
