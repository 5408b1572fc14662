#pragma once
// Waiting for a modal widget of a given kind, for tests whose modal boxes and
// windows come one after the other (the progress box, then the preview or a
// stop box).

#include <QApplication>
#include <QTimer>
#include <functional>

namespace kittest {

// Runs f on the first active modal widget that is a T, polling the loop that
// the modal widgets run.
template <class T>
void whenModalIs(std::function<void(T*)> f) {
  auto* timer = new QTimer(qApp);  // one that never fires goes with the application
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, f] {
    if (T* modal = dynamic_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      f(modal);
    }
  });
  timer->start();
}

}  // namespace kittest
