#include "kit/mdichild.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>

#include "kit/bar.h"
#include "kit/barhost.h"
#include "kit/cp1252.h"
#include "kit/mdiframe.h"

namespace kit {

namespace {

// The client area of a child window: lays out its bar and client control
// like every bar host, and runs the window's paint action at each of its
// paints. A resize and a show (the restore of a minimised window) count as
// paints too: once opaque controls cover the area, the area itself receives
// no paint event for them.
class ChildArea : public BarHost {
 public:
  explicit ChildArea(TMdiChild* window) : window_(window) {}

 protected:
  void paintEvent(QPaintEvent*) override { window_->runPaint(); }
  void resizeEvent(QResizeEvent* event) override {
    BarHost::resizeEvent(event);
    window_->runPaint();
  }
  void showEvent(QShowEvent*) override { window_->runPaint(); }

 private:
  TMdiChild* window_;
};

bool takesFocus(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden();
}

}  // namespace

TMdiChild::TMdiChild(TMdiFrame* frame, const std::string& caption) : host_(new ChildArea(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(host_);
  setWindowTitle(fromAnsi(caption));
  // No icon of its own: a blank one, so the toolkit's logo stays out of the
  // caption bar (the system menu still opens there).
  QPixmap blank(16, 16);
  blank.fill(Qt::transparent);
  setWindowIcon(QIcon(blank));
  frame->mdiArea()->addSubWindow(this);
  // The area gives a new child its minimum size; only a size the program
  // sets itself counts as asked for.
  setAttribute(Qt::WA_Resized, false);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && host_->isAncestorOf(now)) lastFocus_ = now;
  });
}

std::string TMdiChild::caption() const {
  return toAnsi(windowTitle());
}

void TMdiChild::setCaption(const std::string& caption) {
  setWindowTitle(fromAnsi(caption));
}

QWidget* TMdiChild::clientArea() const {
  return host_;
}

void TMdiChild::setClient(QWidget* client) {
  host_->setCentre(client);
}

QWidget* TMdiChild::client() const {
  return host_->centre();
}

void TMdiChild::setBar(TBar* bar) {
  host_->setBar(bar);
}

TBar* TMdiChild::bar() const {
  return host_->bar();
}

void TMdiChild::placeNew() {
  QMdiArea* area = mdiArea();
  if (!area) return;
  const QSize room = area->viewport()->size();
  QStyleOptionTitleBar option;
  option.initFrom(this);
  option.titleBarFlags = windowFlags();
  const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this) +
                   style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  // As many places down the diagonal as a third of the height holds; the
  // default size leaves room for the last of them.
  const int places = std::max(0, room.height() / (3 * std::max(1, step)));
  int before = 0;
  for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder)) {
    auto* child = dynamic_cast<TMdiChild*>(w);
    if (w != this && w->isVisible() && !(child && child->closed())) ++before;
  }
  const int offset = step * (before % (places + 1));
  if (!testAttribute(Qt::WA_Resized))
    resize(std::max(minimumWidth(), room.width() - step * places),
           std::max(minimumHeight(), room.height() - step * places));
  // A size the program set itself may not fit at the place: it moves back in.
  move(std::max(0, std::min(offset, room.width() - width())),
       std::max(0, std::min(offset, room.height() - height())));
}

void TMdiChild::Activate() {
  if (!isVisible()) {
    placeNew();
    show();
  }
  if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
  if (QWidget* c = focusControl()) c->setFocus(Qt::ActiveWindowFocusReason);
}

QWidget* TMdiChild::focusControl() const {
  if (lastFocus_ && host_->isAncestorOf(lastFocus_) && takesFocus(lastFocus_)) return lastFocus_;
  for (QWidget* w : host_->findChildren<QWidget*>())
    if (takesFocus(w)) return w;
  return nullptr;
}

void TMdiChild::runPaint() {
  if (paint_ && !isMinimized()) paint_();
}

bool TMdiChild::End() {
  return close();
}

void TMdiChild::closeEvent(QCloseEvent* event) {
  if (closing_) {  // a close check that itself closes the window
    event->ignore();
    return;
  }
  closing_ = true;
  const bool consent = !closeCheck_ || closeCheck_();
  closing_ = false;
  if (!consent) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
  if (event->isAccepted()) closed_ = true;
}

QWidget* controlParent(QWidget* owner) {
  if (auto* child = dynamic_cast<TMdiChild*>(owner)) return child->clientArea();
  return owner;
}

}  // namespace kit
