#pragma once
// A cursor's read-ahead window: consecutive records of the cursor's order
// (within its scope and filter), one of them current, read a page at a time.
//
// Edges: atStart() means nothing in the order comes before the first record
// of the window, atEnd() nothing after the last. A page shorter than the page
// size reached the edge in the direction it was read.
//
// The window grows by whole pages at either edge and keeps at most two pages:
// extending at one edge trims records from the other, never the page just
// read, and gives up the trimmed edge. Records this cursor marked deleted
// while deleted records are hidden (Record::hidden) stay while they are
// current and are dropped when the window is next extended.

#include <cstdint>
#include <vector>

#include "client/record.h"

namespace client {

class ReadAhead {
 public:
  // Records read per round trip (at least 1).
  int pageSize() const { return pageSize_; }
  void setPageSize(int n) { pageSize_ = n; }

  bool empty() const { return rows_.empty(); }
  size_t size() const { return rows_.size(); }
  size_t index() const { return cur_; }
  // The current record; the window must not be empty.
  Record& current() { return rows_[cur_]; }
  const Record& at(size_t i) const { return rows_[i]; }
  const Record& first() const { return rows_.front(); }
  const Record& last() const { return rows_.back(); }
  bool atStart() const { return atStart_; }
  bool atEnd() const { return atEnd_; }

  void clear();
  // One record alone, neither edge known (a record reached by its number, or
  // just written).
  void single(Record rec);
  // A page read forward from a place in the order: its first record becomes
  // current. atStart: the page begins the order.
  void startForward(std::vector<Record> page, bool atStart);
  // A page read backward, nearest record first: its last record in the order
  // (the page's first) becomes current. atEnd: the page ends the order.
  void startBackward(std::vector<Record> page, bool atEnd);

  // A record with its neighbours: before and after in the order, each read
  // as a page of its own (a short one reached that edge).
  void around(std::vector<Record> before, Record current, std::vector<Record> after);

  // Moves the current record n places when the target lies in the window;
  // false, nothing moved, when it does not.
  bool move(int64_t n);
  // For a move of n that leaves the window: how far past the last record
  // (n > 0) or before the first (n < 0) the target lies, 1 for the next one.
  int64_t gap(int64_t n) const;
  // The first record becomes current, and the start of the order is known to
  // be reached.
  void reachStart();

  // Appends a page read forward from the last record (not empty); its first
  // record becomes current.
  void extendForward(std::vector<Record> page);
  // Prepends a page read backward from the first record, nearest record
  // first (not empty); that nearest record becomes current.
  void extendBackward(std::vector<Record> page);

 private:
  void dropHidden();

  std::vector<Record> rows_;
  size_t cur_ = 0;
  bool atStart_ = false, atEnd_ = false;
  int pageSize_ = 1;
};

}  // namespace client
