#pragma once
// The program end: the one closing sequence every road out of the program
// takes (every work area closed, the database client shut down, exit with the
// road's code). The layers above plug their closing steps in as hooks.

#include <functional>

namespace rt {

// Adds a closing step. Steps run in the order they were added; the
// table-cursor layer adds "close every work area" before the client's
// "shut down".
void addProgramEndHook(std::function<void()> hook);

// Runs the closing steps once and exits the process with the code.
[[noreturn]] void programEnd(int exitCode);

// Requests the program's end with the code (the "Quit" road and __QUIT): the
// launcher, or the caller, runs programEnd once control returns to it.
void requestQuit(int exitCode);
bool quitRequested();
int requestedExitCode();

}  // namespace rt
