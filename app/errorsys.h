#pragma once
// The default error handler, the texts it shows and the log it leaves.
// ERRORSYS (declared with the program's functions) installs DEFERROR.

#include <string>

#include "runtime/error.h"
#include "runtime/value.h"

// Handles a run-time error: a zero divisor yields 0; an open refused for a
// sharing violation (OS code 32) and a failed append lock, where a default is
// allowed, only set the network-error flag and fail. Every other error shows
// the error box until a choice is taken: "Retry" answers true, "Default"
// false, "Quit" writes the log, requests the program's end with code 1 and
// answers false.
rt::Value DEFERROR(rt::ErrorRecord& e);

// "Error " or "Warning " (by severity), subsystem, "/" subcode, two blanks and
// the description, then ": " and the file or else the operation.
std::string ERRORMESSAGE(const rt::ErrorRecord& e);

// " [ i] = Type: X Val: value" for each argument; empty when Args is no list.
// The text goes to the error box and the log: raisers never put a password or
// another secret into Args.
std::string ARGUMENTS(const rt::ErrorRecord& e);

// Writes "error.log" anew in the current directory; when it cannot be
// created nothing is written.
void LOGERROR(const rt::ErrorRecord& e);

// A value as the log shows it: text unchanged, a number's digits without
// blanks, a date as mm/dd/yy, a logical as "On"/"Off" (onOff) or
// "True"/"False", anything else empty.
std::string STRVALUE(const rt::Value& v, bool onOff = false);
