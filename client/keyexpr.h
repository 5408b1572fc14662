#pragma once
// Translates the xBase key expressions of the tag catalog and of relations
// into SQL over a table's columns. The output is canonical, so that it equals,
// as the server parses it, the expression of the tag's index:
//   field F            "F"
//   a + b              (a || b), left-associative (character operands only)
//   STR(x, w[, d])     "schema".xb_str(x, w, d)   (d defaults to 0)
//   UPPER(x)           upper(x)
//   DTOS(d)            "schema".xb_dtos(d)
//   SUBSTR(x, s[, n])  substr(x, s, n)
//   LEFT(x, n)         substr(x, 1, n)
//   RIGHT(x, n)        right(x, n)
//   ALLTRIM(x)         btrim(x, ' ')
// Names are case-insensitive; numeric arguments are integer constants. Any
// other construction (literals, unknown names, other operators, a key that is
// not character) is refused, never guessed.

#include <optional>
#include <string>

#include "client/table.h"

namespace client {

struct KeySql {
  std::string sql;
  int width = 0;  // bytes of the key (its maximum for ALLTRIM)
};

// The SQL of the expression over the table's fields, or nullopt with the
// reason in error. columnPrefix qualifies every column ("c." gives c."F").
std::optional<KeySql> translateKey(const std::string& expression, const TableInfo& table,
                                   const std::string& schema, std::string* error = nullptr,
                                   const std::string& columnPrefix = "");

}  // namespace client
