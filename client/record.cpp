#include "client/record.h"

namespace client {

Record Record::take(Row& row, size_t at, size_t fields) {
  Record rec;
  rec.recno = std::stoll(*row[at]);
  if (row[at + 1]) rec.key = std::move(*row[at + 1]);
  auto first = row.begin() + std::ptrdiff_t(at + 2);
  rec.cells.assign(std::make_move_iterator(first),
                   std::make_move_iterator(first + std::ptrdiff_t(fields)));
  return rec;
}

}  // namespace client
