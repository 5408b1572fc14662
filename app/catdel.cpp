#include "app/app.h"
#include "kit/msgbox.h"
#include "rdd/rdd.h"
#include "runtime/trace.h"

// Deletes the catalog's current account after a yes/no question. Every
// result is ignored: a deletion the server refuses leaves the record, and the
// repainted browse still shows it.
bool CatDel() {
  RT_PROC("CatDel");
  if (kit::MSGYESNO("\xBF Desea borrar el registro ?\r\nReally want to erase ?",
                    "Borrando / Deleting")) {
    rdd::WITH(cCatCue, [] {
      rdd::RLOCK();
      rdd::DBDELETE();
      rdd::DBUNLOCK();
    });
  }
  return true;
}
