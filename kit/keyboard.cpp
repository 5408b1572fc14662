#include "kit/keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include "kit/xkblocks.h"

namespace kit {

// Counts each press of a lock key once: an application filter sees one key
// event again for every object it is delivered or propagated to, so the event
// counted last is remembered until the loop turns.
class KeyFilter : public QObject {
 public:
  explicit KeyFilter(KeyboardState& state) : state_(state) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && event != counted_) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat()) {
        if (key->key() == Qt::Key_CapsLock) toggle(state_.caps_, event);
        if (key->key() == Qt::Key_NumLock) toggle(state_.num_, event);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void toggle(bool& flag, QEvent* event) {
    flag = !flag;
    counted_ = event;
    QTimer::singleShot(0, this, [this] { counted_ = nullptr; });
  }

  KeyboardState& state_;
  const QEvent* counted_ = nullptr;
};

KeyboardState::KeyboardState() {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    auto* filter = new KeyFilter(*this);
    filter->setParent(app);
    app->installEventFilter(filter);
  }
}

KeyboardState& KeyboardState::instance() {
  static KeyboardState state;
  return state;
}

bool KeyboardState::numLock() const {
  if (xkb::available()) return xkb::lockOn(xkb::Lock::Num);
  return num_;
}

bool KeyboardState::capsLock() const {
  if (xkb::available()) return xkb::lockOn(xkb::Lock::Caps);
  return caps_;
}

void KeyboardState::setNumLock(bool on) {
  if (xkb::available()) return xkb::setLock(xkb::Lock::Num, on);
  num_ = on;
}

void KeyboardState::setCapsLock(bool on) {
  if (xkb::available()) return xkb::setLock(xkb::Lock::Caps, on);
  caps_ = on;
}

}  // namespace kit
