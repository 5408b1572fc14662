#include "kit/msgrun.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "kit/autopilot.h"
#include "kit/cp1252.h"
#include "kit/kiterror.h"

namespace kit {

namespace {
constexpr double kRowPixels = 15.1;
constexpr double kColumnPixels = 7.9;
constexpr int kRows = 4;
constexpr int kExtraColumns = 4;
}  // namespace

QSize TMsgRun::boxSize(const std::string& text, const std::string& title) {
  const int columns = static_cast<int>(std::max(text.size(), title.size())) + kExtraColumns;
  return QSize(static_cast<int>(columns * kColumnPixels), static_cast<int>(kRows * kRowPixels));
}

TMsgRun::TMsgRun(const std::string& text, const std::string& title, std::function<void()> action)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      text_(fromAnsi(text).trimmed()),
      action_(std::move(action)) {
  setWindowTitle(fromAnsi(title));
  setModal(true);
  setFixedSize(boxSize(text, title));
}

void TMsgRun::showEvent(QShowEvent* event) {
  // Centred with its frame, known once the window exists.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect box = frameGeometry();
    box.moveCenter(screen->geometry().center());
    move(box.topLeft());
  }
  QDialog::showEvent(event);
}

void TMsgRun::paintEvent(QPaintEvent*) {
  {
    QPainter p(this);
    const int line = fontMetrics().height();
    p.drawText(QRect(0, line, width(), line), Qt::AlignHCenter | Qt::AlignVCenter, text_);
  }
  ++textPaints_;
  if (!started_) {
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
  autopilot::waitBoxShown(&box);
  box.exec();
}

}  // namespace kit
