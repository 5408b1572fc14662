#pragma once
// A cursor on an open table: the table's current record in an order.
//
// States:
//   Positioned   on a record; its fields are buffered. bof() may be true
//                (a skip back from the first record leaves it on the first).
//   AtEof        after the last record (or the table/scope is empty): recno()
//                is 0, every character field reads as blanks of its width,
//                a numeric as 0, a date as empty.
//   NeedsReseek  the position is known only by its (key, record number), the
//                read-ahead window being gone (after a reconnect, an order or
//                scope change, or a write): the next operation reads it again.
//
// Navigation is keyset navigation on (key, record number) in the current
// order (the record number alone in natural order), always within the scope
// and without hidden deleted records. Operations and the read-ahead window:
//   goTop/goBottom/seek/goTo  read afresh from the server and refill the
//                window with up to N records (N = setCacheSize, default 1).
//   skip(n)      served from the window while the target lies in it; else one
//                round trip fetches the next N records in that direction from
//                the window's edge and extends the window (ReadAhead: at most
//                2N records, trimmed at the far edge), or, for long skips,
//                reads N records of their own past the gap (OFFSET). From
//                AtEof, skip(-1) goes to the last record (back into the
//                window when a skip past its known end led to AtEof);
//                skip(+n) stays.
//                Skipping past the last record gives AtEof; before the first,
//                the first record with bof().
//   setOrder/setScope/setHideDeleted   keep the record, drop the window
//                (NeedsReseek).
//   writes, append, delete by this cursor drop the window, keeping the record;
//                those by another cursor of the same connection drop every
//                other window (and the child records a parent's rows brought)
//                on that cursor's next operation.
// A window may be stale by what other clients changed since it was read.
//
// Relations: a parent cursor that has accepted a relation brings the child's
// record along with every row it reads (one round trip for both). The child's
// accessors then take the record that belongs to the parent's current row
// (first key in the child's order, within its scope and filter, that begins
// with the relation key, else AtEof; AtEof too while the parent is at AtEof)
// until the child itself is moved. A page read before the child's order or
// filter changed is read again, for its current row only, when the child
// needs it.
//
// Locks: session advisory locks on (table oid, record number's low 32 bits),
// shared by all cursors of one connection and visible to every other client;
// the server's write guard uses the same key. A granted lock brings the
// record's current values, and no window of the connection shows an older
// copy of that record afterwards. Writes buffered under a lock are committed
// only while that lock stands: after a reconnect they are dropped unwritten.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/keyexpr.h"
#include "client/read_ahead.h"
#include "client/record.h"
#include "client/session.h"
#include "client/status.h"
#include "client/table.h"
#include "runtime/value.h"

namespace client {

class Connection;

class Cursor {
 public:
  ~Cursor();  // closes the table: releases its locks
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  const TableInfo& table() const { return *info_; }
  bool isOpen() const { return conn_ != nullptr; }
  // The last operation's code (OK, CONNECTION_LOST, ...). Navigation and
  // reads that fail leave the position as it was and set this.
  int lastCode() const { return lastCode_; }

  // --- configuration ---------------------------------------------------------
  // Read-ahead window of n records (1..10000); CACHE_REFUSED otherwise.
  int setCacheSize(int n);
  // Selects the tag's order (empty: natural order). TAG_NOT_FOUND or
  // TAG_UNTRANSLATABLE leave the natural order. The record does not move.
  int setOrder(const std::string& tag);
  const std::string& orderName() const { return orderName_; }
  // Scope limits on the current order: a record is in scope when its key,
  // cut to each limit's length, lies between them. nil clears a limit.
  // NO_ORDER without an order (nothing set); KEY_TYPE_MISMATCH for a value
  // that is not character (nothing set); BAD_TEXT for text outside
  // Windows-1252. The record does not move.
  int setScope(const rt::Value& top, const rt::Value& bottom);
  int setScopeTop(const rt::Value& top);
  int setScopeBottom(const rt::Value& bottom);
  void setHideDeleted(bool hide);

