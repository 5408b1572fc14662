#pragma once
// The error launcher: a failing operation raises its error record here and
// gets back what the installed handler answered, already checked against what
// the error allows.

#include <functional>
#include <string>

#include "runtime/error.h"

namespace rt {

// The handler returns true (retry), false (default) or another value
// (substitute).
using ErrorHandler = std::function<Value(ErrorRecord&)>;

// Installs the handler and returns the previous one.
ErrorHandler setErrorHandler(ErrorHandler handler);

enum class Recovery { Retry, Default, Substitute };

struct Answer {
  Recovery how = Recovery::Default;
  Value value;  // the substitute value when how == Substitute
};

// Raises the error: completes its place and description, calls the handler
// and returns its answer. An answer the error does not allow is internal
// error 9001; an error raised while 8 handler calls are active is internal
// error 9003. With no handler installed the answer is false (default). When the handler has
// requested the program's end (the "Quit" road), the program end runs here and this never returns.
Answer raise(ErrorRecord error);

// Internal errors: the process cannot go on. Writes "Unrecoverable error N: "
// and the message to standard error, shows the internal-error box, and exits
// with code 1 without running the program end. When ownText is true the
// message is the error's own text and "error.log" is replaced by it.
[[noreturn]] void internalError(int code, const std::string& message, bool ownText);

// Makes a failed memory allocation internal error 9006 with its own message,
// instead of an abnormal end.
void installMemoryGuard();

// The box internal errors show (a stop box with no owner); installed by the
// GUI kit. Without one, only standard error tells.
void setInternalErrorBox(
    std::function<void(const std::string& caption, const std::string& text)> box);

}  // namespace rt
