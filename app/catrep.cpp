#include <memory>
#include <string>

#include "app/app.h"
#include "kit/printer.h"
#include "kit/report.h"
#include "rdd/rdd.h"
#include "runtime/trace.h"

namespace {

std::string text(const char* field) {
  const rt::Value v = rdd::FIELDGET(field);
  return v.isString() ? v.str() : std::string();
}

}  // namespace

// The accounts-catalog report, by account key, grouped on CUENTA, shown in
// the preview; the catalog's order and record are kept and restored.
bool CatRep() {
  RT_PROC("CatRep");
  const long nRecno = rdd::WITH(cCatCue, [] { return rdd::RECNO(); });
  const std::string cOrder = rdd::WITH(cCatCue, [] { return rdd::ORDSETFOCUS("NUMCUENTA"); });
  rdd::WITH(cCatCue, [] { rdd::DBGOTOP(); });

  std::unique_ptr<kit::TReport> OREP = kit::RPTBEGIN({"AIS Report Demo"});
  // Without a printer there is no report: the stop box has said so.
  if (OREP) {
    kit::RPTADDCOLUMN({"Clave"}, [] {
      return rdd::WITH(cCatCue, [] {
        return rt::Value(text("CUENTA") + "-" + text("SUBCUENTA") + "-" + text("SSUBCUENTA") + "-" +
                         text("AUXILIAR"));
      });
    });
    kit::RPTADDCOLUMN({"Descripcion"}, [] {
      return rdd::WITH(cCatCue, [] { return rdd::FIELDGET("DESCRIPCIO"); });
    });
    kit::RPTADDCOLUMN({"Tipo"},
                      [] { return rdd::WITH(cCatCue, [] { return rdd::FIELDGET("TIPO"); }); });
    kit::RPTADDCOLUMN({"Subtipo"},
                      [] { return rdd::WITH(cCatCue, [] { return rdd::FIELDGET("SUBTIPO"); }); });
    kit::RPTADDGROUP([] { return rdd::WITH(cCatCue, [] { return rdd::FIELDGET("CUENTA"); }); });
    kit::RPTEND();

    OREP->bSkip = [](int) { rdd::WITH(cCatCue, [] { rdd::DBSKIP(); }); };
    OREP->oDevice->lPrvModal = true;
    OREP->Activate([] { return rdd::WITH(cCatCue, [] { return !rdd::Eof(); }); },
                   [&OREP] { OREP->NewLine(); });
  }

  rdd::WITH(cCatCue, [&cOrder] { rdd::ORDSETFOCUS(cOrder); });
  rdd::WITH(cCatCue, [nRecno] { rdd::DBGOTO(nRecno); });
  return true;
}
