/*
 * Picks the active modal widget ahead of the active window, and centres a window, its frame
 * included, on the primary screen's full geometry.
 */
#include "kit/modal.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace kit {

QWidget* modalOwner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

void centreOnScreen(QWidget* window) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect box(QPoint(), window->frameGeometry().size());
  box.moveCenter(screen->geometry().center());
  window->move(box.topLeft());
}

}  // namespace kit
