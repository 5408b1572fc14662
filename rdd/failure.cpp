/*
 * Builds the error records that the table layer raises; nothing is raised here. Each function
 * starts from record(), then adds the operation or table concerned and the answers the user may be
 * offered. Some also write the client's own reason to standard error, since the record carries
 * only its code.
 */
#include "rdd/failure.h"

#include <iostream>

#include "client/status.h"

namespace rdd::failure {

namespace {
// Starts from ERRORNEW, so fields not set here or by the caller, CanRetry and CanDefault among
// them, keep its defaults.
rt::ErrorRecord record(const char* subsystem, int genCode, int subCode, const char* description) {
  rt::ErrorRecord e = rt::ERRORNEW();
  e.SubSystem = subsystem;
  e.GenCode = genCode;
  e.SubCode = subCode;
  e.Description = description;
  return e;
}
}  // namespace

rt::ErrorRecord noAlias(const std::string& alias) {
  rt::ErrorRecord e = record(kBase, rt::EG_NOALIAS, 1002, "Alias does not exist");
  e.Operation = alias;
  e.CanRetry = true;
  return e;
}

// clientCode is 0 when the open was refused before the client was asked, as DBUSEAREA does for an
// unknown driver or an alias in use.
rt::ErrorRecord openError(const std::string& table, int clientCode, const std::string& reason) {
  rt::ErrorRecord e = record(kTables, rt::EG_OPEN, clientCode, "Open error");
  e.FileName = table;
  // The record carries only what the box and the log show; the client's
  // reason is for whoever reads standard error.
  if (!reason.empty()) std::cerr << "open of " << table << " refused: " << reason << "\n";
  return e;
}

rt::ErrorRecord noWorkArea(const std::string& command) {
  rt::ErrorRecord e = record(kCommands, rt::EG_NOTABLE, 2001, "Workarea not in use");
  e.Operation = command;
  e.CanDefault = true;
  return e;
}

rt::ErrorRecord noVariable(const std::string& field) {
  rt::ErrorRecord e = record(kBase, rt::EG_NOVAR, 1003, "Variable does not exist");
  e.Operation = field;
  e.CanRetry = true;
  return e;
}

// The kind picks the general code and the description, while the client's code is kept as SubCode
// in every case. A new WriteRefusal needs its own case, or the record goes out without subsystem,
// codes or description.
rt::ErrorRecord writeError(WriteRefusal kind, int clientCode, const std::string& field,
                           const std::string& table) {
  rt::ErrorRecord e;
  switch (kind) {
    case WriteRefusal::LockRequired:
      e = record(kTables, rt::EG_UNLOCKED, clientCode, "Lock required");
      break;
    case WriteRefusal::NotAllowed:
      e = record(kTables, rt::EG_READONLY, clientCode, "Write not allowed");
      break;
    case WriteRefusal::DataWidth:
      e = record(kTables, rt::EG_DATAWIDTH, clientCode, "Data width error");
      break;
    case WriteRefusal::Other:
      e = record(kTables, rt::EG_WRITE, clientCode, "Write error");
      break;
  }
  e.Operation = field;
  e.FileName = table;
  std::cerr << "write of " << field << " in " << table
            << " refused: " << client::codeText(clientCode) << "\n";
  return e;
}

// Shares EG_READ with readError, so the general code alone does not tell them apart. This one
// offers a retry but no default.
rt::ErrorRecord connectionLost(int clientCode, const std::string& operation,
                               const std::string& table) {
  rt::ErrorRecord e = record(kTables, rt::EG_READ, clientCode, "Connection to the server lost");
  e.Operation = operation;
  e.FileName = table;
  e.CanRetry = true;
  return e;
}

// Offers a default but does not set CanRetry, unlike readError, which sets both.
rt::ErrorRecord badText(int clientCode, const std::string& operation, const std::string& table) {
  rt::ErrorRecord e = record(kTables, rt::EG_DATATYPE, clientCode, "Text outside Windows-1252");
  e.Operation = operation;
  e.FileName = table;
  e.CanDefault = true;
  return e;
}

rt::ErrorRecord readError(int clientCode, const std::string& operation, const std::string& table) {
  rt::ErrorRecord e = record(kTables, rt::EG_READ, clientCode, "Read error");
  e.Operation = operation;
  e.FileName = table;
  e.CanRetry = true;
  e.CanDefault = true;
  std::cerr << operation << " on " << table << " refused: " << client::codeText(clientCode) << "\n";
  return e;
}

}  // namespace rdd::failure
