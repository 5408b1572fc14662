/*
 * Checks chosen fields of an error record and reports the mismatches together. hasFields passes
 * each optional expectation with the record's value to compare, which appends a line to one shared
 * stream only on a mismatch, so an empty stream at the end means success. aliasError separately
 * fills in a record made by rt::ERRORNEW; fields it does not set keep the values they have there.
 */
#include "tests/support/error_fields.h"

#include <sstream>

namespace testerr {

namespace {

// Both arguments deduce T, so a record field must have exactly the type inside its optional. An
// expectation of false or 0 is still compared; only an unset one is skipped.
template <typename T>
void compare(std::ostringstream& out, const char* name, const std::optional<T>& expected,
             const T& actual) {
  if (expected && *expected != actual)
    out << "\n  " << name << ": " << ::testing::PrintToString(actual) << ", expected "
        << ::testing::PrintToString(*expected);
}

}  // namespace

::testing::AssertionResult hasFields(const char* recordText, const char*, const rt::ErrorRecord& e,
                                     const ErrorFields& x) {
  std::ostringstream out;
  compare(out, "Severity", x.severity, e.Severity);
  compare(out, "SubSystem", x.subSystem, e.SubSystem);
  compare(out, "GenCode", x.genCode, e.GenCode);
  compare(out, "SubCode", x.subCode, e.SubCode);
  compare(out, "Description", x.description, e.Description);
  compare(out, "Operation", x.operation, e.Operation);
  compare(out, "FileName", x.fileName, e.FileName);
  compare(out, "OsCode", x.osCode, e.OsCode);
  compare(out, "CanRetry", x.canRetry, e.CanRetry);
  compare(out, "CanDefault", x.canDefault, e.CanDefault);
  compare(out, "CanSubstitute", x.canSubstitute, e.CanSubstitute);
  // Only whether Args is nil is compared, not its contents: noArgs = false demands a value that is
  // not nil.
  compare(out, "no Args", x.noArgs, e.Args.isNil());
  compare(out, "ProcName", x.procName, e.ProcName);
  if (out.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "error record " << recordText << " differs:" << out.str();
}

rt::ErrorRecord aliasError(const std::string& alias) {
  rt::ErrorRecord e = rt::ERRORNEW();
  e.SubSystem = "BASE";
  e.GenCode = rt::EG_NOALIAS;
  e.SubCode = 1002;
  e.Description = "Alias does not exist";
  e.Operation = alias;
  e.CanRetry = true;
  return e;
}

}  // namespace testerr
