#pragma once
// The kit's run-time errors for a window, control or dialog that cannot be
// made: subsystem "Lienzo", the component named in Operation.

#include <functional>
#include <string>

namespace kit {

struct CreateFailure {
  std::string description;  // "Cannot create window or control", ...
  std::string component;    // the component or template that failed
  bool canRetry = false;
  bool canDefault = false;
};

// Raises the error through the runtime's launcher. Returns true when the
// handler asked to retry, false when it let the creation fail.
bool raiseCreateError(const CreateFailure& failure);

// Calls create() until it reports success or the error handler stops asking
// for a retry ("Cannot create window or control", Retry and Default allowed);
// returns whether the component exists.
bool createOrRaise(const std::string& component, const std::function<bool()>& create);

}  // namespace kit
