/*
 * Keeps a window of rows in ascending order with a current position, so that short moves need no
 * query. A page shorter than pageSize_ shows that the order ends there and sets the flag for that
 * side. Backward pages arrive nearest first and are reversed. The extend calls need a non-empty
 * page, since the position moves to its nearest row.
 */
#include "client/read_ahead.h"

#include <algorithm>

namespace client {

void ReadAhead::clear() {
  rows_.clear();
  cur_ = 0;
  atStart_ = atEnd_ = false;
}

void ReadAhead::single(Record rec) {
  rows_.clear();
  rows_.push_back(std::move(rec));
  cur_ = 0;
  atStart_ = atEnd_ = false;
}

void ReadAhead::startForward(std::vector<Record> page, bool atStart) {
  atEnd_ = int64_t(page.size()) < pageSize_;
  atStart_ = atStart;
  rows_ = std::move(page);
  cur_ = 0;
}

void ReadAhead::startBackward(std::vector<Record> page, bool atEnd) {
  atStart_ = int64_t(page.size()) < pageSize_;
  atEnd_ = atEnd;
  std::reverse(page.begin(), page.end());
  rows_ = std::move(page);
  cur_ = rows_.empty() ? 0 : rows_.size() - 1;
}

void ReadAhead::around(std::vector<Record> before, Record current, std::vector<Record> after) {
  atStart_ = int64_t(before.size()) < pageSize_;
  atEnd_ = int64_t(after.size()) < pageSize_;
  cur_ = before.size();
  rows_ = std::move(before);
  rows_.push_back(std::move(current));
  for (Record& r : after) rows_.push_back(std::move(r));
}

bool ReadAhead::move(int64_t n) {
  const int64_t target = int64_t(cur_) + n;
  if (target < 0 || target >= int64_t(rows_.size())) return false;
  cur_ = size_t(target);
  return true;
}

// Counts the rows missing beyond the window: with 10 rows and position 8, a move of 5 targets 13
// and lacks 4.
int64_t ReadAhead::gap(int64_t n) const {
  const int64_t target = int64_t(cur_) + n;
  return n > 0 ? target - (int64_t(rows_.size()) - 1) : -target;
}

void ReadAhead::reachStart() {
  cur_ = 0;
  atStart_ = true;
}

void ReadAhead::extendForward(std::vector<Record> page) {
  atEnd_ = int64_t(page.size()) < pageSize_;
  const size_t at = rows_.size();
  for (Record& r : page) rows_.push_back(std::move(r));
  const int64_t keep = 2 * int64_t(pageSize_);
  int64_t drop = std::max<int64_t>(0, int64_t(rows_.size()) - keep);
  // Never drops the first new row, which becomes current: 15 rows plus 10 at page size 10 drop 5,
  // and cur_ is 10.
  drop = std::min<int64_t>(drop, int64_t(at));
  if (drop > 0) {
    rows_.erase(rows_.begin(), rows_.begin() + drop);
    atStart_ = false;
  }
  cur_ = at - size_t(drop);
  dropHidden();
}

void ReadAhead::extendBackward(std::vector<Record> page) {
  atStart_ = int64_t(page.size()) < pageSize_;
  std::reverse(page.begin(), page.end());
  const size_t at = page.size() - 1;
  for (Record& r : rows_) page.push_back(std::move(r));
  rows_ = std::move(page);
  const int64_t keep = 2 * int64_t(pageSize_);
  if (int64_t(rows_.size()) > keep && int64_t(at) < keep) {
    rows_.resize(size_t(keep));
    atEnd_ = false;
  }
  cur_ = at;
  dropHidden();
}

void ReadAhead::dropHidden() {
  // Running downwards keeps the remaining indexes valid; the current row stays even if hidden.
  for (size_t i = rows_.size(); i-- > 0;) {
    if (!rows_[i].hidden || i == cur_) continue;
    rows_.erase(rows_.begin() + std::ptrdiff_t(i));
    if (i < cur_) --cur_;
  }
}

}  // namespace client
