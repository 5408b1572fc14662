#pragma once
// The table-cursor layer: named work areas over the database client, and the
// table commands the program calls. Every command acts on the selected work
// area; WITH() names one for the length of a call and restores the previous
// selection afterwards. Failures are raised through the runtime's launcher as
// run-time errors, except those that only report through a result (a refused
// lock, append or deletion, an open refused with client code 1001 or 7008).

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/value.h"

namespace rdd {

// --- configuration -------------------------------------------------------

constexpr int SET_DELETED = 11;
// SET(SET_DELETED, "ON") hides records marked deleted in every work area.
// Returns the previous value.
rt::Value SET(int setting, const rt::Value& value);
// Makes the named driver the default of later opens; returns the previous name.
std::string RDDSETDEFAULT(const std::string& driver);
// Kept for the start-up sequence, which switches it off. It changes nothing:
// the server enforces every table's rights for every user, and no client can
// set them aside. Returns the previous setting.
bool ADSRIGHTSCHECK(bool check);
// The allowed server types, a bit set: 1 local, 2 remote, 4 internet.
void ADSSETSERVERTYPE(int types);
// Table type of tables opened without a dictionary; returns the previous one.
int ADSSETFILETYPE(int type);
// Connects to the dictionary //HOST[:PORT]/DATABASE/NAME.dd with the server
// type, user and password; the connection becomes the default for every later
// open. false on any refusal (the reason on standard error, never the password).
bool ADSCONNECT60(const std::string& dictionaryPath, int serverType, const std::string& user,
                  const std::string& password);

// The network-error flag: set by an open refused with 1001 or 7008, by a
// refused append, and by the error handler's silent cases (an open refused
// for a sharing violation, a failed append lock); cleared by the next open
// and the next append.
bool NETERR();
void NETERR(bool flag);

// --- work areas ----------------------------------------------------------

// Opens a table of the dictionary in a new work area under the alias and
// selects it, in natural order on its first record.
bool DBUSEAREA(bool newArea, const std::string& driver, const std::string& table,
               const std::string& alias, bool shared, bool readOnly);
// Closes every work area (the program end's first step).
void DBCLOSEALL();

// The alias of the selected work area; empty when none is selected.
std::string ALIAS();
// Selects the work area of the alias. While no work area has that alias it
// raises "Alias does not exist" (BASE/1002, Retry allowed).
void selectArea(const std::string& alias);

struct WorkArea;

// Selects a work area for a scope's lifetime and then restores the previous
// selection by its alias (none, when that area was closed meanwhile).
class AreaScope {
 public:
  explicit AreaScope(const std::string& alias);
  explicit AreaScope(WorkArea* area);
  ~AreaScope();
  AreaScope(const AreaScope&) = delete;
  AreaScope& operator=(const AreaScope&) = delete;

 private:
  std::string previous_;
};

// Runs f with the named work area selected: (alias)->(f()).
template <class F>
auto WITH(const std::string& alias, F&& f) -> decltype(f()) {
  AreaScope scope(alias);
  return f();
}

// --- commands on the selected work area ------------------------------------

bool ADSCACHERECORDS(int records);
// Selects the order of the tag, returning the previous order's name (empty for
// the natural order). A tag that cannot be selected leaves the natural order;
// an empty name selects it; the order already current stays as it is, scope
// included. The record does not move.
std::string ORDSETFOCUS(const std::string& tag);
void DBGOTOP();
void DBGOBOTTOM();
void DBSKIP(long records = 1);
void DBGOTO(long recno);
long RECNO();
bool Eof();
bool Bof();
bool Found();
// Exact seek in the current order: the first key that begins with the value,
// else end of table. Returns FOUND().
bool DBSEEK(const rt::Value& key);
// which: 0 top, 1 bottom. A nil value clears that limit; a value that is not
// character, or an area without an order, sets nothing. The record does not
// move. Text with bytes that Windows-1252 does not define raises "Text outside
// Windows-1252" (Default only), as it does in DBSEEK.
void ORDSCOPE(int which, const rt::Value& value);
// Relates the selected area (the parent) to the child: whenever the parent has
// been positioned, the child's next access positions it on the first key of
// its current order that begins with key() (evaluated with the parent
// selected), else at end of table. keyText, when not empty, is first offered
// to the client, which then brings the child's record along with the
// parent's reads. scoped restricts the child to the matching keys instead.
void DBSETRELATION(const std::string& childAlias, std::function<rt::Value()> key,
                   const std::string& keyText, bool scoped = false);
// Removes every relation whose parent is the selected area.
void DBCLEARRELATION();
// Releases the area's locks, then locks the current record and reads its
// current values. false when another client holds it, at end of table, or
// when the record is gone (another client deleted it meanwhile: DELETED()
// then tells).
bool RLOCK();
// Whether the current record has been deleted and so hidden: by this client,
// or by another as this client's last lock request found.
bool DELETED();
// Releases the area's locks, adds a blank record, makes it current and locks
// it. A refusal only sets the network-error flag and returns false.
bool DBAPPEND();
// Marks the current record deleted; false when the server refused.
bool DBDELETE();
// Writes the buffered field writes of the current record. The writes were
// checked one by one; a commit that the server still refuses raises "Write
// error" (or "Lock required") with Default allowed, so that a lost write is
// never silent. Writes buffered before the connection was lost and made
// again are never committed: their lock went with the old session, and the
// commit raises "Lock required" without writing anything.
void DBCOMMIT();
void DBUNLOCK();
// A field of the current record; at end of table a character field reads as
// blanks of its width. A missing field raises "Variable does not exist"
// (BASE/1003, Retry allowed).
rt::Value FIELDGET(const std::string& field);
// Hands the value to the client, a character value cut to the field's width.
// A missing field or no current record raises "Variable does not exist"
// (Retry repeats the write); a refusal raises "Lock required", "Write not
// allowed", "Data width error" or "Write error" with the client's code,
// allowing neither Retry nor Default.
void FIELDPUT(const std::string& field, const rt::Value& value);

// --- for the record browse and the benchmarks --------------------------------

// Where the current record stands in its order, 0.0 (first) to 1.0 (last),
// estimated without counting the table.
double positionEstimate();
// Moves near the given position of the order (a scroll bar's thumb).
void goToPosition(double position);
// Round trips to the server since the program started.
uint64_t roundTrips();

}  // namespace rdd
