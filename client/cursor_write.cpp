// The cursor's locks and writes: session advisory locks on (table oid, record
// number), buffered field writes committed in one UPDATE, append and the
// deletion mark.
#include "client/cell_codec.h"
#include "client/connection.h"
#include "client/cursor.h"

namespace client {

namespace {

std::string lockArray(const std::set<int64_t>& recnos, std::optional<int64_t> skip = {}) {
  std::string s = "{";
  for (int64_t r : recnos) {
    if (skip && r == *skip) continue;
    if (s.size() > 1) s += ",";
    s += std::to_string(r);
  }
  return s + "}";
}

}  // namespace

std::string Cursor::tableLockKey() const {
  return std::to_string(int32_t(info_->oid));
}

bool Cursor::holdsLock(int64_t recno) const {
  return conn_ && !conn_->lost() && generation_ == conn_->generation() && locks_.count(recno);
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
                                {tableLockKey(), std::to_string(rec->recno)});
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
  if (conn_->lost()) return lastCode_ = CONNECTION_LOST;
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
  std::string update = "UPDATE " + info_->sqlName + " AS t SET " + set + " WHERE t._recno = $" +
                       std::to_string(params.size()) + "::bigint" + " RETURNING " + selectList("t");
  std::string sql = update;
  bool release = writeLock_ && !locks_.count(*writeLock_);
  if (release) {
    params.push_back(tableLockKey());
    params.push_back(std::to_string(*writeLock_));
    size_t n = params.size();
    sql = "WITH u AS (" + update + ") SELECT u.*, pg_advisory_unlock($" + std::to_string(n - 1) +
          "::int4, $" + std::to_string(n) + "::int4) FROM u";
  }
  QueryResult r = conn_->exec(sql, params);
  if (!r.ok()) {
    int code = failed(r);
    if (code != CONNECTION_LOST) {
      // Refused: the buffered values are dropped, the record stays as stored.
      pending_.clear();
      if (release) {
        conn_->exec("SELECT pg_advisory_unlock($1::int4, $2::int4)",
                    {tableLockKey(), std::to_string(*writeLock_)});
        writeLock_.reset();
      }
      if (code == SERVER_ERROR) code = WRITE_ERROR;
    }
    return lastCode_ = code;
  }
  pending_.clear();
  writeLock_.reset();
  if (r.rows.empty()) return lastCode_ = WRITE_ERROR;
  replaceCurrent(r.rows[0]);
  return lastCode_ = OK;
}

void Cursor::replaceCurrent(Row& row) {
  // Every caller has just written: the other cursors' windows are out of date.
  ++conn_->writes_;
  boundsKnown_ = false;
  // Our own write may move the record in its order: keep it alone.
  window_.single(Record::take(row, 0, info_->fields.size()));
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
    if (locks_.size() > 1) {
      QueryResult r =
          conn_->exec("SELECT count(pg_advisory_unlock($1::int4, r)) FROM unnest($2::int4[]) r",
                      {tableLockKey(), lockArray(locks_, recno)});
      if (!r.ok()) {
        failed(r);
        if (r.lost()) locks_.clear();
        return false;
      }
      locks_ = {recno};
    }
    return true;
  }
  QueryResult r = conn_->exec(
      "SELECT (SELECT count(pg_advisory_unlock($1::int4, r)) FROM unnest($3::int4[]) r),"
      " pg_try_advisory_lock($1::int4, $2::int4)",
      {tableLockKey(), std::to_string(recno), lockArray(locks_)});
  if (!r.ok()) {
    failed(r);
    if (r.lost()) locks_.clear();
    return false;
  }
  locks_.clear();
  if (r.rows.size() == 1 && r.rows[0].size() == 2 && r.rows[0][1] == Cell("t")) {
    locks_.insert(recno);
    if (writeLock_ == recno) {
      // The write lock becomes the record lock: one hold, not two.
      conn_->exec("SELECT pg_advisory_unlock($1::int4, $2::int4)",
                  {tableLockKey(), std::to_string(recno)});
      writeLock_.reset();
    }
    return true;
  }
  lastCode_ = LOCK_REQUIRED;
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
  QueryResult r =
      conn_->exec("SELECT count(pg_advisory_unlock($1::int4, r)) FROM unnest($2::int4[]) r",
                  {tableLockKey(), lockArray(all)});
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
          ", pg_try_advisory_lock($1::int4, ins._recno::int4), rel.n"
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