  // --- navigation ------------------------------------------------------------
  int goTop();
  int goBottom();
  // A missing or hidden deleted record gives AtEof; a record outside the
  // scope is still reached (the next skip goes on from its key).
  int goTo(int64_t recno);
  int skip(int64_t n);
  // Exact seek: the first record whose key begins with the value, else AtEof.
  // Returns OK when the seek ran (see found()).
  int seek(const rt::Value& key);

  bool eof();
  bool bof();
  bool found();
  int64_t recno();  // 0 at AtEof
  // Whether deleted-record hiding has taken the current record out: deleted
  // through this cursor, or found deleted by another client when this cursor
  // asked for its lock. The cursor stays on it until it moves.
  bool deleted();

  // --- fields ------------------------------------------------------------------
  // The current record's field (pending writes included); blanks of its
  // width at AtEof. nullopt (FIELD_NOT_FOUND) for an unknown field.
  std::optional<rt::Value> field(const std::string& name);
  std::optional<rt::Value> field(int index);

  // --- writes --------------------------------------------------------------------
  // Buffers a field write for commit(). Refused at once: FIELD_NOT_FOUND,
  // NO_RECORD, DATA_TYPE, DATA_WIDTH (a character value longer than the field,
  // a number too large), BAD_TEXT, WRITE_NOT_ALLOWED. When this connection
  // holds no lock on the record, the write takes one (waiting a bounded time,
  // about 2 s, for another client's lock; then LOCK_REQUIRED) and keeps it
  // until the commit. Character values are padded with blanks to the width.
  int putField(const std::string& name, const rt::Value& value);
  int putField(int index, const rt::Value& value);
  // Writes the buffered fields of the current record in one UPDATE. The
  // server refuses a write over another session's lock (LOCK_REQUIRED).
  // Writes buffered before a reconnect are dropped and the commit answers
  // LOCK_LOST: their lock went with the old session. A lock that putField
  // took is released once the UPDATE has committed, whatever its outcome.
  // Navigation with pending writes commits them first.
  int commit();
  // Releases this cursor's other locks, then locks the current record
  // (no wait) and reads its current values in the same round trip. true
  // when locked; false when another client holds it, at AtEof, when the
  // record is gone, or on a lost session (see lastCode()).
  bool lock();
  // Releases every lock of this cursor.
  int unlockAll();
  // Whether this cursor holds the record's lock; never true once the session
  // that took it is lost or replaced.
  bool holdsLock(int64_t recno) const;
  // Releases the locks, adds a blank record, makes it current and locks it.
  // false when refused (lastCode()).
  bool append();
  // Marks the current record deleted. false when refused (LOCK_REQUIRED when
  // another client holds the record, WRITE_NOT_ALLOWED, NO_RECORD, ...).
  bool deleteRecord();

  // --- relations -------------------------------------------------------------------
  // Asks the server to keep child positioned on the first record of child's
  // current order whose key begins with keyText evaluated on this cursor's
  // record. true when accepted (same connection, the text translates on this
  // table to a character key, the child has an order); false otherwise, and
  // the caller positions the child itself.
  bool setRelation(Cursor& child, const std::string& keyText);
  void clearRelations();

  // --- sizes and positions, without counting --------------------------------------
  // Estimated number of records of the table (the server's statistics).
  int64_t estimatedRecords();
  // The current record's place in its order, 0.0 first to 1.0 last,
  // estimated from the first and last keys (or record numbers); exact, and
  // without a round trip, where the window shows the order's edges.
  double positionEstimate();
  // Moves near the place (0.0 .. 1.0) in the current order.
  int goToPosition(double position);

 private:
  friend class Connection;
  struct Relation {
    Cursor* child;
    std::string keyText;
    std::optional<KeySql> keySql;  // over this table, columns of alias t
  };

