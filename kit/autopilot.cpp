/*
 * Lets an environment variable drive the windows: each hook logs the window's caption, and those
 * for message boxes and the frame also queue a delayed action, so they return before anything is
 * clicked.
 */
#include "kit/autopilot.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "kit/mdiframe.h"

namespace kit::autopilot {

namespace {

const char* setting() {
  return std::getenv("AIS_TEST_AUTOPILOT");
}

void note(const char* what, const QString& caption) {
  std::fprintf(stderr, "autopilot: %s %s\n", what, caption.toUtf8().constData());
  std::fflush(stderr);
}

// Depth first, and the first exact match wins; an item is tested before its own submenu.
QAction* findItem(const QList<QAction*>& actions, const QString& text) {
  for (QAction* a : actions) {
    if (a->text() == text) return a;
    if (QMenu* sub = a->menu()) {
      if (QAction* found = findItem(sub->actions(), text)) return found;
    }
  }
  return nullptr;
}

}  // namespace

bool enabled() {
  return setting() != nullptr;
}

void boxShown(QMessageBox* box) {
  if (!enabled()) return;
  note("box", box->windowTitle());
  // With the box as context, the timer's call is dropped if the box is destroyed within the 50 ms.
  QTimer::singleShot(50, box, [box] {
    if (QAbstractButton* b = box->defaultButton()) b->click();
  });
}

void waitBoxShown(QDialog* box) {
  if (enabled()) note("waitbox", box->windowTitle());
}

void frameShown(TMdiFrame* frame) {
  if (!enabled()) return;
  note("frame", frame->windowTitle());
  const QString item = QString::fromLocal8Bit(setting());
  // Captures item by value, since the local is gone when the timer fires.
  QTimer::singleShot(50, frame, [frame, item] {
    if (QAction* a = findItem(frame->menuBar()->actions(), item)) a->trigger();
  });
}

}  // namespace kit::autopilot
