#pragma once
// Keys as a person presses them: each goes to the widget that has the focus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace kittest {

// The widget keys go to: a modal window just shown may not be active yet.
inline QWidget* focused() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!QApplication::focusWidget() && modal) (void)QTest::qWaitForWindowActive(modal);
  if (QWidget* w = QApplication::focusWidget()) return w;
  ADD_FAILURE() << "no widget has the focus";
  return modal;
}

inline void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) {
  for (int i = 0; i < times; ++i) QTest::keyClick(focused(), Qt::Key(key), mods);
}

// Types the text; characters beyond ASCII come as key events carrying the text.
inline void typeText(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClicks(focused(), QString(c));
      continue;
    }
    QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QWidget* w = focused();
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
  }
}

}  // namespace kittest
