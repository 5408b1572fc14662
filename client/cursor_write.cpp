// The cursor's locks and writes: session advisory locks on (table oid, record
// number), buffered field writes committed in one UPDATE, append and the
// deletion mark.
#include <utility>

#include "client/cell_codec.h"
#include "client/connection.h"
#include "client/cursor.h"

namespace client {

namespace {

// The lock key of a record: the low 32 bits of its number, as a signed int4
// (the server's guard computes it as recno::bit(32)::int4). Numbers 2^32
// apart share a key, which can only make a lock wider, never miss one.
std::string lockKey(int64_t recno) {
  return std::to_string(int32_t(uint32_t(uint64_t(recno))));
}

std::string lockArray(const std::set<int64_t>& recnos, std::optional<int64_t> skip = {}) {
  std::string s = "{";
  for (int64_t r : recnos) {
    if (skip && r == *skip) continue;
    if (s.size() > 1) s += ",";
    s += lockKey(r);
  }
  return s + "}";
}

constexpr const char* kUnlockAll =
    "SELECT count(pg_advisory_unlock($1::int4, r)) FROM unnest($2::int4[]) r";

}  // namespace

std::string Cursor::tableLockKey() const {
  return std::to_string(int32_t(info_->oid));
}

bool Cursor::holdsLock(int64_t recno) const {
  return conn_ && !conn_->lost() && generation_ == conn_->generation() && locks_.count(recno);
}

// A lock statement that failed may have taken or released some of its locks
// (advisory locks ignore the statement's rollback): release every one it
// touched, so that the server holds none that the cursor does not know of.
bool Cursor::releaseAfterFailure(const QueryResult& r, std::set<int64_t> held) {
  failed(r);
  locks_.clear();
  if (r.lost()) return false;
  const int code = lastCode_;
  conn_->exec(kUnlockAll, {tableLockKey(), lockArray(held)});
  lastCode_ = code;
  return false;
}

int Cursor::flushPending() {
  if (pending_.empty()) return OK;
  int saved = commit();
  return saved == CONNECTION_LOST ? saved : OK;
}

int Cursor::putField(const std::string& name, const rt::Value& value) {
  int index = info_->fieldIndex(name);
  if (index < 0) return lastCode_ = FIELD_NOT_FOUND;
  return putField(index, value);
}

int Cursor::putField(int index, const rt::Value& value) {
  if (index < 0 || size_t(index) >= info_->fields.size()) return lastCode_ = FIELD_NOT_FOUND;
  if (!ready()) return lastCode_;
  Record* rec = current();
  if (!rec) return lastCode_ = NO_RECORD;
  if (!info_->canUpdate) return lastCode_ = WRITE_NOT_ALLOWED;
  Cell cell;
  if (int code = CellCodec(info_->fields[size_t(index)]).encode(value, cell); code != OK)
    return lastCode_ = code;
  if (!locks_.count(rec->recno) && writeLock_ != rec->recno) {
    // No lock of ours: take one for the time of the write, waiting the
    // session's bounded lock wait for another client's lock.
    QueryResult r = conn_->exec("SELECT pg_advisory_lock($1::int4, $2::int4)",
                                {tableLockKey(), lockKey(rec->recno)});
    if (!r.ok()) return failed(r);
    writeLock_ = rec->recno;
  }
  for (auto& [i, c] : pending_)
    if (i == index) {
      c = std::move(cell);
      return lastCode_ = OK;
    }
  pending_.emplace_back(index, std::move(cell));
  return lastCode_ = OK;
}

int Cursor::commit() {
  if (!conn_) return lastCode_ = TABLE_CLOSED;
  if (!ready()) return lastCode_;
  if (pendingLost_) {
    // Part of the batch went with the old session: none of it is written.
    pendingLost_ = false;
    pending_.clear();
    const int code = releaseWriteLock();
    return lastCode_ = code == OK ? LOCK_LOST : code;
  }
  Record* rec = current();
  if (pending_.empty() || !rec) {
    pending_.clear();
    return lastCode_ = OK;
  }
  std::vector<Param> params;
  std::string set;
  for (const auto& [i, cell] : pending_) {
    params.push_back(cell);
    if (!set.empty()) set += ", ";
    set += info_->fields[size_t(i)].sqlName + " = $" + std::to_string(params.size());
  }
  params.push_back(std::to_string(rec->recno));
  QueryResult r =
      conn_->exec("UPDATE " + info_->sqlName + " AS t SET " + set + " WHERE t._recno = $" +
                      std::to_string(params.size()) + "::bigint RETURNING " + selectList("t"),
                  params);
  if (r.lost()) return failed(r);  // kept for a retry after the reconnect
  pending_.clear();
  int code = r.ok() ? (r.rows.empty() ? WRITE_ERROR : OK) : failed(r);
  if (code == SERVER_ERROR) code = WRITE_ERROR;
  // The write's own lock ends only now that the UPDATE has committed: an
  // unlock inside the statement would let another client read the old
  // values before the new ones are visible.
  const int released = releaseWriteLock();
  if (released != OK) code = released;
  if (code == OK) replaceCurrent(r.rows[0]);
  return lastCode_ = code;
}

int Cursor::releaseWriteLock() {
  std::optional<int64_t> held = std::exchange(writeLock_, std::nullopt);
  if (!held || locks_.count(*held)) return OK;
  QueryResult u = conn_->exec("SELECT pg_advisory_unlock($1::int4, $2::int4)",
                              {tableLockKey(), lockKey(*held)});
  return u.lost() ? failed(u) : OK;
}

void Cursor::replaceCurrent(Row& row) {
  replaceCurrent(Record::take(row, 0, info_->fields.size()));
}

void Cursor::replaceCurrent(Record rec) {
  // Every caller has just written or found newer values: the other cursors'
  // windows are out of date.
  ++conn_->writes_;
  boundsKnown_ = false;
  // The new values may move the record in its order: keep it alone.
  window_.single(std::move(rec));
  positioned();
}

bool Cursor::lock() {
  if (!ready()) return false;
  Record* rec = current();
  if (!rec) {
    lastCode_ = NO_RECORD;
    return false;
  }
  const int64_t recno = rec->recno;
  if (locks_.count(recno)) {
    // Held since it was granted with the record's values: nobody else has
    // written the record since.
    if (locks_.size() > 1) {
      QueryResult r = conn_->exec(kUnlockAll, {tableLockKey(), lockArray(locks_, recno)});
      if (!r.ok()) return releaseAfterFailure(r, locks_);
      locks_ = {recno};
    }
    return true;
  }
  // One round trip: release the other locks, try this one, and read the
  // record once it is granted. The row lock (FOR SHARE, which needs the
  // update right) makes the read see the last committed version even when
  // that was committed after the statement began; without the update right
  // nothing can be written under the lock anyway.
  std::set<int64_t> touched = locks_;
  touched.insert(recno);
  if (writeLock_) touched.insert(*writeLock_);
  QueryResult r = conn_->exec(
      "WITH rel AS (SELECT count(pg_advisory_unlock($1::int4, r)) AS n"
      " FROM unnest($3::int4[]) r),"
      " l AS (SELECT pg_try_advisory_lock($1::int4, $2::int4) AS got FROM rel)"
      " SELECT l.got, c.* FROM l LEFT JOIN LATERAL (SELECT " +
          selectList("t") + " FROM " + info_->sqlName + " t WHERE l.got AND t._recno = $4::bigint" +
          (hideDeleted_ ? " AND NOT t._deleted" : "") +
          (info_->canUpdate ? " FOR SHARE OF t" : "") + ") c ON true",
      {tableLockKey(), lockKey(recno), lockArray(locks_), std::to_string(recno)});
  if (!r.ok() || r.rows.size() != 1) return releaseAfterFailure(r, touched);
  locks_.clear();
  Row& row = r.rows[0];
  if (row[0] != Cell("t")) {
    lastCode_ = LOCK_REQUIRED;
    return false;
  }
  if (writeLock_ == recno) {
    // The write lock becomes the record lock: one hold, not two.
    conn_->exec("SELECT pg_advisory_unlock($1::int4, $2::int4)", {tableLockKey(), lockKey(recno)});
    writeLock_.reset();
  }
  if (!row[1]) {
    // Granted on a number no record has any more, or on one that another
    // client deleted while deleted records are hidden: gone for this cursor
    // too, which stays on it until it moves.
    conn_->exec("SELECT pg_advisory_unlock($1::int4, $2::int4)", {tableLockKey(), lockKey(recno)});
    if (hideDeleted_) rec->hidden = true;
    lastCode_ = NO_RECORD;
    return false;
  }
  locks_.insert(recno);
  Record fresh = Record::take(row, 1, info_->fields.size());
  if (anyCopyDiffers(fresh)) replaceCurrent(std::move(fresh));
  lastCode_ = OK;
  return true;
}

// Whether any cursor of the connection buffers this record of this table
// with other values than the fresh ones: in its window, as its record to
// re-seek, or as the child record a parent's row brought along.
bool Cursor::anyCopyDiffers(const Record& fresh) const {
  const auto differs = [&](const Record& r) {
    return r.recno == fresh.recno && r.cells != fresh.cells;
  };
  for (const Cursor* c : conn_->cursors_) {
    const bool sameTable = c->info_->oid == info_->oid;
    if (sameTable && c->state_ == State::NeedsReseek && differs(c->saved_)) return true;
    const bool childSame =
        !c->relations_.empty() && c->relations_[0]->child->info_->oid == info_->oid;
    for (size_t i = 0; i < c->window_.size(); ++i) {
      const Record& r = c->window_.at(i);
      if (sameTable && differs(r)) return true;
      if (childSame && r.child && differs(*r.child)) return true;
    }
  }
  return false;
}

int Cursor::unlockAll() {
  if (!conn_) return lastCode_ = TABLE_CLOSED;
  std::set<int64_t> all = locks_;
  if (writeLock_) all.insert(*writeLock_);
  if (all.empty()) return lastCode_ = OK;
  locks_.clear();
  writeLock_.reset();
  if (conn_->lost()) return lastCode_ = CONNECTION_LOST;
  if (generation_ != conn_->generation()) return lastCode_ = OK;  // gone with the old session
  QueryResult r = conn_->exec(kUnlockAll, {tableLockKey(), lockArray(all)});
  return r.ok() ? (lastCode_ = OK) : failed(r);
}

bool Cursor::append() {
  if (!ready() || flushPending() == CONNECTION_LOST) return false;
  if (!info_->canInsert) {
    lastCode_ = WRITE_NOT_ALLOWED;
    return false;
  }
  std::set<int64_t> all = locks_;
  if (writeLock_) all.insert(*writeLock_);
  QueryResult r = conn_->exec(
      "WITH rel AS (SELECT count(pg_advisory_unlock($1::int4, r)) AS n"
      " FROM unnest($2::int4[]) r),"
      " ins AS (INSERT INTO " +
          info_->sqlName +
          " DEFAULT VALUES RETURNING *)"
          " SELECT " +
          selectList("ins") +
          ", pg_try_advisory_lock($1::int4, ins._recno::bit(32)::int4), rel.n"
          " FROM ins, rel",
      {tableLockKey(), lockArray(all)});
  if (!r.ok()) {
    int code = failed(r);
    if (code == SERVER_ERROR) lastCode_ = WRITE_ERROR;
    if (r.lost()) locks_.clear();
    return false;
  }
  locks_.clear();
  writeLock_.reset();
  if (r.rows.size() != 1) {
    lastCode_ = WRITE_ERROR;
    return false;
  }
  Row& row = r.rows[0];
  const size_t n = info_->fields.size();
  if (row[2 + n] == Cell("t")) locks_.insert(std::stoll(*row[0]));
  replaceCurrent(row);
  return true;
}

bool Cursor::deleteRecord() {
  if (!ready() || flushPending() == CONNECTION_LOST) return false;
  Record* rec = current();
  if (!rec) {
    lastCode_ = NO_RECORD;
    return false;
  }
  if (!info_->canUpdate) {
    lastCode_ = WRITE_NOT_ALLOWED;
    return false;
  }
  QueryResult r = conn_->exec("UPDATE " + info_->sqlName +
                                  " AS t SET _deleted = true WHERE t._recno = $1::bigint"
                                  " RETURNING " +
                                  selectList("t"),
                              {std::to_string(rec->recno)});
  if (!r.ok()) {
    if (failed(r) == SERVER_ERROR) lastCode_ = WRITE_ERROR;
    return false;
  }
  if (r.rows.size() != 1) {
    lastCode_ = WRITE_ERROR;
    return false;
  }
  replaceCurrent(r.rows[0]);
  if (hideDeleted_) window_.current().hidden = true;
  return true;
}

}  // namespace client
