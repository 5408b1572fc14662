#include "runtime/program_end.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace rt {

namespace {

std::vector<std::function<void()>>& hooks() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

bool gQuitRequested = false;
int gExitCode = 0;
bool gEnding = false;

}  // namespace

void addProgramEndHook(std::function<void()> hook) {
  hooks().push_back(std::move(hook));
}

void programEnd(int exitCode) {
  // A closing step that fails into the error handler may lead back here; the
  // steps run only once and the first road's code stands.
  if (!gEnding) {
    gEnding = true;
    gExitCode = exitCode;
    for (auto& step : hooks()) step();
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // No static destructors: the GUI's objects are not torn down at exit.
  std::_Exit(gExitCode);
}

void requestQuit(int exitCode) {
  gQuitRequested = true;
  if (!gEnding) gExitCode = exitCode;
}

bool quitRequested() {
  return gQuitRequested;
}

int requestedExitCode() {
  return gExitCode;
}

}  // namespace rt
