// The cursor's queries: keyset pages in the current order within the scope,
// with the related child's record joined in when the server holds a relation.
#include <algorithm>

#include "client/connection.h"
#include "client/cursor.h"

namespace client {

namespace {

std::string placeholder(std::vector<Param>& params, Param value) {
  params.push_back(std::move(value));
  return "$" + std::to_string(params.size());
}

// The smallest text greater than every text that begins with s (bytes
// compared unsigned, as collation C does), or nullopt when there is none.
std::optional<std::string> prefixSuccessor(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) == 0xFF) s.pop_back();
  if (s.empty()) return std::nullopt;
  s.back() = char(static_cast<unsigned char>(s.back()) + 1);
  return s;
}

}  // namespace

std::string Cursor::keySql(const std::string& alias) const {
  if (!key_) return "''::text";
  auto k = translateKey(keyExpression_, *info_, conn_->schema(), nullptr, alias + ".");
  return k ? k->sql : "''::text";
}

std::string Cursor::selectList(const std::string& alias) const {
  std::string s = alias + "._recno AS r, " + keySql(alias) + " AS k";
  for (const Field& f : info_->fields) s += ", " + alias + "." + f.sqlName;
  return s;
}

std::string Cursor::filterSql(const std::string& alias, std::vector<Param>& params) const {
  std::string s;
  if (hideDeleted_) s += " AND NOT " + alias + "._deleted";
  if (key_) {
    std::string k = keySql(alias);
    if (scopeTop_) s += " AND " + k + " >= " + placeholder(params, *scopeTop_) + "::text";
    if (scopeBottom_) {
      auto next = prefixSuccessor(*scopeBottom_);
      if (next) s += " AND " + k + " < " + placeholder(params, *next) + "::text";
    }
  }
  return s;
}

bool Cursor::fetch(const std::string& where, bool filtered, bool descending, int64_t limit,
                   int64_t offset, std::vector<Param> params, std::vector<Record>& out) {
  out.clear();
  const std::string dir = descending ? " DESC" : "";
  Relation* rel = serverRelation();
  std::optional<KeySql> relKey;
  if (rel) relKey = translateKey(rel->keyText, *info_, conn_->schema(), nullptr, "t.");
  if (!relKey) rel = nullptr;
  std::string sql = "SELECT " + selectList("t") + (rel ? ", " + relKey->sql + " AS rk" : "") +
                    " FROM " + info_->sqlName + " t WHERE true" + where +
                    (filtered ? filterSql("t", params) : std::string()) + " ORDER BY " +
                    (key_ ? keySql("t") + dir + ", " : std::string()) + "t._recno" + dir +
                    " LIMIT " + std::to_string(limit) +
                    (offset > 0 ? " OFFSET " + std::to_string(offset) : "");
  if (rel) {
    // Each parent row brings the child's first record whose key begins with
    // the relation key, in the child's order and within its filter.
    Cursor& c = *rel->child;
    std::string ck = c.keySql("c");
    std::string child = "SELECT " + c.selectList("c") + " FROM " + c.info_->sqlName + " c WHERE " +
                        ck + " >= p.rk" + c.filterSql("c", params) + " ORDER BY " + ck +
                        ", c._recno LIMIT 1";
    sql = "SELECT p.*, c0.* FROM (" + sql + ") p LEFT JOIN LATERAL (" + child +
          ") c0 ON starts_with(c0.k, p.rk) ORDER BY " +
          (key_ ? "p.k" + dir + ", " : std::string()) + "p.r" + dir;
  }
  QueryResult r = conn_->exec(sql, params);
  if (!r.ok()) {
    // A read waits no longer than the session's lock wait.
    const int code = failed(r);
    if (code == LOCK_REQUIRED) lastCode_ = TABLE_BUSY;
    if (code == WRITE_NOT_ALLOWED) lastCode_ = READ_DENIED;
    return false;
  }
  const size_t n = info_->fields.size();
  out.reserve(r.rows.size());
  for (Row& row : r.rows) {
    Record rec = Record::take(row, 0, n);
    if (rel) {
      rec.hasChild = true;
      rec.childVersion = rel->child->stateVersion_;
      rec.childWrites = conn_->writes_;
      rec.relKey = row[2 + n].value_or("");
      const size_t base = 3 + n;
      if (row[base])
        rec.child =
            std::make_shared<Record>(Record::take(row, base, rel->child->info_->fields.size()));
    }
    out.push_back(std::move(rec));
  }
  return true;
}

bool Cursor::fetchAfter(const Record& from, bool backward, int64_t offset, int64_t limit,
                        std::vector<Record>& out) {
  std::vector<Param> params;
  std::string cmp = backward ? " < " : " > ";
  std::string where;
  if (key_) {
    where = " AND (" + keySql("t") + ", t._recno)" + cmp + "(" + placeholder(params, from.key) +
            "::text, " + placeholder(params, std::to_string(from.recno)) + "::bigint)";
  } else {
    where = " AND t._recno" + cmp + placeholder(params, std::to_string(from.recno)) + "::bigint";
  }
  return fetch(where, true, backward, limit, offset, std::move(params), out);
}

bool Cursor::fetchRecno(int64_t recno, bool filtered, std::vector<Record>& out) {
  std::vector<Param> params;
  std::string where = " AND t._recno = " + placeholder(params, std::to_string(recno)) + "::bigint";
  if (!filtered) return fetch(where, false, false, 1, 0, std::move(params), out);
  // Hidden deleted records only; a record outside the scope is still reached.
  if (hideDeleted_) where += " AND NOT t._deleted";
  return fetch(where, false, false, 1, 0, std::move(params), out);
}

bool Cursor::fetchFromKey(const std::string& key, int64_t limit, std::vector<Record>& out) {
  std::vector<Param> params;
  std::string where = " AND " + keySql("t") + " >= " + placeholder(params, key) + "::text";
  return fetch(where, true, false, limit, 0, std::move(params), out);
}

}  // namespace client
