/*
 * Installs the error handler before MAIN runs, then ends with the requested exit code or 0.
 */
#include "app/app.h"
#include "kit/application.h"
#include "runtime/program_end.h"

int main() {
  kit::Application application("aisdemo");
  ERRORSYS();
  MAIN();
  rt::programEnd(rt::quitRequested() ? rt::requestedExitCode() : 0);
}
