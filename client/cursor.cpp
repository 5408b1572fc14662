#include "client/cursor.h"

#include <algorithm>
#include <cmath>

#include "client/connection.h"

namespace client {

Cursor::Cursor(Connection* conn, std::shared_ptr<const TableInfo> info, bool hideDeleted)
    : conn_(conn), info_(std::move(info)), hideDeleted_(hideDeleted) {
  generation_ = conn_->generation();
  conn_->attach(this);
}

Cursor::~Cursor() {
  clearRelations();
  if (parent_) parent_->dropChild(this);
  if (conn_) {
    if (!conn_->lost()) unlockAll();
    conn_->detach(this);
  }
}

void Cursor::closed() {
  conn_ = nullptr;
  locks_.clear();
  writeLock_.reset();
  pending_.clear();
}

int Cursor::failed(const QueryResult& r) {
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
    // A new session: the old one's locks are gone; re-read the position.
    generation_ = conn_->generation();
    locks_.clear();
    writeLock_.reset();
    dropWindow();
  }
  // This client wrote through another cursor since the window was read.
  if (state_ == State::Positioned && windowWrites_ != conn_->writes_) dropWindow();
  lastCode_ = OK;
  applyRelation();
  return lastCode_ == OK;
}

Cursor::Rec* Cursor::current() {
  if (state_ == State::Positioned) return &window_[cur_];
  if (state_ == State::NeedsReseek) return &saved_;
  return nullptr;
}

void Cursor::positionMoved() {
  ++moves_;
  if (parent_) appliedParentMove_ = parent_->moves_;
}

void Cursor::setPosition(std::vector<Rec> rows, size_t current, bool atStart, bool atEnd) {
  window_ = std::move(rows);
  cur_ = current;
  windowAtStart_ = atStart;
  windowAtEnd_ = atEnd;
  state_ = State::Positioned;
  windowWrites_ = conn_->writes_;
  bof_ = false;
  positionMoved();
}

void Cursor::setEof() {
  window_.clear();
  cur_ = 0;
  state_ = State::AtEof;
  bof_ = false;
  positionMoved();
}

void Cursor::dropWindow() {
  boundsKnown_ = false;
  if (state_ == State::Positioned) {
    saved_ = window_[cur_];
    state_ = State::NeedsReseek;
  }
  window_.clear();
}

// --- configuration -------------------------------------------------------------

int Cursor::setCacheSize(int n) {
  if (!conn_ || n < 1 || n > 10000) return lastCode_ = CACHE_REFUSED;
  cacheSize_ = n;
  return lastCode_ = OK;
}

int Cursor::setOrder(const std::string& tag) {
  if (!conn_) return lastCode_ = TABLE_CLOSED;
  int code = OK;
  key_.reset();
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
  if (!ready() || flushPending() == CONNECTION_LOST) return lastCode_;
  std::vector<Rec> rows;
  if (!fetch("", true, false, cacheSize_, 0, {}, rows)) return lastCode_;
  if (rows.empty()) {
    setEof();
    bof_ = true;
  } else {
    bool end = int64_t(rows.size()) < cacheSize_;
    setPosition(std::move(rows), 0, true, end);
  }
  return lastCode_ = OK;
}

int Cursor::goBottom() {
  boundsKnown_ = false;
  if (!ready() || flushPending() == CONNECTION_LOST) return lastCode_;
  std::vector<Rec> rows;
  if (!fetch("", true, true, cacheSize_, 0, {}, rows)) return lastCode_;
  if (rows.empty()) {
    setEof();
    bof_ = true;
  } else {
    std::reverse(rows.begin(), rows.end());
    bool start = int64_t(rows.size()) < cacheSize_;
    size_t last = rows.size() - 1;
    setPosition(std::move(rows), last, start, true);
  }
  return lastCode_ = OK;
}

int Cursor::goTo(int64_t recno) {
  if (!ready() || flushPending() == CONNECTION_LOST) return lastCode_;
  std::vector<Rec> rows;
  if (recno > 0 && !fetchRecno(recno, true, rows)) return lastCode_;
  if (rows.empty())
    setEof();
  else
    setPosition(std::move(rows), 0, false, false);
  return lastCode_ = OK;
}

int Cursor::reseek() {
  std::vector<Rec> rows;
  if (!fetchRecno(saved_.recno, false, rows)) return lastCode_;
  if (rows.empty()) {
    setEof();
  } else {
    window_ = std::move(rows);
    cur_ = 0;
    windowAtStart_ = windowAtEnd_ = false;
    state_ = State::Positioned;
    windowWrites_ = conn_->writes_;
  }
  return lastCode_ = OK;
}

namespace {

// Removes the records this cursor deleted and hides from a window being
// extended, all but the current one.
template <class Rec>
void dropHidden(std::vector<Rec>& window, size_t& current) {
  for (size_t i = window.size(); i-- > 0;) {
    if (!window[i].hidden || i == current) continue;
    window.erase(window.begin() + std::ptrdiff_t(i));
    if (i < current) --current;
  }
}

}  // namespace