  Cursor(Connection* conn, std::shared_ptr<const TableInfo> info, bool hideDeleted);
  void closed();  // by Connection::shutdown
  void dropChild(Cursor* child);
  bool ready();
  int failed(const QueryResult& r);
  Record* current();
  void positionMoved();
  void positioned();  // the window holds the new position: Positioned, a move
  void setEof();
  void dropWindow();
  void replaceCurrent(Row& row);
  void replaceCurrent(Record rec);
  int setScopeLimit(std::optional<std::string>& limit, const rt::Value& value);
  int reseek();
  int skipFromEof(int64_t n);
  int skipForward(int64_t gap);
  int skipBackward(int64_t gap);
  int seekText(const std::string& key);
  int refreshCurrent();
  void applyRelation();
  Relation* serverRelation() const;
  int flushPending();
  std::string tableLockKey() const;
  bool releaseAfterFailure(const QueryResult& r, std::set<int64_t> held);
  int releaseWriteLock();
  bool anyCopyDiffers(const Record& fresh) const;
  bool orderBounds(double& low, double& high);

  // A record and its neighbours in the order, read in one round trip.
  struct Around {
    std::optional<Record> current;  // none: no such record (or hidden)
    bool visible = false;           // the current record passes the scope and filter
    std::vector<Record> before;     // in the order, up to N
    std::vector<Record> after;      // up to N
  };

  // Queries (cursor_sql.cpp).
  std::string keySql(const std::string& alias) const;
  std::string selectList(const std::string& alias) const;
  std::string filterSql(const std::string& alias, std::vector<Param>& params) const;
  std::string pageOrder(const std::string& alias, bool descending) const;
  std::string rowColumns(const std::optional<KeySql>& relKey) const;
  Relation* joinedRelation(std::optional<KeySql>& relKey) const;
  bool run(const std::string& rows, Relation* rel, size_t extra, const std::string& order,
           std::vector<Param>& params, bool once, std::vector<Record>& out,
           std::vector<Row>* extras);
  bool fetch(const std::string& where, bool filtered, bool descending, int64_t limit,
             int64_t offset, std::vector<Param> params, std::vector<Record>& out);
  // The record and up to N visible records on either side of it; with
  // currentFiltered a hidden deleted record counts as none. Reads the
  // order's bounds too while they are not known.
  bool fetchAround(int64_t recno, bool currentFiltered, Around& out);
  void setBounds(const std::string& firstKey, int64_t firstRecno, const std::string& lastKey,
                 int64_t lastRecno);
  bool fetchAfter(const Record& from, bool backward, int64_t offset, int64_t limit,
                  std::vector<Record>& out);
  bool fetchRecno(int64_t recno, std::vector<Record>& out);  // as stored
  bool fetchFromKey(const std::string& key, int64_t limit, std::vector<Record>& out);

  Connection* conn_;
  std::shared_ptr<const TableInfo> info_;
  int lastCode_ = OK;
  // The order's first and last keys as numbers, kept for position estimates
  // until the order, scope or filter changes, this cursor writes, or it goes
  // to the top or bottom again (other clients' changes only make the estimate
  // approximate).
  bool boundsKnown_ = false;
  double boundLow_ = 0, boundHigh_ = 0;
  std::string orderName_;
  std::string keyExpression_;
  std::optional<KeySql> key_;
  mutable std::vector<std::pair<std::string, std::string>> keySqlCache_;  // alias, key SQL
  std::optional<std::string> scopeTop_, scopeBottom_;
  bool hideDeleted_ = false;
  uint64_t stateVersion_ = 0;  // bumped when order, scope or filter change

  enum class State { Positioned, AtEof, NeedsReseek } state_ = State::AtEof;
  ReadAhead window_;  // while Positioned: the current record and its neighbours
  bool bof_ = false, found_ = false;
  Record saved_;  // the record of NeedsReseek
  uint64_t generation_ = 0;
  uint64_t windowWrites_ = 0;  // the connection's writes when the window was read
  // The window that a skip past its known last record left: the skip back
  // from AtEof returns into it.
  ReadAhead beforeEof_;

  std::vector<std::pair<int, Cell>> pending_;
  bool pendingLost_ = false;  // pending writes dropped by a reconnect, not yet reported
  std::set<int64_t> locks_;
  std::optional<int64_t> writeLock_;  // taken by putField until the commit

  std::vector<std::unique_ptr<Relation>> relations_;  // as parent
  Cursor* parent_ = nullptr;                          // as child
  uint64_t moves_ = 0;                                // bumped per positioning
  uint64_t appliedParentMove_ = 0;
};

}  // namespace client
