#include "kit/mdichild.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QPixmap>

#include "kit/bar.h"
#include "kit/barhost.h"
#include "kit/cp1252.h"
#include "kit/mdiframe.h"

namespace kit {

TMdiChild::TMdiChild(TMdiFrame* frame, const std::string& caption) : host_(new BarHost) {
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
}

std::string TMdiChild::caption() const {
  return toAnsi(windowTitle());
}

void TMdiChild::setCaption(const std::string& caption) {
  setWindowTitle(fromAnsi(caption));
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

void TMdiChild::Activate() {
  if (!isVisible()) {
    // A window nobody sized opens at the area's default size for a new
    // child: three quarters of the area each way.
    QMdiArea* area = mdiArea();
    if (area && !testAttribute(Qt::WA_Resized)) resize(area->size() * 3 / 4);
    show();
  }
  if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
  if (QWidget* c = client()) c->setFocus();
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

}  // namespace kit
