#pragma once
// Drives the error boxes that the code under test opens: each box that comes
// up takes the next scripted step, which reads the box and answers it with
// real key or mouse events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace boxtest {

inline QApplication& app() {
  static int argc = 1;
  static char arg0[] = "errorbox_test";
  static char* argv[] = {arg0, nullptr};
  // Never destroyed: tearing Qt down among other static objects at exit is
  // not ordered.
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// What a box showed.
struct Shown {
  std::string text;  // its lines joined by "\n"
  std::vector<std::string> choices;
  int preselected = -1;
};

inline std::vector<QPushButton*> buttons(QDialog* box) {
  const auto found = box->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
  return {found.begin(), found.end()};
}

inline Shown read(QDialog* box) {
  Shown s;
  if (auto* label = box->findChild<QLabel*>("errorBoxText")) s.text = label->text().toStdString();
  const auto all = buttons(box);
  for (size_t i = 0; i < all.size(); ++i) {
    s.choices.push_back(all[i]->text().toStdString());
    if (all[i]->isDefault()) s.preselected = static_cast<int>(i);
  }
  return s;
}

// A key press and release, delivered where the keyboard focus is.
inline void key(QDialog* box, int k, Qt::KeyboardModifiers mods = Qt::NoModifier,
                const QString& text = QString()) {
  QWidget* target = QApplication::focusWidget();
  if (!target || target->window() != box) target = box;
  QKeyEvent press(QEvent::KeyPress, k, mods, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, k, mods, text);
  if (box->isVisible()) QApplication::sendEvent(target, &release);
}

inline void click(QPushButton* button) {
  const QPointF at(button->width() / 2.0, button->height() / 2.0);
  const QPointF global = button->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(button, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(button, &release);
}

class Driver {
 public:
  using Step = std::function<void(QDialog*)>;

  explicit Driver(std::deque<Step> steps) : steps_(std::move(steps)) {
    app();
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }

  size_t stepsLeft() const { return steps_.size(); }

 private:
  void poll() {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box || box == last_ || !box->isVisible()) return;
    last_ = box;
    if (steps_.empty()) {
      // A box the script did not expect: fail, and leave it by its last
      // choice rather than hang the test.
      ADD_FAILURE() << "unexpected error box: " << read(box).text;
      if (!buttons(box).empty()) buttons(box).back()->click();
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(box);
  }

  std::deque<Step> steps_;
  QTimer timer_;
  QPointer<QDialog> last_;
};

}  // namespace boxtest
