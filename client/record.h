#pragma once
// A record as a cursor reads it: record number, key in the cursor's order and
// one text cell per field, and, when the server holds a relation, the child's
// record that belongs to it.

#include <cstdint>
#include <memory>
#include <string>

#include "client/session.h"

namespace client {

struct Record {
  int64_t recno = 0;
  std::string key;  // the order's key ("" in natural order)
  Row cells;        // one per field
  // Marked deleted by this cursor while deleted records are hidden: it stays
  // current until the cursor moves, and navigation never comes back to it.
  bool hidden = false;
  // With a relation held by the server: the child's record that belongs to
  // this row (null: none), for the child's state version given.
  bool hasChild = false;
  uint64_t childVersion = 0;
  uint64_t childWrites = 0;  // the connection's writes when it was read
  std::string relKey;
  std::shared_ptr<Record> child;

  // Takes a record out of a result row whose columns from `at` on are a
  // cursor's select list: record number, key, then `fields` cells.
  static Record take(Row& row, size_t at, size_t fields);
};

}  // namespace client
