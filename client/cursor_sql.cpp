// The cursor's queries: keyset pages in the current order within the scope,
// with the related child's record joined in when the server holds a relation.
#include <algorithm>

#include "client/connection.h"
#include "client/cursor.h"

namespace client {

namespace {

// Appends the value and returns its 1-based number: with two values already in params the result
// is "$3". All fragments of one statement must therefore share one vector.
std::string placeholder(std::vector<Param>& params, Param value) {
  params.push_back(std::move(value));
  return "$" + std::to_string(params.size());
}

// The smallest text greater than every text that begins with s (bytes
// compared unsigned, as collation C does), or nullopt when there is none.
std::optional<std::string> prefixSuccessor(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) == 0xFF) s.pop_back();
  // Reached with nothing left when s was empty or held only 0xFF bytes; filterSql then sets no
  // upper bound.
  if (s.empty()) return std::nullopt;
  // The last byte is below 0xFF here, so adding one cannot wrap: "AB\xFF" loses its tail and
  // becomes "AC".
  s.back() = char(static_cast<unsigned char>(s.back()) + 1);
  return s;
}

}  // namespace

std::string Cursor::keySql(const std::string& alias) const {
  // A constant stands in for the key, so that column k keeps its place in the select list without
  // an order.
  if (!key_) return "''::text";
  // Translated once per order and table alias.
  const std::string* sql = nullptr;
  for (const auto& [a, s] : keySqlCache_)
    if (a == alias) sql = &s;
  if (!sql) {
    auto k = translateKey(keyExpression_, *info_, conn_->schema(), nullptr, alias + ".");
    // An expression that cannot be translated is cached as empty text too: all rows then compare
    // equal on the key and the record number alone orders them.
    keySqlCache_.emplace_back(alias, k ? k->sql : "''::text");
    // Taken after the insertion, which may move the cache's entries.
    sql = &keySqlCache_.back().second;
  }
  // Showing deleted records, the key is written as the index over every
  // record writes it; hiding them, only the visible records' index matches.
  return hideDeleted_ ? *sql : "(" + *sql + " || '')";
}

// The layout is a contract with run(): number, key, then the fields in info_ order, so whatever
// follows starts at column 2 + field count.
std::string Cursor::selectList(const std::string& alias) const {
  std::string s = alias + "._recno AS r, " + keySql(alias) + " AS k";
  for (const Field& f : info_->fields) s += ", " + alias + "." + f.sqlName;
  return s;
}

// Conditions begin with " AND ", so the text must follow a complete condition such as "WHERE
// true"; it is empty when nothing is filtered.
std::string Cursor::filterSql(const std::string& alias, std::vector<Param>& params) const {
  std::string s;
  if (hideDeleted_) s += " AND NOT " + alias + "._deleted";
  if (key_) {
    std::string k = keySql(alias);
    if (scopeTop_) s += " AND " + k + " >= " + placeholder(params, *scopeTop_) + "::text";
    if (scopeBottom_) {
      // The bottom of the scope includes every key that begins with it: "AB" becomes k < "AC",
      // which still admits "ABZ".
      auto next = prefixSuccessor(*scopeBottom_);
      if (next) s += " AND " + k + " < " + placeholder(params, *next) + "::text";
    }
  }
  return s;
}

// The number breaks ties between equal keys and runs in the same direction as the key, so a
// descending page is the exact mirror of an ascending one.
std::string Cursor::pageOrder(const std::string& alias, bool descending) const {
  const std::string dir = descending ? " DESC" : "";
  return (key_ ? keySql(alias) + dir + ", " : std::string()) + alias + "._recno" + dir;
}

std::string Cursor::rowColumns(const std::optional<KeySql>& relKey) const {
  return selectList("t") + (relKey ? ", " + relKey->sql + " AS rk" : "");
}

// Sets relKey and returns the relation together, or neither: a relation without key SQL is not
// joined.
Cursor::Relation* Cursor::joinedRelation(std::optional<KeySql>& relKey) const {
  Relation* rel = serverRelation();
  if (rel) relKey = rel->keySql;
  return relKey ? rel : nullptr;
}

