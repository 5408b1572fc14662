#pragma once
// Result codes of the database client. Every client operation that can fail
// reports one of these; the client raises no run-time error itself; the
// table-cursor layer decides what a code means to the program.

#include <string>

namespace client {

enum Code : int {
  OK = 0,

  // --- refusals of a table open --------------------------------------------
  // The two refusals that pass quietly (no run-time error at the open):
  // 1001: the server refuses this user the table (no privilege to read it).
  OPEN_DENIED = 1001,
  // 7008: the table is in use in a way that forbids a shared open now (another
  // session holds it exclusively, for instance while its definition changes);
  // the open waited the bounded lock wait and gave up.
  OPEN_IN_USE = 7008,
  // Every other refusal of an open is another code:
  TABLE_NOT_FOUND = 7041,   // no such table in the dictionary
  DICTIONARY_ERROR = 7042,  // the table's definition cannot be read or used
  NOT_CONNECTED = 7043,     // no connection to open through

  // --- orders and navigation -------------------------------------------------
  TAG_NOT_FOUND = 7051,       // no tag of that name on the table
  TAG_UNTRANSLATABLE = 7052,  // the tag's key expression cannot be translated
  KEY_TYPE_MISMATCH = 7053,   // a seek or scope value of another type than the key
  NO_ORDER = 7054,            // the operation needs an order (scope without one)
  CACHE_REFUSED = 7055,       // read-ahead size outside 1..10000, or table closed
  // A read refused by the server: the table is held exclusively by another
  // session (after the bounded lock wait), or this user may not read it.
  TABLE_BUSY = 7057,
  READ_DENIED = 7058,

  // --- writes ------------------------------------------------------------------
  LOCK_REQUIRED = 5035,      // another client holds the record's lock (after the bounded wait)
  WRITE_NOT_ALLOWED = 5036,  // the table may not be written by this user or this open
  DATA_WIDTH = 5037,         // the value does not fit the field
  DATA_TYPE = 5038,          // the value's type is not the field's
  BAD_TEXT = 5039,           // text with bytes outside Windows-1252 (or NUL)
  NO_RECORD = 5040,          // no current record (end of table)
  FIELD_NOT_FOUND = 5041,    // no such field in the table
  WRITE_ERROR = 5042,        // any other refusal of a write, append or delete
  // The writes were buffered under a lock of a session that has since been
  // lost: the lock is gone, so they are dropped and nothing is written.
  LOCK_LOST = 5043,

  // --- the connection -----------------------------------------------------------
  // The session was lost; the operation did nothing. The caller may reconnect()
  // and retry; every lock held before is gone.
  CONNECTION_LOST = 6001,
  TABLE_CLOSED = 6002,  // the cursor's table is closed (or the client shut down)
  SERVER_ERROR = 6003,  // any other error the server reported
};

// A short English text for the code, for messages and logs.
std::string codeText(int code);

}  // namespace client
