/*
 * Shows a device's recorded pages in a scroll area and lets the user move, zoom and print.
 * Commands change the page, zoom or two-page state and then call update, which rewrites the status
 * line and has PageView resize and repaint itself from that same state. PageView keeps no state of
 * its own beyond the pointer to its preview, and hands its keys back to navigationKey. The static
 * open hides the frame windows, closeEvent shows them again, and the destructor discards the
 * pages.
 */
#include "kit/preview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "kit/cp1252.h"
#include "kit/mdiframe.h"
#include "kit/msgbox.h"
#include "kit/previewlib.h"
#include "kit/previewprint.h"
#include "kit/printer.h"

namespace kit {

namespace {
constexpr int kMaxZoom = 9;
constexpr int kGap = 16;  // pixels around and between the pages
}  // namespace

// The pages as the preview shows them: white paper with its picture, scaled
// so that at zoom 1 the page (or both pages) fit the scroll area.
class PageView : public QWidget {
 public:
  explicit PageView(TPreview* preview) : QWidget(preview), preview_(preview) {
    setFocusPolicy(Qt::StrongFocus);
  }

  // Pixels per unit of paper. The gaps are taken off the viewport first, then the tighter
  // direction decides: for one page of 200 x 280 units in a viewport of 1000 x 800, width allows
  // 968 / 200 = 4.84 and height 768 / 280 = 2.74, so zoom 1 gives 2.74 and zoom 2 gives 5.49.
  double scale() const {
    const QSizeF paper = preview_->device_->paper();
    const QSize area = preview_->scroll_->viewport()->size();
    const int shown = preview_->twoPages_ ? 2 : 1;
    const double fit = std::min((area.width() - (shown + 1) * kGap) / (shown * paper.width()),
                                (area.height() - 2 * kGap) / paper.height());
    // The lower bound keeps the scale positive when the viewport is smaller than the gaps.
    return std::max(fit, 0.01) * preview_->zoom_;
  }
  void relayout() {
    const QSizeF paper = preview_->device_->paper() * scale();
    const int shown = preview_->twoPages_ ? 2 : 1;
    resize(qCeil(shown * paper.width() + (shown + 1) * kGap), qCeil(paper.height() + 2 * kGap));
    // Another page of the same size leaves the widget's size as it was, so the resize alone would
    // not repaint it.
    QWidget::update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().dark());
    const TPrinter& device = *preview_->device_;
    const double s = scale();
    const QSizeF paper = device.paper() * s;
    const int shown = preview_->twoPages_ ? 2 : 1;
    // Centres the sheets with the gaps between them. At the size relayout sets, this comes to
    // about one gap: for two sheets, the three gaps of the width less the middle one, halved.
    const double left0 = (width() - shown * paper.width() - (shown - 1) * kGap) / 2;
    for (int i = 0; i < shown; ++i) {
      const int index = preview_->page_ - 1 + i;
      // With two pages shown and the last page current, the right-hand place stays empty.
      if (index >= device.pageCount()) break;
      const QRectF sheet(left0 + i * (paper.width() + kGap), kGap, paper.width(), paper.height());
      p.fillRect(sheet, Qt::white);
      p.setPen(Qt::black);
      p.drawRect(sheet);
      p.save();
      // The clip is set while coordinates are still the widget's; after the translation and
      // scaling below, the same rectangle would mean another area.
      p.setClipRect(sheet);
      p.translate(sheet.topLeft());
      p.scale(s, s);
      // Comes after the scaling, so the printable area's offset counts in paper units and grows
      // with the zoom.
      p.translate(device.printable().topLeft());
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::TextAntialiasing);
      device.page(index).play(p);
      p.restore();
    }
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!preview_->navigationKey(event->key())) QWidget::keyPressEvent(event);
  }

 private:
  TPreview* preview_;
};

TPreview::TPreview(std::shared_ptr<TPrinter> device)
    : QMainWindow(nullptr), device_(std::move(device)) {
  // Must precede createActions and createStatusBar, which look up their texts and icons in the
  // library. If loading fails, the window still opens.
  previewlib::load();
  setWindowTitle(fromAnsi(device_->document()));
  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignCenter);
  // The view takes the focus instead, so that Home, End and the page keys reach navigationKey
  // rather than scroll the area directly.
  scroll_->setFocusPolicy(Qt::NoFocus);
  view_ = new PageView(this);
  scroll_->setWidget(view_);
  setCentralWidget(scroll_);
  scroll_->viewport()->installEventFilter(this);
  createActions();
  createStatusBar();
  // The preview's own update, not QWidget's; it needs both the status label and the view to exist.
  update();
  view_->setFocus();
}

// The device is shared, so its pages are gone for other holders too.
TPreview::~TPreview() {
  device_->discardPages();
}

int TPreview::pages() const {
  return device_->pageCount();
}

QWidget* TPreview::view() const {
  return view_;
}

