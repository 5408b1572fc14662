#pragma once
// An in-memory row source for the record browse's tests: records in list
// order, some of them hidden, moving as a work area does with hidden records
// left out: going to a hidden record lands at eof, as at a record number
// that does not exist. It counts the moves the browse asks for.

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/browsesource.h"
#include "runtime/value.h"

namespace fake {

inline QApplication& app() {
  static int argc = 1;
  static char name[] = "kit_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: it must outlive every widget, static ones included.
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

struct Record {
  long recno;
  std::string text;
  bool hidden = false;
};

class Source : public kit::BrowseSource {
 public:
  // Records 1..count with texts "R<recno>".
  explicit Source(long count) {
    for (long r = 1; r <= count; ++r) records.push_back({r, "R" + std::to_string(r)});
  }

  std::vector<Record> records;
  size_t pos = 0;    // records.size() is eof
  long steps = 0;    // single-record moves made by skip
  long jumps = 0;    // goTop, goBottom, goTo, goToPosition
  long pastEnd = 0;  // forward moves that found no further record

  void goTop() override {
    ++jumps;
    pos = firstVisible();
  }
  void goBottom() override {
    ++jumps;
    pos = lastVisible();
  }
  long skip(long n) override {
    long moved = 0;
    while (moved < n) {
      ++steps;
      size_t next = pos == end() ? end() : nextVisible(pos);
      if (next == end()) {
        ++pastEnd;
        if (pos != end() && records[pos].hidden) pos = previousVisible(pos);
        break;
      }
      pos = next;
      ++moved;
    }
    while (moved > n) {
      ++steps;
      size_t prev = previousVisible(pos);
      if (prev == end()) {
        if (pos == end() || records[pos].hidden) pos = firstVisible();
        break;
      }
      pos = prev;
      --moved;
    }
    return moved;
  }
  void goTo(long recno) override {
    ++jumps;
    pos = end();
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].recno == recno && !records[i].hidden) pos = i;
  }
  long recno() override { return pos == end() ? 0 : records[pos].recno; }
  bool eof() override { return pos == end(); }
  double positionEstimate() override {
    const long count = visibleCount();
    if (pos == end() || count < 2) return 0.0;
    return double(visibleIndex(pos)) / double(count - 1);
  }
  void goToPosition(double p) override {
    ++jumps;
    const long count = visibleCount();
    long want = std::lround(p * double(std::max(0L, count - 1)));
    pos = firstVisible();
    for (long i = 0; i < want && pos != end(); ++i) pos = nextVisible(pos);
  }

  // Test helpers (not moves).
  const std::string& current() const { return records.at(pos).text; }
  void hide(long recno) {
    for (Record& r : records)
      if (r.recno == recno) r.hidden = true;
  }
  void at(long recno) {
    goTo(recno);
    jumps = 0;
  }

 private:
  size_t end() const { return records.size(); }
  size_t nextVisible(size_t i) const {
    for (size_t j = i + 1; j < end(); ++j)
      if (!records[j].hidden) return j;
    return end();
  }
  size_t previousVisible(size_t i) const {
    for (size_t j = i; j-- > 0;)
      if (!records[j].hidden) return j;
    return end();
  }
  size_t firstVisible() const {
    for (size_t j = 0; j < end(); ++j)
      if (!records[j].hidden) return j;
    return end();
  }
  size_t lastVisible() const { return previousVisible(end()); }
  long visibleCount() const {
    return long(std::count_if(records.begin(), records.end(), [](auto& r) { return !r.hidden; }));
  }
  long visibleIndex(size_t i) const {
    long n = 0;
    for (size_t j = 0; j < i; ++j) n += records[j].hidden ? 0 : 1;
    return n;
  }
};

}  // namespace fake
