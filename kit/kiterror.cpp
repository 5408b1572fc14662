/*
 * Turns a failed window or control creation into an error record raised through the runtime, and
 * repeats the creation while the handler answers Retry.
 */
#include "kit/kiterror.h"

#include "runtime/launcher.h"

namespace kit {

bool raiseCreateError(const CreateFailure& failure) {
  rt::ErrorRecord e = rt::ERRORNEW();
  e.GenCode = rt::EG_CREATE;
  e.SubSystem = "Lienzo";
  e.SubCode = 1;
  e.Severity = 2;
  e.Description = failure.description;
  e.Operation = failure.component;
  e.CanRetry = failure.canRetry;
  e.CanDefault = failure.canDefault;
  return rt::raise(std::move(e)).how == rt::Recovery::Retry;
}

bool createOrRaise(const std::string& component, const std::function<bool()>& create) {
  const CreateFailure failure{"Cannot create window or control", component, true, true};
  // The first attempt raises nothing; the same failure record serves for each later round.
  while (!create()) {
    if (!raiseCreateError(failure)) return false;
  }
  return true;
}

}  // namespace kit
