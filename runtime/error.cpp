/*
 * Makes blank error records and turns a general code into its text. The code itself is the index
 * into the table of texts, so inserting or dropping an entry would shift the meaning of the codes
 * after it. The launcher asks for a text when the raiser left the description empty.
 */
#include "runtime/error.h"

#include <array>

namespace rt {

ErrorRecord ERRORNEW() {
  return ErrorRecord{};
}

// The table is built on the first call and holds pointers to literals; the return makes a new
// string from the chosen one. Codes without a description keep an empty entry so that the later
// ones stay in place.
std::string genCodeDescription(int genCode) {
  // Codes 9, 10, 19 and 26 to 29 have no description.
  static const std::array<const char*, 42> kDescriptions = {
      "Unknown error",                // 0
      "Argument error",               // 1
      "Bound error",                  // 2
      "String overflow",              // 3
      "Numeric overflow",             // 4
      "Zero divisor",                 // 5
      "Numeric error",                // 6
      "Syntax error",                 // 7
      "Operation too complex",        // 8
      "",                             // 9
      "",                             // 10
      "Memory low",                   // 11
      "Undefined function",           // 12
      "No exported method",           // 13
      "Variable does not exist",      // 14
      "Alias does not exist",         // 15
      "No exported variable",         // 16
      "Illegal characters in alias",  // 17
      "Alias already in use",         // 18
      "",                             // 19
      "Create error",                 // 20
      "Open error",                   // 21
      "Close error",                  // 22
      "Read error",                   // 23
      "Write error",                  // 24
      "Print error",                  // 25
      "",                             // 26
      "",                             // 27
      "",                             // 28
      "",                             // 29
      "Operation not supported",      // 30
      "Limit exceeded",               // 31
      "Corruption detected",          // 32
      "Data type error",              // 33
      "Data width error",             // 34
      "Workarea not in use",          // 35
      "Workarea not indexed",         // 36
      "Exclusive required",           // 37
      "Lock required",                // 38
      "Write not allowed",            // 39
      "Append lock failed",           // 40
      "Lock Failure",                 // 41
  };
  // Tested before the access, because operator[] of std::array checks nothing. 41 gives "Lock
  // Failure", while -1 and 42 give an empty text.
  if (genCode < 0 || genCode >= static_cast<int>(kDescriptions.size())) return {};
  return kDescriptions[genCode];
}

}  // namespace rt
