/*
 * Owns Qt's application object, whose argument list points into this object's own members.
 */
#include "kit/application.h"

#include <QApplication>

namespace kit {

Application::Application(const std::string& name) : name_(name), argv_{name_.data(), nullptr} {
  app_ = std::make_unique<QApplication>(argc_, argv_);
  QApplication::setQuitOnLastWindowClosed(false);
}

// Defined here because destroying app_ needs the complete QApplication type.
Application::~Application() = default;

}  // namespace kit
