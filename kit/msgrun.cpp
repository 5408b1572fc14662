#include "kit/msgrun.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "kit/cp1252.h"
#include "kit/dialogunits.h"
#include "kit/kiterror.h"
#include "kit/modal.h"

namespace kit {

namespace {
const DialogUnits kCell(7.9, 15.1);
constexpr int kRows = 4;
constexpr int kExtraColumns = 4;
}  // namespace

QSize TMsgRun::boxSize(const std::string& text, const std::string& title) {
  const int columns = static_cast<int>(std::max(text.size(), title.size())) + kExtraColumns;
  return kCell.cells(columns, kRows);
}

TMsgRun::TMsgRun(const std::string& text, const std::string& title, std::function<void()> action)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      text_(fromAnsi(text).trimmed()),
      action_(std::move(action)),
      outer_(boxSize(text, title)) {
  setWindowTitle(fromAnsi(title));
  setModal(true);
  setFixedSize(outer_);
}

void TMsgRun::showEvent(QShowEvent* event) {
  centreOnScreen(this);
  QDialog::showEvent(event);
}

bool TMsgRun::fitFrame() {
  // The box's size counts its frame. The frame that a window manager draws
  // is known once the box is on screen; the client area gives up what it
  // takes, once.
  if (fitted_ || !windowHandle()) return false;
  fitted_ = true;
  const QMargins frame = windowHandle()->frameMargins();
  const QSize client = outer_.shrunkBy(frame);
  if (client == size() || client.isEmpty()) return false;
  setFixedSize(client);
  centreOnScreen(this);
  update();
  return true;
}

void TMsgRun::paintEvent(QPaintEvent*) {
  {
    QPainter p(this);
    const int line = fontMetrics().height();
    p.drawText(QRect(0, line, width(), line), Qt::AlignHCenter | Qt::AlignVCenter, text_);
  }
  ++textPaints_;
  // Refitted, the box paints again at its final size before the action
  // holds the loop.
  if (!started_ && !fitFrame()) {
    started_ = true;
    QTimer::singleShot(0, this, &TMsgRun::runAction);
  }
}

void TMsgRun::runAction() {
  if (action_) action_();
  done_ = true;
  accept();
}

void TMsgRun::closeEvent(QCloseEvent* event) {
  if (!done_) event->ignore();
}

void TMsgRun::keyPressEvent(QKeyEvent* event) {
  event->accept();
}

void TMsgRun::reject() {
  if (done_) QDialog::reject();
}

void MSGRUN(const std::string& text, const std::string& title, std::function<void()> action) {
  auto run = std::make_shared<std::function<void()>>(std::move(action));
  TMsgRun box(text, title, [run] {
    if (*run) (*run)();
  });
  // Without its box the action still runs: the work goes on unannounced.
  if (!createOrRaise("MSGRUN", [&box] {
        box.winId();
        return box.windowHandle() != nullptr;
      })) {
    if (*run) (*run)();
    return;
  }
  box.exec();
}

}  // namespace kit
