#include "kit/keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include "kit/xkblocks.h"

namespace kit {

// Counts each press of a lock key once: an application filter sees one key
// event again for every object it is delivered or propagated to, so the event
// counted last is remembered, with its key, until that key is released or the
// loop turns. Several key events handled in one turn may share one address, so
// the address alone does not tell a new press from the one being propagated.
class KeyFilter : public QObject {
 public:
  explicit KeyFilter(KeyboardState& state) : state_(state) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (event->type() == QEvent::KeyRelease) {
        if (key->key() == countedKey_) counted_ = nullptr;
      } else if (!key->isAutoRepeat() && !(event == counted_ && key->key() == countedKey_)) {
        if (key->key() == Qt::Key_CapsLock) toggle(state_.caps_, key);
        if (key->key() == Qt::Key_NumLock) toggle(state_.num_, key);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void toggle(bool& flag, QKeyEvent* event) {
    flag = !flag;
    counted_ = event;
    countedKey_ = event->key();
    QTimer::singleShot(0, this, [this] { counted_ = nullptr; });
  }

  KeyboardState& state_;
  const QEvent* counted_ = nullptr;
  int countedKey_ = 0;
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
