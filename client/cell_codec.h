#pragma once
// Converts between a field's values and the text cells that the server sends
// and takes, by the field's type, width and decimals.

#include "client/session.h"
#include "client/table.h"
#include "runtime/value.h"

namespace client {

class CellCodec {
 public:
  explicit CellCodec(const Field& field) : field_(field) {}

  // The value of a cell as read. An SQL NULL (also the cells of no record)
  // reads as the field's empty value: blanks of its width, 0 with its
  // decimals, an empty date, false.
  rt::Value decode(const Cell& cell) const;

  // The cell that stores the value, or a refusal: DATA_TYPE for a value of
  // another type, BAD_TEXT for text outside Windows-1252, DATA_WIDTH for text
  // longer than the field or a number with more digits than it holds.
  // Character values are padded with blanks to the width, numbers rounded to
  // the decimals (halves away from zero), an empty date stored as NULL.
  int encode(const rt::Value& value, Cell& out) const;

 private:
  const Field& field_;
};

}  // namespace client
