/*
 * The box is laid out from a template and runs a long job inside its own modal loop. run() enters
 * exec(), the first showEvent() queues build(), and build() calls the job and then accepts, which
 * ends exec(). The job occupies the event loop while it runs, so a click on the button sets stop_
 * only when the job lets pending events through.
 */
#include "kit/reportprogress.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "kit/cp1252.h"

namespace kit {

namespace {

// Dialog units to pixels through the dialog font's average character size.
QRect toPixels(const QRect& units, const QFontMetrics& fm) {
  // A horizontal unit is a quarter of the average character width, a vertical one an eighth of the
  // font height: with a font 6 wide and 16 high, 40 by 16 units become 60 by 32 pixels.
  const double cx = fm.averageCharWidth() / 4.0;
  const double cy = fm.height() / 8.0;
  return QRect(qRound(units.x() * cx), qRound(units.y() * cy), qRound(units.width() * cx),
               qRound(units.height() * cy));
}

}  // namespace

TReportProgress::TReportProgress(const PreviewTemplate& tpl, const std::string& document,
                                 std::function<void(TReportProgress&)> build)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      build_(std::move(build)) {
  setWindowTitle(fromAnsi(document));
  setModal(true);
  if (!tpl.fontFace.isEmpty()) {
    QFont f(tpl.fontFace);
    f.setPointSize(tpl.fontPoints);
    setFont(f);
  }
  // The metrics are read after the template's font is set, because the box and its controls are
  // scaled by them.
  const QFontMetrics fm(font());
  setFixedSize(toPixels(tpl.rect, fm).size());
  for (const PreviewTemplate::Control& c : tpl.controls) {
    QWidget* w = nullptr;
    if (c.kind.endsWith("PUSHBUTTON")) {
      auto* b = new QPushButton(c.text, this);
      b->setDefault(c.kind == "DEFPUSHBUTTON");
      if (c.id == 1) {
        button_ = b;
        connect(b, &QPushButton::clicked, this, [this] { stop_ = true; });
      }
      w = b;
    } else {
      auto* l = new QLabel(c.text, this);
      if (c.id == 102) number_ = l;
      w = l;
    }
    w->setGeometry(toPixels(c.rect, fm));
  }
}

void TReportProgress::run() {
  exec();
}

void TReportProgress::setPage(int page) {
  page_ = page;
  if (number_) number_->setText(QString::number(page));
}

void TReportProgress::showEvent(QShowEvent* event) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect box = frameGeometry();
    box.moveCenter(screen->geometry().center());
    move(box.topLeft());
  }
  QDialog::showEvent(event);
  if (!started_) {
    started_ = true;
    // The zero timer lets the show event finish before the job starts; started_ keeps a later show
    // from running the job again.
    QTimer::singleShot(0, this, &TReportProgress::build);
  }
}

void TReportProgress::build() {
  if (build_) build_(*this);
  // Set before accept(), so that the guards in closeEvent() and reject() no longer hold when the
  // box closes.
  done_ = true;
  accept();
}

void TReportProgress::closeEvent(QCloseEvent* event) {
  if (!done_) event->ignore();
}

void TReportProgress::reject() {
  if (done_) QDialog::reject();
}

}  // namespace kit
