#include "client/record.h"

#include <charconv>

namespace client {

Record Record::take(Row& row, size_t at, size_t fields) {
  Record rec;
  const std::string& recno = *row[at];
  std::from_chars(recno.data(), recno.data() + recno.size(), rec.recno);
  if (row[at + 1]) rec.key = std::move(*row[at + 1]);
  auto first = row.begin() + std::ptrdiff_t(at + 2);
  if (at == 0 && row.size() == fields + 2) {
    // The whole row is the record's: its cells keep the row's storage.
    row.erase(row.begin(), first);
    rec.cells = std::move(row);
    return rec;
  }
  rec.cells.assign(std::make_move_iterator(first),
                   std::make_move_iterator(first + std::ptrdiff_t(fields)));
  return rec;
}

}  // namespace client
