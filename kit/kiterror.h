#pragma once
// The kit's run-time error for a window or control that the window system
// would not create.

#include <functional>
#include <string>

namespace kit {

// Raises "Cannot create window or control" (subsystem "Lienzo") through the
// runtime's launcher, naming the component in Operation. Returns true when the
// handler asked to retry, false when it let the creation fail.
bool raiseCreateError(const std::string& component);

// Calls create() until it reports success or the error handler stops asking
// for a retry; returns whether the component exists.
bool createOrRaise(const std::string& component, const std::function<bool()>& create);

}  // namespace kit
