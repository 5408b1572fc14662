#include "kit/kiterror.h"

#include "runtime/launcher.h"

namespace kit {

bool raiseCreateError(const std::string& component) {
  rt::ErrorRecord e = rt::ERRORNEW();
  e.GenCode = rt::EG_CREATE;
  e.SubSystem = "Lienzo";
  e.SubCode = 1;
  e.Severity = 2;
  e.Description = "Cannot create window or control";
  e.Operation = component;
  e.CanRetry = true;
  e.CanDefault = true;
  return rt::raise(std::move(e)).how == rt::Recovery::Retry;
}

bool createOrRaise(const std::string& component, const std::function<bool()>& create) {
  while (!create()) {
    if (!raiseCreateError(component)) return false;
  }
  return true;
}

}  // namespace kit
