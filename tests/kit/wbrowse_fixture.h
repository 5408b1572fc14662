/*
 * Builds a shown and painted browse over a fake source and drives it by sending events straight to
 * the widget. The browse owns the source; the fixture keeps a plain pointer to read the position
 * and clear the counters. Keys, clicks and wheel turns end in a repaint, so a test finds the
 * screen up to date, while a bare mouse call leaves the repaint out, as a drag needs.
 */
#pragma once
// A record browse of ten data rows over the in-memory source, and the real
// key and mouse events the tests drive it with.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "kit/font.h"
#include "kit/wbrowse.h"
#include "wbrowse_fake.h"

namespace fake {

struct Browse {
  static constexpr int kRows = 10;

  explicit Browse(long count, int width = 400) {
    app();
    auto owned = std::make_unique<Source>(count);
    src = owned.get();
    browse = std::make_unique<kit::TWBrowse>(
        0, 0, 100, 100,
        [s = src] { return std::vector<rt::Value>{s->eof() ? std::string(4, ' ') : s->current()}; },
        std::vector<std::string>{"Cuenta", "Descripcion"}, nullptr, &font, std::move(owned));
    browse->setChange([this] { ++changes; });
    // Room for the header, ten data rows and the horizontal scroll bar: with rows 20 pixels high,
    // 220 plus the bar.
    browse->resize(width, browse->rowHeight() * (kRows + 1) +
                              browse->horizontalScrollBar()->sizeHint().height());
    browse->show();
    while (!browse->windowHandle() || !browse->windowHandle()->isExposed())
      QApplication::processEvents();
    browse->repaint();
    // Showing and painting may move the source, so the counters are cleared only afterwards.
    src->steps = src->jumps = 0;
  }

  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) {
      QKeyEvent press(QEvent::KeyPress, k, mods);
      QApplication::sendEvent(browse.get(), &press);
      browse->repaint();
    }
  }
  // The centre of data row `row` (from 1), or of the header for row 0.
  QPoint rowPoint(int row, int x = 10) const {
    // Row 0 being the header, 20-pixel rows put the centre of data row 3 at y = 70.
    return QPoint(x, row * browse->rowHeight() + browse->rowHeight() / 2);
  }
  void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(at), browse->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(browse.get(), &e);
  }
  void click(QPoint at) {
    mouse(QEvent::MouseButtonPress, at);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    browse->repaint();
  }
  void doubleClick(QPoint at) {
    // Qt delivers a full click before the double-click event, so the row is already current when
    // that event arrives.
    click(at);
    mouse(QEvent::MouseButtonDblClick, at);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    browse->repaint();
  }
  void wheel(int notches) {
    // Qt counts 120 units to a wheel notch; negative notches turn toward later records.
    QWheelEvent e(QPointF(20, 40), browse->mapToGlobal(QPointF(20, 40)), QPoint(),
                  QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(browse.get(), &e);
    browse->repaint();
  }
  long recno() { return src->recno(); }
  std::vector<long> screen() { return browse->screenRecords(); }

  kit::TFont font{"TAHOMA", -12};
  Source* src = nullptr;
  std::unique_ptr<kit::TWBrowse> browse;
  int changes = 0;
};

// The records first..last.
inline std::vector<long> span(long first, long last) {
  std::vector<long> v;
  for (long r = first; r <= last; ++r) v.push_back(r);
  return v;
}

}  // namespace fake
