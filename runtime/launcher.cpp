/*
 * Takes a failed operation's error to the installed handler and turns the answer into a checked
 * recovery. raise completes the record, limits nested handler calls, calls the handler and
 * compares its answer with the record's Can flags. A forbidden answer, too deep a nesting or a
 * failed allocation ends in internalError, which leaves the process at once. The handler, the box
 * and the call count are shared by the whole process.
 */
#include "runtime/launcher.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "runtime/program_end.h"
#include "runtime/trace.h"

namespace rt {

namespace {

constexpr int kMaxActiveHandlers = 8;

// Built on first use, so a handler can be installed even during static initialization.
ErrorHandler& handler() {
  static ErrorHandler installed;
  return installed;
}

std::function<void(const std::string&, const std::string&)>& internalBox() {
  static std::function<void(const std::string&, const std::string&)> box;
  return box;
}

int gActiveHandlers = 0;

// Counts an active handler call for as long as it runs, however it leaves.
class ActiveCall {
 public:
  ActiveCall() { ++gActiveHandlers; }
  ~ActiveCall() { --gActiveHandlers; }
  ActiveCall(const ActiveCall&) = delete;
  ActiveCall& operator=(const ActiveCall&) = delete;
};

// Fills what the raiser left to the launcher: the place and the trace, and
// the general code's description when the raiser gave none.
void complete(ErrorRecord& error) {
  if (error.trace.empty()) error.trace = currentTrace();
  // A raiser that names the procedure keeps its own line and module too; otherwise all three come
  // from the innermost frame.
  if (error.ProcName.empty() && !error.trace.empty()) {
    error.ProcName = error.trace.front().procName;
    error.ProcLine = error.trace.front().procLine;
    error.ModuleName = error.trace.front().moduleName;
  }
  if (error.Description.empty()) error.Description = genCodeDescription(error.GenCode);
}

[[noreturn]] void recoveryFailure() {
  internalError(9001, "Error recovery failure", false);
}

}  // namespace

ErrorHandler setErrorHandler(ErrorHandler next) {
  // The old handler has to be moved out before the new one overwrites it.
  ErrorHandler previous = std::move(handler());
  handler() = std::move(next);
  return previous;
}

Answer raise(ErrorRecord error) {
  complete(error);
  if (gActiveHandlers >= kMaxActiveHandlers)
    internalError(9003, "Too many recursive error handler calls", false);

  // This answer stands when no handler is installed, and it still needs CanDefault: without that
  // flag the error ends as 9001.
  Value result(false);
  if (handler()) {
    ActiveCall active;
    // The handler gets this copy by reference, so flags it changes count in the checks below.
    result = handler()(error);
  }
  // After "Quit" the failed operation must not resume.
  if (quitRequested()) programEnd(requestedExitCode());

  if (result.isLogical()) {
    if (result.logical()) {
      if (!error.CanRetry) recoveryFailure();
      return Answer{Recovery::Retry, {}};
    }
    if (!error.CanDefault) recoveryFailure();
    return Answer{Recovery::Default, {}};
  }
  // Every answer that is not logical comes here, nil and 0 included.
  if (!error.CanSubstitute) recoveryFailure();
  return Answer{Recovery::Substitute, result};
}

void internalError(int code, const std::string& message, bool ownText) {
  if (ownText) {
    if (std::FILE* log = std::fopen("error.log", "wb")) {
      std::fwrite(message.data(), 1, message.size(), log);
      std::fclose(log);
    }
  }
  const std::string caption = "Unrecoverable error " + std::to_string(code) + ": ";
  std::cerr << caption << message << std::endl;
  if (internalBox()) internalBox()(caption, message);
  // _Exit does not flush the streams, so buffered output must be written out first.
  std::cout.flush();
  std::fflush(nullptr);
  std::_Exit(1);
}

void installMemoryGuard() {
  // operator new calls its handler again after each return; internalError never returns, so the
  // first failure is final.
  std::set_new_handler([] { internalError(9006, "Memory exhausted: an allocation failed", true); });
}

void setInternalErrorBox(
    std::function<void(const std::string& caption, const std::string& text)> box) {
  internalBox() = std::move(box);
}

}  // namespace rt
