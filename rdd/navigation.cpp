// Orders, scopes, the read-ahead request and every move of the selected work
// area. A move marks the relations the area drives as due; an access to an
// area that is due performs its pending relation positioning first.

#include "client/status.h"
#include "rdd/failure.h"
#include "rdd/rdd.h"
#include "rdd/relation.h"
#include "rdd/work_area.h"

namespace rdd {

namespace {

// Runs a positioning of the selected area that replaces any pending one.
void position(const char* command, const std::function<int(client::Cursor&)>& op) {
  WorkArea* a = areas::current(command);
  if (!a) return;
  a->due = false;
  runClient(
      *a, command, [&] { return op(*a->cursor); }, Refusal::RaisedAsReadError);
  relation::positionedItself(*a);
}

// Reads the selected area's state after settling its relation.
template <class T, class Op>
T state(const char* command, T none, Op op) {
  WorkArea* a = areas::current(command);
  if (!a) return none;
  relation::settle(*a);
  return runClientValue<T>(*a, command, [&] { return op(*a->cursor); });
}

// A key value the client refused as text outside Windows-1252.
void badKey(int code, const char* command, const WorkArea& a) {
  if (code == client::BAD_TEXT) rt::raise(failure::badText(code, command, a.table));
}

}  // namespace

bool ADSCACHERECORDS(int records) {
  WorkArea* a = areas::current("ADSCACHERECORDS");
  if (!a) return false;
  const int code =
      runClient(*a, "ADSCACHERECORDS", [&] { return a->cursor->setCacheSize(records); });
  if (code == client::OK) return true;
  rt::raise(failure::noWorkArea("ADSCACHERECORDS"));
  return false;
}

std::string ORDSETFOCUS(const std::string& tag) {
  WorkArea* a = areas::current("ORDSETFOCUS");
  if (!a) return std::string();
  std::string previous = a->cursor->orderName();
  // Selecting the order already current keeps it as it is, scope included.
  if (upper(tag) == upper(previous)) return previous;
  // An unknown or untranslatable tag leaves the natural order, silently.
  runClient(*a, "ORDSETFOCUS", [&] { return a->cursor->setOrder(tag); });
  return previous;
}

void DBGOTOP() {
  position("DBGOTOP", [](client::Cursor& c) { return c.goTop(); });
}

void DBGOBOTTOM() {
  position("DBGOBOTTOM", [](client::Cursor& c) { return c.goBottom(); });
}

void DBGOTO(long recno) {
  position("DBGOTO", [recno](client::Cursor& c) { return c.goTo(recno); });
}

void DBSKIP(long records) {
  WorkArea* a = areas::current("DBSKIP");
  if (!a) return;
  relation::settle(*a);
  runClient(
      *a, "DBSKIP", [&] { return a->cursor->skip(records); }, Refusal::RaisedAsReadError);
  relation::moved(*a);
}

bool DBSEEK(const rt::Value& key) {
  WorkArea* a = areas::current("DBSEEK");
  if (!a) return false;
  a->due = false;
  const int code = runClient(
      *a, "DBSEEK", [&] { return a->cursor->seek(key); }, Refusal::RaisedAsReadError);
  relation::positionedItself(*a);
  badKey(code, "DBSEEK", *a);
  return runClientValue<bool>(*a, "DBSEEK", [&] { return a->cursor->found(); });
}

void ORDSCOPE(int which, const rt::Value& value) {
  WorkArea* a = areas::current("ORDSCOPE");
  if (!a) return;
  // Without an order, or with a value of another type than the key, the
  // client sets nothing and that is all.
  const int code = runClient(*a, "ORDSCOPE", [&] {
    return which == 0 ? a->cursor->setScopeTop(value) : a->cursor->setScopeBottom(value);
  });
  badKey(code, "ORDSCOPE", *a);
}

long RECNO() {
  return static_cast<long>(state<int64_t>("RECNO", 0, [](client::Cursor& c) { return c.recno(); }));
}

bool Eof() {
  return state<bool>("EOF", true, [](client::Cursor& c) { return c.eof(); });
}

bool Bof() {
  return state<bool>("BOF", true, [](client::Cursor& c) { return c.bof(); });
}

bool Found() {
  return state<bool>("FOUND", false, [](client::Cursor& c) { return c.found(); });
}

double positionEstimate() {
  return state<double>("positionEstimate", 0.0,
                       [](client::Cursor& c) { return c.positionEstimate(); });
}

void goToPosition(double where) {
  position("goToPosition", [where](client::Cursor& c) { return c.goToPosition(where); });
}

}  // namespace rdd
