#pragma once
// Keys as a person presses them: each goes to the widget that has the focus.

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace kittest {

inline void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) {
  for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
}

// Types the text; characters beyond ASCII come as key events carrying the text.
inline void typeText(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClicks(QApplication::focusWidget(), QString(c));
      continue;
    }
    QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(QApplication::focusWidget(), &down);
    QApplication::sendEvent(QApplication::focusWidget(), &up);
  }
}

}  // namespace kittest
