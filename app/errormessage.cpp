/*
 * Turns an error record and its values into the texts for the error box and the log. ERRORMESSAGE
 * makes the summary line, ARGUMENTS lists the arguments through valueText, and STRVALUE formats
 * single values for the log. The two value formatters differ on purpose-bound details such as
 * dates and logicals, so they are not interchangeable.
 */
#include <cinttypes>
#include <cstdio>

#include "app/errorsys.h"
#include "runtime/format.h"

namespace {

std::string valueText(const rt::Value& v) {
  switch (v.type()) {
    case rt::Type::Character:
    case rt::Type::Memo:
      return v.str();
    case rt::Type::Numeric:
      return rt::defaultNumberText(v);
    case rt::Type::Date:
      return rt::DTOS(v.date());
    case rt::Type::Logical:
      return v.logical() ? ".T." : ".F.";
    case rt::Type::Array:
      return "{ Array of " + std::to_string(v.array().size()) + " Items }";
    case rt::Type::Hash:
      return "{ Hash of " + std::to_string(v.hashItems().size()) + " Items }";
    case rt::Type::Block:
      return "{|| Block }";
    case rt::Type::Object:
      return "{ " + v.object().className + " Object }";
    case rt::Type::Pointer: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%" PRIXPTR, reinterpret_cast<uintptr_t>(v.pointer()));
      return buf;
    }
    default:
      return std::string("Type: ") + v.typeLetter();
  }
}

}  // namespace

std::string ERRORMESSAGE(const rt::ErrorRecord& e) {
  // Severity 2, subsystem "BASE", subcode 1, description "Fail" and file "X" give "Error BASE/1
  // Fail: X"; the operation is then left out.
  std::string text = e.Severity > 1 ? "Error " : "Warning ";
  // The subsystem is a text in every record ("???" would stand only for one
  // that is not), so it shows as it stands, an empty one included.
  text += e.SubSystem;
  text += "/" + std::to_string(e.SubCode);
  text += "  " + e.Description;
  if (!e.FileName.empty())
    text += ": " + e.FileName;
  else if (!e.Operation.empty())
    text += ": " + e.Operation;
  return text;
}

std::string ARGUMENTS(const rt::ErrorRecord& e) {
  if (!e.Args.isArray()) return {};
  std::string text;
  int position = 0;
  for (const rt::Value& arg : e.Args.array()) {
    char index[16];
    // The index is padded to two places: "[ 1]" for the first argument, "[12]" for the twelfth.
    std::snprintf(index, sizeof index, "%2d", ++position);
    text += std::string(" [") + index + "] = Type: " + arg.typeLetter();
    // A nil argument shows its type letter alone, without a "Val:" part.
    if (!arg.isNil()) text += " Val: " + valueText(arg);
  }
  return text;
}

std::string STRVALUE(const rt::Value& v, bool onOff) {
  switch (v.type()) {
    case rt::Type::Character:
    case rt::Type::Memo:
      return v.str();
    case rt::Type::Numeric:
      return rt::plainNumber(v.num(), v.decimals());
    case rt::Type::Date:
      return rt::DTOC(v.date());
    case rt::Type::Logical:
      if (onOff) return v.logical() ? "On" : "Off";
      return v.logical() ? "True" : "False";
    // Nil, arrays, blocks and the like give an empty text, so their log line ends after the label.
    default:
      return {};
  }
}
