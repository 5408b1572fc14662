#include "client/table.h"

#include <strings.h>

namespace client {

bool isWindows1252(const std::string& text) {
  for (unsigned char c : text)
    if (c == 0 || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return false;
  return true;
}

std::string upper(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return name;
}

std::string quoteIdent(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

int TableInfo::fieldIndex(const std::string& name) const {
  // Programs mostly write the name as the dictionary does: compare exactly
  // first, which is cheaper, then regardless of case.
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return int(i);
  for (size_t i = 0; i < fields.size(); ++i)
    if (strcasecmp(fields[i].name.c_str(), name.c_str()) == 0) return int(i);
  return -1;
}

const Tag* TableInfo::tag(const std::string& name) const {
  for (const Tag& t : tags)
    if (strcasecmp(t.name.c_str(), name.c_str()) == 0) return &t;
  return nullptr;
}

}  // namespace client
