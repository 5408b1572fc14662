#include "kit/mdichild.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "kit/bar.h"
#include "kit/barhost.h"
#include "kit/cp1252.h"
#include "kit/mdiframe.h"

namespace kit {

TMdiChild::TMdiChild(TMdiFrame* frame, const std::string& caption) : host_(new BarHost) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(host_);
  setWindowTitle(fromAnsi(caption));
  frame->mdiArea()->addSubWindow(this);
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
  if (!isVisible()) show();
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
}

}  // namespace kit
