// Sizes and positions without counting: the server's statistics, and the
// current key placed between the order's first and last keys.
#include <algorithm>
#include <cmath>

#include "client/connection.h"
#include "client/cursor.h"

namespace client {

namespace {

// The first eight bytes of a key as a number, for interpolation.
double keyNumber(const std::string& key) {
  // The bytes are digits in base 256, the first one weighing most, so numbers sort as the keys do
  // bytewise. Short keys are filled with zeros. Keys that differ only after the eighth byte get
  // the same number, and a double's 53 bits round the lowest digits, which an estimate can bear.
  double v = 0;
  for (size_t i = 0; i < 8; ++i)
    v = v * 256 + (i < key.size() ? static_cast<unsigned char>(key[i]) : 0);
  return v;
}

std::string numberKey(double v) {
  // Digits are taken off from the last byte to the first. A zero byte becomes 1, as PostgreSQL
  // text cannot hold NUL: the number of "A" gives "A" followed by seven bytes of 1.
  std::string out(8, '\x01');
  for (int i = 7; i >= 0; --i) {
    double byte = std::fmod(v, 256.0);
    v = (v - byte) / 256;
    out[size_t(i)] = char(std::max(1, int(byte)));
  }
  return out;
}

}  // namespace

int64_t Cursor::estimatedRecords() {
  if (!ready()) return 0;
  // PostgreSQL reports a negative reltuples for a table it has no statistics on; the highest
  // record number then stands in for the count.
  QueryResult r = conn_->exec(
      "SELECT CASE WHEN c.reltuples >= 0 THEN c.reltuples::bigint"
      " ELSE (SELECT coalesce(max(_recno), 0) FROM " +
          info_->sqlName +
          ") END"
          " FROM pg_class c WHERE c.oid = $1::oid",
      {std::to_string(info_->oid)});
  if (!r.ok() || r.rows.empty() || !r.rows[0][0]) {
    if (!r.ok()) failed(r);
    return 0;
  }
  return std::stoll(*r.rows[0][0]);
}

void Cursor::setBounds(const std::string& firstKey, int64_t firstRecno, const std::string& lastKey,
                       int64_t lastRecno) {
  // The bounds are in the unit positionEstimate() uses: key numbers under an order, record numbers
  // in natural order.
  boundLow_ = key_ ? keyNumber(firstKey) : double(firstRecno);
  boundHigh_ = key_ ? keyNumber(lastKey) : double(lastRecno);
  boundsKnown_ = true;
}

bool Cursor::orderBounds(double& low, double& high) {
  if (!boundsKnown_) {
    std::vector<Param> params;
    const std::string filter = filterSql("t", params);
    std::string sql = "SELECT f.*, l.* FROM (SELECT " + keySql("t") + ", t._recno FROM " +
                      info_->sqlName + " t WHERE true" + filter + " ORDER BY " +
                      pageOrder("t", false) + " LIMIT 1) f, (SELECT " + keySql("t") +
                      ", t._recno FROM " + info_->sqlName + " t WHERE true" +
                      filterSql("t", params) + " ORDER BY " + pageOrder("t", true) + " LIMIT 1) l";
    QueryResult r = conn_->exec(sql, params);
    if (!r.ok()) {
      failed(r);
      return false;
    }
    // Joining the two one-row queries yields no row when the scope is empty. That returns false
    // with lastCode_ untouched, which is how goToPosition() tells it from a failed query.
    if (r.rows.empty() || r.rows[0].size() != 4 || !r.rows[0][1] || !r.rows[0][3]) return false;
    setBounds(r.rows[0][0].value_or(""), std::stoll(*r.rows[0][1]), r.rows[0][2].value_or(""),
              std::stoll(*r.rows[0][3]));
  }
  low = boundLow_;
  high = boundHigh_;
  return true;
}

double Cursor::positionEstimate() {
  if (!ready()) return 0;
  const Record* rec = current();
  if (!rec) return 1.0;
  if (state_ == State::Positioned) {
    // Positioned implies at least one row, so the subtraction cannot wrap. With the whole order in
    // a window of 5 rows, index 1 gives 1/4 = 0.25; a lone row gives 0.0.
    const size_t i = window_.index(), last = window_.size() - 1;
    if (window_.atStart() && window_.atEnd()) return last ? double(i) / double(last) : 0.0;
    if (window_.atStart() && i == 0) return 0.0;
    if (window_.atEnd() && i == last) return 1.0;
  }
  double low = 0, high = 0;
  // Equal bounds would divide by zero below.
  if (!orderBounds(low, high) || high <= low) return 0;
  double v = key_ ? keyNumber(rec->key) : double(rec->recno);
  // The clamp covers a record outside the bounds, such as one goTo() reached beyond the scope.
  return std::clamp((v - low) / (high - low), 0.0, 1.0);
}

int Cursor::goToPosition(double position) {
  if (!ready() || flushPending() == CONNECTION_LOST) return lastCode_;
  position = std::clamp(position, 0.0, 1.0);
  if (position <= 0) return goTop();
  if (position >= 1) return goBottom();
  double low = 0, high = 0;
  if (!orderBounds(low, high)) return lastCode_ == OK ? goTop() : lastCode_;
  // With record numbers 1 to 101, position 0.5 aims at 51, and the first visible record from there
  // on is taken, so gaps do no harm.
  double target = low + (high - low) * position;
  std::vector<Record> rows;
  bool ok;
  if (key_) {
    ok = fetchFromKey(numberKey(target), window_.pageSize(), rows);
  } else {
    std::vector<Param> params{std::to_string(int64_t(target))};
    ok = fetch(" AND t._recno >= $1::bigint", true, false, window_.pageSize(), 0, params, rows);
  }
  if (!ok) return lastCode_;
  // Nothing lies at or after the target, so the last record is the nearest.
  if (rows.empty()) return goBottom();
  window_.startForward(std::move(rows), false);
  positioned();
  return lastCode_ = OK;
}

}  // namespace client