int Cursor::skip(int64_t n) {
  if (!ready() || flushPending() == CONNECTION_LOST) return lastCode_;
  if (state_ == State::NeedsReseek && reseek() != OK) return lastCode_;
  if (state_ == State::AtEof) {
    if (n >= 0) return lastCode_ = OK;
    if (goBottom() != OK || state_ == State::AtEof || n == -1) return lastCode_;
    return skip(n + 1);
  }
  if (n == 0) return lastCode_ = OK;
  const int64_t size = int64_t(window_.size());
  const int64_t target = int64_t(cur_) + n;
  if (target >= 0 && target < size) {
    cur_ = size_t(target);
    bof_ = false;
    positionMoved();
    return lastCode_ = OK;
  }
  const int64_t keep = 2 * int64_t(cacheSize_);
  std::vector<Rec> rows;
  if (n > 0) {
    if (windowAtEnd_) {
      setEof();
      return lastCode_ = OK;
    }
    const int64_t gap = target - (size - 1);
    if (!fetchAfter(window_.back(), false, gap - 1, cacheSize_, rows)) return lastCode_;
    if (rows.empty()) {
      setEof();
      return lastCode_ = OK;
    }
    const bool end = int64_t(rows.size()) < cacheSize_;
    if (gap == 1) {
      std::vector<Rec> w = std::move(window_);
      size_t at = w.size();
      bool start = windowAtStart_;
      for (Rec& r : rows) w.push_back(std::move(r));
      int64_t drop = std::max<int64_t>(0, int64_t(w.size()) - keep);
      drop = std::min<int64_t>(drop, int64_t(at));
      if (drop > 0) {
        w.erase(w.begin(), w.begin() + drop);
        start = false;
      }
      size_t current = at - size_t(drop);
      dropHidden(w, current);
      setPosition(std::move(w), current, start, end);
    } else {
      setPosition(std::move(rows), 0, false, end);
    }
    return lastCode_ = OK;
  }
  if (windowAtStart_) {
    cur_ = 0;
    positionMoved();
    bof_ = true;
    return lastCode_ = OK;
  }
  const int64_t gap = -target;
  if (!fetchAfter(window_.front(), true, gap - 1, cacheSize_, rows)) return lastCode_;
  if (rows.empty()) {
    if (gap == 1 && window_.front().hidden) {
      // Nothing before a record this cursor just deleted: the first visible
      // record, as from any other first record.
      if (goTop() != OK) return lastCode_;
    } else if (gap == 1) {
      windowAtStart_ = true;
      cur_ = 0;
      positionMoved();
    } else if (goTop() != OK) {
      return lastCode_;
    }
    bof_ = true;
    return lastCode_ = OK;
  }
  const bool start = int64_t(rows.size()) < cacheSize_;
  std::reverse(rows.begin(), rows.end());
  if (gap == 1) {
    size_t at = rows.size() - 1;
    bool end = windowAtEnd_;
    for (Rec& r : window_) rows.push_back(std::move(r));
    if (int64_t(rows.size()) > keep && int64_t(at) < keep) {
      rows.resize(size_t(keep));
      end = false;
    }
    dropHidden(rows, at);
    setPosition(std::move(rows), at, start, end);
  } else {
    size_t at = rows.size() - 1;
    setPosition(std::move(rows), at, start, false);
  }
  return lastCode_ = OK;
}

int Cursor::seek(const rt::Value& key) {
  if (!ready() || flushPending() == CONNECTION_LOST) return lastCode_;
  if (!key_) return lastCode_ = NO_ORDER;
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
  std::vector<Rec> rows;
  if (!fetchFromKey(key, cacheSize_, rows)) return lastCode_;
  if (!rows.empty() && rows[0].key.compare(0, key.size(), key) == 0) {
    bool end = int64_t(rows.size()) < cacheSize_;
    setPosition(std::move(rows), 0, false, end);
    found_ = true;
  } else {
    setEof();
    found_ = false;
  }
  return lastCode_ = OK;
}

bool Cursor::eof() {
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
  const Rec* r = current();
  return r ? r->recno : 0;
}

// --- fields ------------------------------------------------------------------------

rt::Value Cursor::cellValue(const Field& f, const Cell& c) const {
  switch (f.type) {
    case 'N':
      return rt::Value(c ? std::stod(*c) : 0.0, f.decimals);
    case 'D': {
      int y = 0, m = 0, d = 0;
      if (c && std::sscanf(c->c_str(), "%d-%d-%d", &y, &m, &d) == 3)
        return rt::Value(rt::Date::fromYmd(y, m, d));
      return rt::Value(rt::Date{});
    }
    case 'L':
      return rt::Value(c && *c == "t");
    default:
      return rt::Value(c ? *c : std::string(size_t(f.width), ' '));
  }
}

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
  for (const auto& [i, cell] : pending_)
    if (i == index) return cellValue(f, cell);
  const Rec* r = current();
  return cellValue(f, r ? r->cells[size_t(index)] : Cell{});
}

}  // namespace client
