#pragma once
// A work area: a client cursor on an open table, named by an alias, with the
// relations it drives and the one that drives it.
//
// States of a work area, beside those of its cursor (positioned, at end of
// table, needing a re-seek; see client/cursor.h):
//   Settled     its position is its own or already derived from its parent.
//   Due         a relation child whose parent has been positioned since the
//               child was last positioned: the first access to the child
//               (field read or write, EOF, BOF, FOUND, RECNO, a skip, a lock
//               or a deletion) seeks the relation key first, once, however
//               often the parent moved in between. When the server holds the
//               relation, the client has the child's record already and the
//               access only reads it. Going to the top, the bottom, a record
//               or seeking in the child settles it without the pending seek.
// Skip, seek and the read-ahead cache behave as the cursor's do; a work area
// adds nothing to them but the pending relation.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/connection.h"
#include "client/cursor.h"
#include "client/status.h"
#include "rdd/failure.h"
#include "runtime/value.h"

namespace rdd {

struct WorkArea;

// A relation from a parent work area to a child.
struct Relation {
  WorkArea* child = nullptr;
  std::function<rt::Value()> key;
  std::string keyText;
  bool scoped = false;
  // true: the client accepted the key text and keeps the child positioned
  // with the parent's reads; false: the layer seeks the child itself.
  bool serverHeld = false;
};

struct WorkArea {
  std::string alias;  // upper case
  std::string table;  // as opened
  client::Connection* connection = nullptr;
  std::unique_ptr<client::Cursor> cursor;
  std::vector<Relation> relations;  // as parent
  WorkArea* parent = nullptr;       // as child: the area whose relation drives it
  bool due = false;
  bool readOnly = false;  // opened read-only: the layer refuses every write
};

namespace areas {

// The area of the alias (case-insensitive), or null.
WorkArea* find(const std::string& alias);
// The selected area, or null.
WorkArea* selected();
void select(WorkArea* area);
// Adds the area and returns it (not yet selected).
WorkArea* add(std::unique_ptr<WorkArea> area);
// Closes the area: drops the relations that name it, closes its table and
// clears the selection when it was selected.
void close(WorkArea* area);
void closeAll();
void forEach(const std::function<void(WorkArea&)>& f);

// The area of the alias, raising "Alias does not exist" for as long as the
// handler answers "Retry" and no area has that alias; null after any other
// answer.
WorkArea* require(const std::string& alias);

// The selected area; without one, raises "Workarea not in use" for the
// command and returns null.
WorkArea* current(const char* command);

}  // namespace areas

// How runClient meets a refusal other than a lost connection.
enum class Refusal {
  Returned,           // only the code tells it (writes, locks, settings)
  RaisedAsReadError,  // a refused read raises "Read error" (navigation, state)
};

// Whether runClient takes the operation's code as its answer: anything but a
// lost connection, and with Refusal::RaisedAsReadError anything but a read the
// server refused.
inline bool clientAccepted(int code, Refusal refusal) {
  if (code == client::CONNECTION_LOST) return false;
  return refusal == Refusal::Returned ||
         (code != client::TABLE_BUSY && code != client::READ_DENIED &&
          code != client::SERVER_ERROR && code != client::DICTIONARY_ERROR);
}
// The error runClient raises for the refusal code.
rt::ErrorRecord clientRefusal(int code, const char* command, const std::string& table);

// Runs a client operation for the command on the table. While it reports a
// lost connection it raises "Connection to the server lost" (Retry only);
// "Retry" reconnects and runs it again. With Refusal::RaisedAsReadError a
// read the server refused raises "Read error" as well, whose "Retry" runs it
// again. Returns the operation's last code.
template <class Op>
int runClient(client::Connection* connection, const std::string& table, const char* command,
              Op&& op, Refusal refusal = Refusal::Returned) {
  int code = client::OK;
  bool again = false;
  failure::retryWhileAsked(
      [&] {
        if (again && code == client::CONNECTION_LOST) connection->reconnect();
        again = true;
        code = op();
        return clientAccepted(code, refusal);
      },
      [&] { return clientRefusal(code, command, table); });
  return code;
}
template <class Op>
int runClient(WorkArea& area, const char* command, Op&& op, Refusal refusal = Refusal::Returned) {
  return runClient(area.connection, area.table, command, std::forward<Op>(op), refusal);
}
// runClient for the cursor's accessors, which report through lastCode().
template <class T, class Op>
T runClientValue(WorkArea& area, const char* command, Op&& op,
                 Refusal refusal = Refusal::RaisedAsReadError) {
  T result{};
  runClient(
      area, command,
      [&] {
        result = op();
        return area.cursor->lastCode();
      },
      refusal);
  return result;
}

// Names (aliases, fields, tags and drivers) compare in upper case.
using client::upper;

}  // namespace rdd