bool Cursor::fetch(const std::string& where, bool filtered, bool descending, int64_t limit,
                   int64_t offset, std::vector<Param> params, std::vector<Record>& out) {
  std::optional<KeySql> relKey;
  Relation* rel = joinedRelation(relKey);
  // The numbers inside where already refer to params; the filter's values, and later those of the
  // child's filter, are appended behind them.
  std::string sql = "SELECT " + rowColumns(relKey) + " FROM " + info_->sqlName + " t WHERE true" +
                    where + (filtered ? filterSql("t", params) : std::string()) + " ORDER BY " +
                    pageOrder("t", descending) + " LIMIT " + std::to_string(limit) +
                    (offset > 0 ? " OFFSET " + std::to_string(offset) : "");
  const std::string dir = descending ? " DESC" : "";
  // The join in run() does not promise to keep the page's order, so the outer query sorts again by
  // the page's own columns.
  const std::string order = (key_ ? "p.k" + dir + ", " : std::string()) + "p.r" + dir;
  // A long skip's offset makes a text of its own: not worth preparing.
  return run(sql, rel, 0, rel ? order : "", params, offset > 0, out, nullptr);
}

// Columns arrive as r, k, fields, then rk if there is a relation, then the extra columns, then the
// child's r, k and fields. On failure out and extras stay empty.
bool Cursor::run(const std::string& rows, Relation* rel, size_t extra, const std::string& order,
                 std::vector<Param>& params, bool once, std::vector<Record>& out,
                 std::vector<Row>* extras) {
  out.clear();
  if (extras) extras->clear();
  std::string sql = rows;
  if (rel) {
    // Each parent row brings the child's first record whose key begins with
    // the relation key, in the child's order and within its filter.
    Cursor& c = *rel->child;
    std::string ck = c.keySql("c");
    // The first child key at or after rk begins with rk if any does, so one row is enough. For rk
    // "AB" and keys "AA", "ABX", "AC" it picks "ABX"; with only "AC" left, starts_with rejects it
    // and the parent keeps a null child.
    std::string child = "SELECT " + c.selectList("c") + " FROM " + c.info_->sqlName + " c WHERE " +
                        ck + " >= p.rk" + c.filterSql("c", params) + " ORDER BY " + ck +
                        ", c._recno LIMIT 1";
    sql = "SELECT p.*, c0.* FROM (" + rows + ") p LEFT JOIN LATERAL (" + child +
          ") c0 ON starts_with(c0.k, p.rk) ORDER BY " + order;
  } else if (!order.empty()) {
    sql = "SELECT * FROM (" + rows + ") p ORDER BY " + order;
  }
  QueryResult r = once ? conn_->execOnce(sql, params) : conn_->exec(sql, params);
  if (!r.ok()) {
    // A read waits no longer than the session's lock wait.
    const int code = failed(r);
    // A read reports its own codes: a lock wait that ran out means a busy table, and a refused
    // right means reading was denied.
    if (code == LOCK_REQUIRED) lastCode_ = TABLE_BUSY;
    if (code == WRITE_NOT_ALLOWED) lastCode_ = READ_DENIED;
    return false;
  }
  const size_t n = info_->fields.size();
  out.reserve(r.rows.size());
  for (Row& row : r.rows) {
    Record rec = Record::take(row, 0, n);
    size_t col = 2 + n;
    if (rel) {
      rec.hasChild = true;
      // The stamps tell how current the child was when read; replaceCurrent raises writes_, so a
      // later write through this connection makes them differ.
      rec.childVersion = rel->child->stateVersion_;
      rec.childWrites = conn_->writes_;
      rec.relKey = row[col++].value_or("");
    }
    if (extras) {
      extras->emplace_back(std::make_move_iterator(row.begin() + std::ptrdiff_t(col)),
                           std::make_move_iterator(row.begin() + std::ptrdiff_t(col + extra)));
    }
    col += extra;
    // The child's record number is null when the left join matched nothing; rec.child then stays
    // empty although hasChild is set.
    if (rel && row[col])
      rec.child =
          std::make_shared<Record>(Record::take(row, col, rel->child->info_->fields.size()));
    out.push_back(std::move(rec));
  }
  return true;
}

