#include <QApplication>

#include "app/app.h"
#include "runtime/program_end.h"

int main(int, char**) {
  // Command-line arguments change nothing: Qt gets a fixed argument list.
  static int argc = 1;
  static char name[] = "aisdemo";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  // The frame's activation runs the message loop until the frame has closed;
  // closing a message box before it must not end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  ERRORSYS();
  MAIN();
  rt::programEnd(rt::quitRequested() ? rt::requestedExitCode() : 0);
}
