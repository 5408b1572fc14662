#pragma once
// The run-time errors of the table-cursor layer. Each builder fills the record
// exactly as the launcher and the error box expect it: subsystem, general
// code, subcode, operation or file, description and the choices allowed.
// retryWhileAsked() runs an operation again for as long as the handler
// answers "Retry", so "Retry" really repeats what failed.

#include <functional>
#include <string>

#include "runtime/error.h"
#include "runtime/launcher.h"

namespace rdd::failure {

// Subsystems: the table type for failures the database client reports, the
// command layer for a command without its work area, the base system for
// names that do not resolve.
inline constexpr const char* kTables = "ADSADT";
inline constexpr const char* kCommands = "DBCMD";
inline constexpr const char* kBase = "BASE";

// "Alias does not exist": BASE/1002, the alias as the operation; Retry only.
rt::ErrorRecord noAlias(const std::string& alias);
// "Open error": ADSADT, the client's code as subcode, the table as the file;
// neither Retry nor Default.
rt::ErrorRecord openError(const std::string& table, int clientCode, const std::string& reason);
// "Workarea not in use": DBCMD/2001, the command as the operation; Default only.
rt::ErrorRecord noWorkArea(const std::string& command);
// "Variable does not exist": BASE/1003, the field as the operation; Retry only.
rt::ErrorRecord noVariable(const std::string& field);

// How the database client refused a field write.
enum class WriteRefusal { LockRequired, NotAllowed, DataWidth, Other };
// "Lock required", "Write not allowed", "Data width error" or "Write error":
// ADSADT with the client's code, the field as the operation; neither Retry
// nor Default.
rt::ErrorRecord writeError(WriteRefusal kind, int clientCode, const std::string& field,
                           const std::string& table);
// The connection to the server is gone: ADSADT with the client's code and the
// operation; Retry (which reconnects) only.
rt::ErrorRecord connectionLost(int clientCode, const std::string& operation,
                               const std::string& table);
// A key or value with bytes that Windows-1252 does not define: ADSADT with the
// client's code and the command; Default only, which drops the operation.
rt::ErrorRecord badText(int clientCode, const std::string& operation, const std::string& table);

// A read that the server refused for another reason than a lost connection
// (the table held exclusively by another session, a right withdrawn, ...):
// "Read error", ADSADT with the client's code and the command; Retry repeats
// the read, Default leaves the position as it was.
rt::ErrorRecord readError(int clientCode, const std::string& operation, const std::string& table);

// Runs attempt until it reports success, raising the error that fail()
// describes after each failed try; stops when the answer is not "Retry".
// Returns whether the attempt succeeded in the end.
template <class Attempt, class Fail>
bool retryWhileAsked(Attempt&& attempt, Fail&& fail) {
  for (;;) {
    if (attempt()) return true;
    if (rt::raise(fail()).how != rt::Recovery::Retry) return false;
  }
}

}  // namespace rdd::failure