// Reads the current record, a page on either side and, if unknown, the ends of the order in one
// statement, so that all of them come from the same snapshot.
bool Cursor::fetchAround(int64_t recno, bool currentFiltered, Around& out) {
  out = Around{};
  std::optional<KeySql> relKey;
  Relation* rel = joinedRelation(relKey);
  std::vector<Param> params;
  const std::string from = " FROM " + info_->sqlName + " t";
  std::string curWhere =
      " WHERE t._recno = " + placeholder(params, std::to_string(recno)) + "::bigint";
  // Only the deletion mark can exclude the current record here; being outside the scope is merely
  // reported through v.
  if (currentFiltered && hideDeleted_) curWhere += " AND NOT t._deleted";
  const std::string visible = "true" + filterSql("t", params);
  const std::string cur =
      "cur AS (SELECT " + rowColumns(relKey) + ", " + visible + " AS v" + from + curWhere + ")";
  // The neighbours compare with the current record's key and number, known
  // once cur has run.
  const std::string key = key_ ? keySql("t") : std::string();
  // Tags -1 and 1 are the neighbours, 0 the current record, 2 and 3 the first and last row of the
  // order. Each call pushes its own copy of the filter's values, so its numbers are right
  // whichever call runs first.
  const auto side = [&](const char* cmp, bool descending, int tag, int64_t limit) {
    std::string where;
    // If cur finds no row, its subqueries are null and the comparison holds for no neighbour: out
    // then stays without a current record.
    if (tag <= 1)
      where = key_ ? " AND (" + key + ", t._recno) " + cmp +
                         " ((SELECT k FROM cur), (SELECT r FROM cur))"
                   : std::string(" AND t._recno ") + cmp + " (SELECT r FROM cur)";
    return "(SELECT " + rowColumns(relKey) + ", true AS v, " + std::to_string(tag) + " AS s" +
           from + " WHERE true" + where + filterSql("t", params) + " ORDER BY " +
           pageOrder("t", descending) + " LIMIT " + std::to_string(limit) + ")";
  };
  const int64_t n = window_.pageSize();
  std::string sql = "WITH " + cur + " " + side("<", true, -1, n) +
                    " UNION ALL (SELECT cur.*, 0 AS s FROM cur) UNION ALL " +
                    side(">", false, 1, n);
  if (!boundsKnown_)
    sql += " UNION ALL " + side("", false, 2, 1) + " UNION ALL " + side("", true, 3, 1);
  std::vector<Record> rows;
  std::vector<Row> extras;
  // The rows before were picked nearest first; sorting upwards within the tag puts them in the
  // ascending order that ReadAhead::around expects.
  const std::string order = "p.s, " + std::string(key_ ? "p.k, " : "") + "p.r";
  if (!run(sql, rel, 2, order, params, false, rows, &extras)) return false;
  std::optional<Record> first, last;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int tag = std::stoi(extras[i][1].value_or("0"));
    if (tag == -1) {
      out.before.push_back(std::move(rows[i]));
    } else if (tag == 0) {
      out.visible = extras[i][0] == Cell("t");
      out.current = std::move(rows[i]);
    } else if (tag == 1) {
      out.after.push_back(std::move(rows[i]));
    } else if (tag == 2) {
      first = std::move(rows[i]);
    } else {
      last = std::move(rows[i]);
    }
  }
  // An empty scope, or bounds already known, brings no first and last row and leaves the bounds as
  // they are.
  if (first && last) setBounds(first->key, first->recno, last->key, last->recno);
  return true;
}

bool Cursor::fetchAfter(const Record& from, bool backward, int64_t offset, int64_t limit,
                        std::vector<Record>& out) {
  std::vector<Param> params;
  // The strict comparison on key and number leaves out the starting row but not its equals: after
  // ("AB", 7) comes ("AB", 9), then ("AC", 2). Backward pages arrive nearest first.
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

// Ignores the filter, so a deleted or out-of-scope record is found too. A number without a record
// gives true with an empty out.
bool Cursor::fetchRecno(int64_t recno, std::vector<Record>& out) {
  std::vector<Param> params;
  std::string where = " AND t._recno = " + placeholder(params, std::to_string(recno)) + "::bigint";
  return fetch(where, false, false, 1, 0, std::move(params), out);
}

// Rows start at the first key not less than the one asked for, which need not begin with it; the
// caller has to compare.
bool Cursor::fetchFromKey(const std::string& key, int64_t limit, std::vector<Record>& out) {
  std::vector<Param> params;
  std::string where = " AND " + keySql("t") + " >= " + placeholder(params, key) + "::text";
  return fetch(where, true, false, limit, 0, std::move(params), out);
}

}  // namespace client
