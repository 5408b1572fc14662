// Locks, append, deletion and commit on the selected work area. A refused
// lock, append or deletion only reports through its result.

#include "client/status.h"
#include "rdd/failure.h"
#include "rdd/rdd.h"
#include "rdd/relation.h"
#include "rdd/work_area.h"

namespace rdd {

bool RLOCK() {
  WorkArea* a = areas::current("RLOCK");
  if (!a) return false;
  relation::settle(*a);
  return runClientValue<bool>(
      *a, "RLOCK", [&] { return a->cursor->lock(); }, Refusal::Returned);
}

bool DELETED() {
  WorkArea* a = areas::current("DELETED");
  return a && a->cursor->deleted();
}

bool DBAPPEND() {
  NETERR(false);
  WorkArea* a = areas::current("DBAPPEND");
  if (!a) return false;
  const bool added =
      !a->readOnly && runClientValue<bool>(
                          *a, "DBAPPEND", [&] { return a->cursor->append(); }, Refusal::Returned);
  if (!added) {
    NETERR(true);
    return false;
  }
  a->due = false;
  relation::positionedItself(*a);
  return true;
}

bool DBDELETE() {
  WorkArea* a = areas::current("DBDELETE");
  if (!a) return false;
  relation::settle(*a);
  if (a->readOnly) return false;
  return runClientValue<bool>(
      *a, "DBDELETE", [&] { return a->cursor->deleteRecord(); }, Refusal::Returned);
}

void DBCOMMIT() {
  WorkArea* a = areas::current("DBCOMMIT");
  if (!a) return;
  const int code = runClient(*a, "DBCOMMIT", [&] { return a->cursor->commit(); });
  if (code == client::OK || code == client::NO_RECORD || code == client::CONNECTION_LOST) return;
  // The field writes were accepted one by one; a commit the server still
  // refuses would lose them without a word, so it is told.
  rt::ErrorRecord e = failure::writeError(code == client::LOCK_REQUIRED || code == client::LOCK_LOST
                                              ? failure::WriteRefusal::LockRequired
                                              : failure::WriteRefusal::Other,
                                          code, "DBCOMMIT", a->table);
  e.CanDefault = true;
  rt::raise(e);
}

void DBUNLOCK() {
  // Whatever the client answers: a lost session has released the locks too.
  if (WorkArea* a = areas::current("DBUNLOCK")) a->cursor->unlockAll();
}

}  // namespace rdd
