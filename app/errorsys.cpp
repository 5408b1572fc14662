/*
 * Installs and carries out the default handling of run-time errors. DEFERROR settles zero divisors
 * and two network failures without asking, then offers the choices the record allows for the rest
 * and turns the answer into its return value.
 */
#include "app/errorsys.h"

#include "app/app.h"
#include "kit/errorbox.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"
#include "runtime/program_end.h"

namespace {

// The operating system's code for a file in use by another process.
constexpr int kSharingViolation = 32;

}  // namespace

void ERRORSYS() {
  rt::setErrorHandler(DEFERROR);
  rt::setInternalErrorBox(kit::InternalErrorBox);
  rt::installMemoryGuard();
}

rt::Value DEFERROR(rt::ErrorRecord& e) {
  if (e.GenCode == rt::EG_ZERODIV) return rt::Value(0);
  if ((e.GenCode == rt::EG_OPEN && e.OsCode == kSharingViolation && e.CanDefault) ||
      (e.GenCode == rt::EG_APPENDLOCK && e.CanDefault)) {
    rdd::NETERR(true);
    return rt::Value(false);
  }

  std::string message = ERRORMESSAGE(e);
  if (e.Args.isArray()) message += " Arguments: (" + ARGUMENTS(e) + ")";
  std::vector<std::string> lines = {message};
  if (e.OsCode != 0) lines.push_back("(DOS Error " + std::to_string(e.OsCode) + ")");

  std::vector<std::string> choices = {"Quit"};
  if (e.CanRetry) choices.push_back("Retry");
  if (e.CanDefault) choices.push_back("Default");

  // A negative answer is no choice, so the box is shown again.
  int chosen = -1;
  while (chosen < 0) chosen = kit::ErrorBox(lines, choices);

  // The answer is compared by text because positions shift: without "Retry", "Default" is index 1
  // instead of 2.
  if (choices[chosen] == "Retry") return rt::Value(true);
  if (choices[chosen] == "Default") return rt::Value(false);
  LOGERROR(e);
  rt::requestQuit(1);
  return rt::Value(false);
}
