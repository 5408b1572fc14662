#pragma once
// The error record every run-time error travels in, and the descriptions of
// the general codes.

#include <string>
#include <vector>

#include "runtime/value.h"

namespace rt {

// One function of the program's call chain, as the error log's trace lists it.
struct TraceFrame {
  std::string procName;
  int procLine = 0;
  std::string moduleName;
};

// General codes used by the layers.
enum GenCode : int {
  EG_ARG = 1,
  EG_ZERODIV = 5,
  EG_NOFUNC = 12,
  EG_NOMETHOD = 13,
  EG_NOVAR = 14,
  EG_NOALIAS = 15,
  EG_CREATE = 20,
  EG_OPEN = 21,
  EG_READ = 23,
  EG_WRITE = 24,
  EG_UNSUPPORTED = 30,
  EG_DATATYPE = 33,
  EG_DATAWIDTH = 34,
  EG_NOTABLE = 35,
  EG_NOORDER = 36,
  EG_UNLOCKED = 38,
  EG_READONLY = 39,
  EG_APPENDLOCK = 40,
  EG_LOCK = 41,
};

// A run-time error. The raiser fills what it knows; the launcher completes the
// place (ProcName, ProcLine, ModuleName, trace) and, when the raiser gave none,
// the description of the general code.
//
// Args holds the failed operation's arguments for the error box and the log:
// never put a password or another secret into it.
struct ErrorRecord {
  Value Args;  // nil, or an array
  bool CanDefault = false;
  bool CanRetry = false;
  bool CanSubstitute = false;
  std::string Description;
  std::string FileName;
  int GenCode = 0;
  std::string Operation;
  int OsCode = 0;
  int Severity = 2;
  int SubCode = 0;
  std::string SubSystem;
  std::string ProcName;
  int ProcLine = 0;
  std::string ModuleName;
  // The call chain when raised, innermost first, out to MAIN.
  std::vector<TraceFrame> trace;
};

// A new error record with every field at its initial value.
ErrorRecord ERRORNEW();

// The description of a general code; empty for the codes that have none.
std::string genCodeDescription(int genCode);

}  // namespace rt
