#pragma once
// The program's GUI application: Qt's application object, made from a fixed
// argument list so that the command line changes nothing. It stays up when
// its last window closes: a message box closed before the frame opens must
// not end the program; the frame's activation runs the loop until it closes.

#include <memory>
#include <string>

class QApplication;

namespace kit {

class Application {
 public:
  // name is the program's name as Qt shows it (its first argument).
  explicit Application(const std::string& name);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

 private:
  // Qt keeps the argument list for the application's lifetime.
  int argc_ = 1;
  std::string name_;
  char* argv_[2];
  std::unique_ptr<QApplication> app_;
};

}  // namespace kit