void TPreview::createActions() {
  using previewlib::icon;
  using previewlib::text;
  QMenu* file = menuBar()->addMenu(text("MENU_FILE"));
  QMenu* pageMenu = menuBar()->addMenu(text("MENU_PAGE"));
  QToolBar* tools = addToolBar(text("MENU_PAGE"));
  tools->setMovable(false);
  // One action serves both menu and tool bar, so the two share text, icon and handler.
  const auto add = [this, tools](QMenu* menu, const char* id, const char* iconName,
                                 void (TPreview::*slot)()) {
    QAction* a = menu->addAction(icon(iconName), text(id));
    a->setToolTip(text(id));
    connect(a, &QAction::triggered, this, slot);
    tools->addAction(a);
    return a;
  };
  add(file, "PRINT", "print", &TPreview::printPages);
  file->addSeparator();
  add(pageMenu, "FIRST", "first", &TPreview::goFirst);
  add(pageMenu, "PREVIOUS", "previous", &TPreview::goPrevious);
  add(pageMenu, "NEXT", "next", &TPreview::goNext);
  add(pageMenu, "LAST", "last", &TPreview::goLast);
  pageMenu->addSeparator();
  add(pageMenu, "ZOOM_IN", "zoomin", &TPreview::zoomIn);
  add(pageMenu, "ZOOM_OUT", "zoomout", &TPreview::zoomOut);
  add(pageMenu, "TWO_PAGES", "twopages", &TPreview::toggleTwoPages);
  QAction* exit = file->addAction(icon("exit"), text("EXIT"));
  exit->setToolTip(text("EXIT"));
  connect(exit, &QAction::triggered, this, &QWidget::close);
  tools->addSeparator();
  tools->addAction(exit);
}

void TPreview::createStatusBar() {
  status_ = new QLabel(this);
  statusBar()->addWidget(status_);
}

void TPreview::update() {
  status_->setText(previewlib::text("STATUS").arg(page_).arg(pages()).arg(zoom_));
  view_->relayout();
}

void TPreview::goTo(int page) {
  // The upper bound is at least 1, so a report without pages stays on page 1 and the clamp's
  // limits never cross.
  page = std::clamp(page, 1, std::max(1, pages()));
  if (page == page_) return;
  page_ = page;
  update();
}

void TPreview::goFirst() {
  goTo(1);
}
void TPreview::goPrevious() {
  goTo(page_ - 1);
}
void TPreview::goNext() {
  goTo(page_ + 1);
}
void TPreview::goLast() {
  goTo(pages());
}

void TPreview::zoomIn() {
  if (zoom_ < kMaxZoom) {
    ++zoom_;
    update();
  }
}

void TPreview::zoomOut() {
  if (zoom_ > 1) {
    --zoom_;
    update();
  }
}

void TPreview::toggleTwoPages() {
  // The conditions guard only switching on; going back to one page is always allowed.
  if (!twoPages_ && (pages() < 2 || device_->landscape())) {
    beep();
    return;
  }
  twoPages_ = !twoPages_;
  update();
}

void TPreview::beep() {
  ++beeps_;
  QApplication::beep();
}

// The scroll bar clamps its own values, so scrolling past an end is harmless. The four keys count
// as handled even when nothing moves.
bool TPreview::navigationKey(int key) {
  QScrollBar* bar = scroll_->verticalScrollBar();
  const bool zoomed = zoom_ > 1;
  switch (key) {
    case Qt::Key_Home:
      zoomed ? bar->setValue(bar->minimum()) : goFirst();
      return true;
    case Qt::Key_End:
      zoomed ? bar->setValue(bar->maximum()) : goLast();
      return true;
    case Qt::Key_PageUp:
      zoomed ? bar->setValue(bar->value() - bar->pageStep()) : goPrevious();
      return true;
    case Qt::Key_PageDown:
      zoomed ? bar->setValue(bar->value() + bar->pageStep()) : goNext();
      return true;
    default:
      return false;
  }
}

void TPreview::printPages() {
  int first = 1, last = pages();
  if (pages() > 1) {
    TPrintBox box(pages(), page_, this);
    if (box.exec() != QDialog::Accepted) return;
    first = box.first();
    last = box.last();
  }
  if (!device_->print(first, last))
    MSGSTOP(toAnsi(previewlib::text("PRINT_FAILED")), device_->document());
}

void TPreview::closeEvent(QCloseEvent* event) {
  // The frames show before the preview goes, so that it is not the last visible window, whose
  // closing Qt can take as the end of the program. The list holds plain pointers: a frame hidden
  // by open must live until here.
  for (QWidget* w : hidden_) w->show();
  hidden_.clear();
  QMainWindow::closeEvent(event);
}

// The page's scale follows the size of the scroll area's viewport.
bool TPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) view_->relayout();
  return QMainWindow::eventFilter(watched, event);
}

// Maximised, also where no window manager would maximise it.
void TPreview::showMaximisedOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  showMaximized();
}

void TPreview::open(std::shared_ptr<TPrinter> device) {
  // Read before the pointer is moved from on the next line.
  const bool modal = device->lPrvModal;
  auto* preview = new TPreview(std::move(device));
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Frames that were already hidden are left out, so closing the preview does not bring them up.
    if (w->isVisible() && dynamic_cast<TMdiFrame*>(w)) {
      preview->hidden_.push_back(w);
      w->hide();
    }
  }
  preview->setAttribute(Qt::WA_DeleteOnClose);
  if (!modal) {
    preview->showMaximisedOnScreen();
    return;
  }
  QEventLoop loop;
  // The loop ends when the preview is deleted, not merely closed, so the pages have been discarded
  // by the time open returns. The pointer must not be used after the loop.
  QObject::connect(preview, &QObject::destroyed, &loop, &QEventLoop::quit);
  preview->setWindowModality(Qt::ApplicationModal);
  preview->showMaximisedOnScreen();
  preview->activateWindow();
  loop.exec();
}

}  // namespace kit
