/*
 * Keeps one current record inside a window of rows read from the server and moves it either within
 * that window or by fetching another page. Navigation first passes through ready(), which checks
 * the session, discards what a reconnect or another cursor's write made stale, and takes over the
 * record a parent cursor brought. dropWindow() parks the record in saved_, and skip() has reseek()
 * rebuild a window around it before it looks for neighbours. Parent and child cursors stay in step
 * through moves_ and stateVersion_, so code that changes position, order or filter has to bump the
 * matching counter.
 */
#include "client/cursor.h"

#include "client/cell_codec.h"
#include "client/connection.h"

namespace client {

Cursor::Cursor(Connection* conn, std::shared_ptr<const TableInfo> info, bool hideDeleted)
    : conn_(conn), info_(std::move(info)), hideDeleted_(hideDeleted) {
  generation_ = conn_->generation();
  conn_->attach(this);
}

Cursor::~Cursor() {
  // Both directions of a relation are unhooked first, so no parent or child keeps a pointer to
  // this cursor. Locks are released before detach(), and only on a live session, since a lost one
  // took its session locks with it.
  clearRelations();
  if (parent_) parent_->dropChild(this);
  if (conn_) {
    if (!conn_->lost()) unlockAll();
    conn_->detach(this);
  }
}

void Cursor::closed() {
  // From here ready() answers TABLE_CLOSED and the destructor leaves the connection alone.
  conn_ = nullptr;
  locks_.clear();
  writeLock_.reset();
  pending_.clear();
}

int Cursor::failed(const QueryResult& r) {
  // Loss is tested before the SQLSTATE. The states are PostgreSQL's: 42501 is insufficient
  // privilege, 55P03 lock not available, 22001, 22003 and 23514 a value too long, out of range or
  // failing a check, 22021 and 22P05 text the encoding cannot carry.
  if (r.lost())
    lastCode_ = CONNECTION_LOST;
  else if (r.sqlState == "42501")
    lastCode_ = WRITE_NOT_ALLOWED;
  else if (r.sqlState == "55P03")
    lastCode_ = LOCK_REQUIRED;
  else if (r.sqlState == "22001" || r.sqlState == "22003" || r.sqlState == "23514")
    lastCode_ = DATA_WIDTH;
  else if (r.sqlState == "22021" || r.sqlState == "22P05")
    lastCode_ = BAD_TEXT;
  else
    lastCode_ = SERVER_ERROR;
  return lastCode_;
}

bool Cursor::ready() {
  if (!conn_) {
    lastCode_ = TABLE_CLOSED;
    return false;
  }
  if (conn_->lost() || !conn_->connected()) {
    lastCode_ = CONNECTION_LOST;
    return false;
  }
  if (generation_ != conn_->generation()) {
    // A new session: the old one's locks are gone, and with them the right
    // to commit what was buffered under them; re-read the position.
    generation_ = conn_->generation();
    locks_.clear();
    writeLock_.reset();
    if (!pending_.empty()) pendingLost_ = true;
    pending_.clear();
    dropWindow();
  }
  // This client wrote through another cursor since the window was read.
  if (state_ == State::Positioned && windowWrites_ != conn_->writes_) dropWindow();
  // applyRelation() writes lastCode_ only when it fails, so the code must be OK beforehand for the
  // test below to mean anything.
  lastCode_ = OK;
  applyRelation();
  return lastCode_ == OK;
}

Record* Cursor::current() {
  // The pointer leads into window_ or saved_, so it must not be used after either has been
  // replaced or cleared.
  if (state_ == State::Positioned) return &window_.current();
  if (state_ == State::NeedsReseek) return &saved_;
  return nullptr;
}

void Cursor::positionMoved() {
  ++moves_;
  // A child moved by itself marks the parent's present move as already applied. With the parent at
  // move 7, applyRelation() leaves the child where it is until the parent reaches move 8.
  if (parent_) appliedParentMove_ = parent_->moves_;
}

void Cursor::positioned() {
  state_ = State::Positioned;
  windowWrites_ = conn_->writes_;
  bof_ = false;
  positionMoved();
}

void Cursor::setEof() {
  // This also discards the window kept for the way back, so skipForward() has to store it after
  // calling setEof().
  beforeEof_.clear();
  window_.clear();
  state_ = State::AtEof;
  bof_ = false;
  positionMoved();
}

void Cursor::dropWindow() {
  boundsKnown_ = false;
  beforeEof_.clear();
  // In NeedsReseek saved_ already holds the record and window_ is not its source, so a second drop
  // must not copy again.
  if (state_ == State::Positioned) {
    saved_ = window_.current();
    state_ = State::NeedsReseek;
  }
  window_.clear();
}

// --- configuration -------------------------------------------------------------

int Cursor::setCacheSize(int n) {
  if (!conn_ || n < 1 || n > 10000) return lastCode_ = CACHE_REFUSED;
  window_.setPageSize(n);
  return lastCode_ = OK;
}

int Cursor::setOrder(const std::string& tag) {
  if (!conn_) return lastCode_ = TABLE_CLOSED;
  int code = OK;
  // The old order goes before the tag is looked up, which is why both failure codes end in natural
  // order. The scope limits go too, as they were values of the old key.
  key_.reset();
  keySqlCache_.clear();
  keyExpression_.clear();
  orderName_.clear();
  if (!tag.empty()) {
    const Tag* t = info_->tag(tag);
    if (!t) {
      code = TAG_NOT_FOUND;
    } else if (auto k = translateKey(t->keyExpression, *info_, conn_->schema())) {
      key_ = k;
      keyExpression_ = t->keyExpression;
      orderName_ = t->name;
    } else {
      code = TAG_UNTRANSLATABLE;
    }
  }
  scopeTop_.reset();
  scopeBottom_.reset();
  // A parent's row that carries this cursor's record under an older version no longer matches, and
  // applyRelation() reads it again.
  ++stateVersion_;
  dropWindow();
  return lastCode_ = code;
}

int Cursor::setScopeLimit(std::optional<std::string>& limit, const rt::Value& value) {
  if (!conn_) return lastCode_ = TABLE_CLOSED;
  if (!key_) return lastCode_ = NO_ORDER;
  if (value.isNil()) {
    limit.reset();
  } else if (!value.isString()) {
    return lastCode_ = KEY_TYPE_MISMATCH;
  } else if (!isWindows1252(value.str())) {
    return lastCode_ = BAD_TEXT;
  } else {
    limit = value.str();
  }
  ++stateVersion_;
  dropWindow();
  return lastCode_ = OK;
}

int Cursor::setScopeTop(const rt::Value& top) {
  return setScopeLimit(scopeTop_, top);
}
int Cursor::setScopeBottom(const rt::Value& bottom) {
  return setScopeLimit(scopeBottom_, bottom);
}
int Cursor::setScope(const rt::Value& top, const rt::Value& bottom) {
  int a = setScopeTop(top);
  int b = setScopeBottom(bottom);
  return lastCode_ = (a != OK ? a : b);
}

void Cursor::setHideDeleted(bool hide) {
  if (hide == hideDeleted_) return;
  hideDeleted_ = hide;
  ++stateVersion_;
  dropWindow();
}

// --- navigation ------------------------------------------------------------------

int Cursor::goTop() {
  boundsKnown_ = false;
  // Buffered writes belong to the record being left, so they go out first; only a lost connection
  // stops the move here.
  if (!ready() || flushPending() == CONNECTION_LOST) return lastCode_;
  std::vector<Record> rows;
  if (!fetch("", true, false, window_.pageSize(), 0, {}, rows)) return lastCode_;
  if (rows.empty()) {
    setEof();
    // An empty order is both ends at once; setEof() clears bof_, so it is set afterwards.
    bof_ = true;
  } else {
    window_.startForward(std::move(rows), true);
    positioned();
  }
  return lastCode_ = OK;
}

int Cursor::goBottom() {
  boundsKnown_ = false;
  if (!ready() || flushPending() == CONNECTION_LOST) return lastCode_;
  std::vector<Record> rows;
  if (!fetch("", true, true, window_.pageSize(), 0, {}, rows)) return lastCode_;
  if (rows.empty()) {
    setEof();
    bof_ = true;
  } else {
    // The rows arrive last record first, as the fetch was descending, and the window is started
    // from that end.
    window_.startBackward(std::move(rows), true);
    positioned();
  }
  return lastCode_ = OK;
}

int Cursor::goTo(int64_t recno) {
  if (!ready() || flushPending() == CONNECTION_LOST) return lastCode_;
  Around a;
  // A record number of zero or less skips the query, leaves a.current empty and so ends at AtEof.
  // A failed query returns before the position is touched.
  if (recno > 0 && !fetchAround(recno, true, a)) return lastCode_;
  if (!a.current) {
    setEof();
  } else {
    window_.around(std::move(a.before), std::move(*a.current), std::move(a.after));
    positioned();
  }
  return lastCode_ = OK;
}

int Cursor::reseek() {
  Around a;
  // Passing false lets a hidden deleted record be found again, so the cursor can stay on it.
  if (!fetchAround(saved_.recno, false, a)) return lastCode_;
  if (!a.current) {
    setEof();
    return lastCode_ = OK;
  }
  // The record again, without counting as a move. One that the scope or the
  // filter now leaves out stays alone: navigation goes on from its key.
  if (a.visible)
    window_.around(std::move(a.before), std::move(*a.current), std::move(a.after));
  else
    window_.single(std::move(*a.current));
  state_ = State::Positioned;
  windowWrites_ = conn_->writes_;
  return lastCode_ = OK;
}

int Cursor::skip(int64_t n) {
  if (!ready() || flushPending() == CONNECTION_LOST) return lastCode_;
  // This comes before the test for n == 0, so skip(0) also reloads a parked record. The record may
  // prove to be gone, hence the AtEof test after it.
  if (state_ == State::NeedsReseek && reseek() != OK) return lastCode_;
  if (state_ == State::AtEof) return skipFromEof(n);
  if (n == 0) return lastCode_ = OK;
  if (window_.move(n)) {
    bof_ = false;
    positionMoved();
    return lastCode_ = OK;
  }
  return n > 0 ? skipForward(window_.gap(n)) : skipBackward(window_.gap(n));
}

// From AtEof a skip back starts at the last record; a skip forward stays.
int Cursor::skipFromEof(int64_t n) {
  if (n >= 0) return lastCode_ = OK;
  // setEof() leaves windowWrites_ alone, so it still tells whether this connection has written
  // since the kept window was read.
  if (!beforeEof_.empty() && windowWrites_ == conn_->writes_) {
    window_ = std::move(beforeEof_);
    beforeEof_.clear();
    // The kept window still has the index from before the skip: with 5 rows and index 2 this moves
    // 2 places to the last row.
    window_.move(int64_t(window_.size() - 1) - int64_t(window_.index()));
    state_ = State::Positioned;
    bof_ = false;
    positionMoved();
    // Reaching the last record used up one step, so skip(-3) goes on as skip(-2).
    return n == -1 ? lastCode_ = OK : skip(n + 1);
  }
  if (goBottom() != OK || state_ == State::AtEof || n == -1) return lastCode_;
  return skip(n + 1);
}

// To the record gap places past the window's last one: the next page extends
// the window, a longer skip reads a page of its own from there.
int Cursor::skipForward(int64_t gap) {
  if (window_.atEnd()) {
    // A copy is needed because setEof() clears window_.
    ReadAhead kept = window_;
    setEof();
    beforeEof_ = std::move(kept);
    return lastCode_ = OK;
  }
  std::vector<Record> rows;
  // The offset passes over the records in between. With 5 rows at index 3, skip(4) has gap 3 and
  // passes over 2 records after the last row.
  if (!fetchAfter(window_.last(), false, gap - 1, window_.pageSize(), rows)) return lastCode_;
  if (rows.empty()) {
    setEof();
    return lastCode_ = OK;
  }
  // Only a page that adjoins the window may extend it; after a longer gap, rows in between would
  // be missing.
  if (gap == 1)
    window_.extendForward(std::move(rows));
  else
    window_.startForward(std::move(rows), false);
  positioned();
  return lastCode_ = OK;
}

// To the record gap places before the window's first one; before the first
// record of the order the cursor stays on it (or goes to it) with bof().
int Cursor::skipBackward(int64_t gap) {
  if (window_.atStart()) {
    window_.reachStart();
    positionMoved();
    bof_ = true;
    return lastCode_ = OK;
  }
  std::vector<Record> rows;
  if (!fetchAfter(window_.first(), true, gap - 1, window_.pageSize(), rows)) return lastCode_;
  if (rows.empty()) {
    // Nothing before the window: its first record is the order's first,
    // unless this cursor has just deleted and hidden it; then, and after a
    // long skip, the first visible record.
    if (gap == 1 && !window_.first().hidden) {
      window_.reachStart();
      positionMoved();
    } else if (goTop() != OK) {
      return lastCode_;
    }
    // Set last, because goTop() clears bof_ when it finds a record.
    bof_ = true;
    return lastCode_ = OK;
  }
  if (gap == 1)
    window_.extendBackward(std::move(rows));
  else
    window_.startBackward(std::move(rows), false);
  positioned();
  return lastCode_ = OK;
}

int Cursor::seek(const rt::Value& key) {
  if (!ready() || flushPending() == CONNECTION_LOST) return lastCode_;
  if (!key_) return lastCode_ = NO_ORDER;
  // An unusable key counts as a search that found nothing and goes to AtEof, whereas a missing
  // order leaves the position as it was.
  if (!key.isString()) {
    found_ = false;
    setEof();
    return lastCode_ = KEY_TYPE_MISMATCH;
  }
  if (!isWindows1252(key.str())) {
    found_ = false;
    setEof();
    return lastCode_ = BAD_TEXT;
  }
  return seekText(key.str());
}

int Cursor::seekText(const std::string& key) {
  std::vector<Record> rows;
  if (!fetchFromKey(key, window_.pageSize(), rows)) return lastCode_;
  // The fetched row may merely follow the key, so its beginning is compared: "AB" accepts "ABC"
  // but not "AC". An empty key accepts the first row returned.
  if (!rows.empty() && rows[0].key.compare(0, key.size(), key) == 0) {
    window_.startForward(std::move(rows), false);
    positioned();
    found_ = true;
  } else {
    setEof();
    found_ = false;
  }
  return lastCode_ = OK;
}

bool Cursor::eof() {
  // Called for its effects, so that a parent's move is applied first; if it fails, the answer
  // comes from the state as it stands.
  ready();
  return state_ == State::AtEof;
}

bool Cursor::bof() {
  ready();
  return bof_;
}

bool Cursor::found() {
  ready();
  return found_;
}

int64_t Cursor::recno() {
  ready();
  const Record* r = current();
  return r ? r->recno : 0;
}

bool Cursor::deleted() {
  const Record* r = current();
  return r && r->hidden;
}

// --- fields ------------------------------------------------------------------------

std::optional<rt::Value> Cursor::field(const std::string& name) {
  int i = info_->fieldIndex(name);
  if (i < 0) {
    lastCode_ = FIELD_NOT_FOUND;
    return std::nullopt;
  }
  return field(i);
}

std::optional<rt::Value> Cursor::field(int index) {
  if (index < 0 || size_t(index) >= info_->fields.size()) {
    lastCode_ = FIELD_NOT_FOUND;
    return std::nullopt;
  }
  ready();
  const Field& f = info_->fields[size_t(index)];
  // A buffered write hides the stored cell until it is committed or dropped.
  for (const auto& [i, cell] : pending_)
    if (i == index) return CellCodec(f).decode(cell);
  const Record* r = current();
  // Without a record an empty cell is decoded, which gives the field's blank value.
  return CellCodec(f).decode(r ? r->cells[size_t(index)] : Cell{});
}

}  // namespace client
