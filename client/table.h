#pragma once
// A table as the dictionary defines it: its fields and its tags. Read once per
// connection and shared by every cursor on the table.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace client {

// Whether the text can be stored as Windows-1252: no NUL and none of the five
// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
bool isWindows1252(const std::string& text);

// Upper-case form of a name (letters a to z only): fields, tags, aliases
// and key functions compare so.
std::string upper(std::string name);

// A name as an SQL identifier: in double quotes, inner quotes doubled.
std::string quoteIdent(const std::string& name);

struct Field {
  std::string name;  // as in the dictionary (upper case)
  char type = 'C';   // C character, N numeric, D date, L logical
  int width = 0;     // bytes for C; digits (precision) for N; 8 for D; 1 for L
  int decimals = 0;
  std::string sqlName;  // the quoted identifier
};

struct Tag {
  std::string name;
  std::string keyExpression;  // xBase, as the tag catalog holds it
};

struct TableInfo {
  std::string name;
  std::string sqlName;  // "schema"."TABLE"
  uint32_t oid = 0;     // the lock key of the table
  bool canUpdate = false;
  bool canInsert = false;
  std::vector<Field> fields;
  std::vector<Tag> tags;

  // The field index by name (case-insensitive), or -1.
  int fieldIndex(const std::string& name) const;
  const Tag* tag(const std::string& name) const;  // case-insensitive
};

}  // namespace client
