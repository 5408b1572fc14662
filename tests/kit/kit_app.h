#pragma once
// One QApplication for a kit test program, made before the first test runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs the event loop until cond holds and fails the test when it does not
// within ms. QtTest's QTRY_ macros record a timeout in QtTest's own result,
// which a GoogleTest program never reads, so they cannot fail a test here.
#define KIT_EXPECT_EVENTUALLY(cond, ms) \
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(cond); }, ms)) << "never became true: " #cond

namespace kittest {

class AppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "kit_test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }

 private:
  QApplication* app_ = nullptr;
};

inline ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// Runs f on the modal widget as soon as one is active (polling the loop that
// the modal widget itself runs).
inline void whenModal(std::function<void(QWidget*)> f) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, f] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      (void)QTest::qWaitForWindowActive(modal);  // a box just shown may not be active yet
      f(modal);
    }
  });
  timer->start();
}

}  // namespace kittest
