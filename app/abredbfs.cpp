// The four work areas with their orders, read-ahead caches, scope and
// relation, and the scope that shows one journal entry's lines.

#include "app/app.h"
#include "rdd/rdd.h"
#include "runtime/format.h"
#include "runtime/trace.h"

namespace {

// A value that is not a character string counts as empty, so a key built from it gets shorter.
std::string text(const rt::Value& v) {
  return v.isString() ? v.str() : std::string();
}

}  // namespace

rt::Value RelationKey() {
  return rt::Value(text(rdd::FIELDGET("NUMCTA")) + text(rdd::FIELDGET("NUMSUBCTA")) +
                   text(rdd::FIELDGET("NUMSSUBCTA")) + text(rdd::FIELDGET("NUMAUXIL")));
}

bool ABREDBFS() {
  RT_PROC("ABREDBFS");
  cCatCue = "CATCUE";
  rdd::DBUSEAREA(true, "", "CATCUE", cCatCue, true, false);
  rdd::WITH(cCatCue, [] { return rdd::ADSCACHERECORDS(50); });
  rdd::WITH(cCatCue, [] { return rdd::ORDSETFOCUS("NUMCUENTA"); });
  rdd::WITH(cCatCue, [] { rdd::DBGOTOP(); });

  // CAT1 opens the same table a second time, so following the relation moves this cursor and
  // leaves the catalog window's position in CATCUE alone.
  cCat1 = "CAT1";
  rdd::DBUSEAREA(true, "", "CATCUE", cCat1, true, false);
  rdd::WITH(cCat1, [] { return rdd::ORDSETFOCUS("NUMCUENTA"); });

  cEnePol = "ENEPOL";
  rdd::DBUSEAREA(true, "", "ENEPOL", cEnePol, true, false);
  rdd::WITH(cEnePol, [] { return rdd::ORDSETFOCUS("POLIZA"); });
  rdd::WITH(cEnePol, [] { return rdd::ADSCACHERECORDS(50); });

  cPolEne = "POLENE";
  rdd::DBUSEAREA(true, "", "POLENE", cPolEne, true, false);
  rdd::WITH(cPolEne, [] { return rdd::ORDSETFOCUS("POLIZA"); });
  rdd::WITH(cPolEne, [] { return rdd::ADSCACHERECORDS(50); });

  // ScopeKey reads ENEPOL's current record, so ENEPOL must be open before this step.
  rdd::WITH(cPolEne, [] { return QUICKSCOPE(ScopeKey()); });

  // Both calls act on the selected work area, which is POLENE because it was opened last; an area
  // opened in between would get the relation instead.
  rdd::DBCLEARRELATION();
  rdd::DBSETRELATION(cCat1, RelationKey, "numcta+numsubcta+numssubcta+numauxil", false);
  return true;
}

bool QUICKSCOPE(const rt::Value& top, const rt::Value& bottom) {
  RT_PROC("QUICKSCOPE");
  rdd::ORDSCOPE(0, top);
  // One argument selects a single key, since the top then serves as the bottom too.
  rdd::ORDSCOPE(1, bottom.isNil() ? top : bottom);
  rdd::DBGOTOP();
  return true;
}

std::string ScopeKey() {
  RT_PROC("ScopeKey");
  const std::string type = text(rdd::WITH(cEnePol, [] { return rdd::FIELDGET("TIPOPOLI2"); }));
  const rt::Value number = rdd::WITH(cEnePol, [] { return rdd::FIELDGET("NUMPOLI2"); });
  // STR pads on the left: type "D" and number 12 give "D  12".
  return type + rt::STR(number, 4);
}
