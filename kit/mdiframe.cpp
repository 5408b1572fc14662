/*
 * Lays out the frame, runs the message loop and takes the window down again. Activate blocks in a
 * local event loop, which closeEvent ends through quitLoop_. Closing passes through two flags:
 * ending_ while End asks the children, then closeAllowed_ once none has refused, which lets
 * closeEvent accept without asking again. childWindows leaves out closed children that await
 * deletion, and both the window list and End work from it.
 */
#include "kit/mdiframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

#include "kit/bar.h"
#include "kit/barhost.h"
#include "kit/cp1252.h"
#include "kit/kiterror.h"
#include "kit/mdichild.h"
#include "kit/menu.h"
#include "kit/msgbar.h"

namespace kit {

TMdiFrame::TMdiFrame(const std::string& caption, TMenu* menu)
    : host_(new BarHost), area_(new QMdiArea), menu_(menu) {
  setWindowTitle(fromAnsi(caption));
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area_->setBackground(QApplication::palette().brush(QPalette::Dark));
  host_->setCentre(area_);
  setCentralWidget(host_);
  if (menu_) {
    menu_->setParent(this);
    setMenuBar(menu_->takeMenuBar());
    if (QMenu* first = menu_->firstPulldown()) {
      connect(first, &QMenu::aboutToShow, this, [this, first] { fillWindowList(first); });
    }
  }
  // create() makes the native window now instead of at the first show, so a failure reaches the
  // error handler here, with windowHandle() as the test.
  createOrRaise("TMdiFrame", [this] {
    create();
    return windowHandle() != nullptr;
  });
#ifndef QT_NO_SESSIONMANAGER
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    if (!closed_ && !End()) manager.cancel();
  });
#endif
}

TMdiFrame::~TMdiFrame() = default;

void TMdiFrame::setBar(TBar* bar) {
  host_->setBar(bar);
}

TBar* TMdiFrame::bar() const {
  return host_->bar();
}

void TMdiFrame::setMsgBar(TMsgBar* msgBar) {
  msgBar_ = msgBar;
  host_->setBottom(msgBar);
}

std::vector<TMdiChild*> TMdiFrame::childWindows() const {
  std::vector<TMdiChild*> list;
  for (QMdiSubWindow* w : area_->subWindowList(QMdiArea::CreationOrder)) {
    auto* child = dynamic_cast<TMdiChild*>(w);
    if (child && !child->closed()) list.push_back(child);
  }
  return list;
}

void TMdiFrame::fillWindowList(QMenu* pulldown) {
  // The entries of the last opening go first: the list is built anew whenever the pull-down is
  // about to show, which keeps captions and the mark current.
  for (QAction* a : windowList_) {
    pulldown->removeAction(a);
    delete a;
  }
  windowList_.clear();
  const auto open = childWindows();
  if (open.empty()) return;
  windowList_.push_back(pulldown->addSeparator());
  for (TMdiChild* child : open) {
    QString text = child->windowTitle();
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    QAction* entry = pulldown->addAction(text);
    const bool active = area_->activeSubWindow() == child;
    entry->setCheckable(active);  // only the active child carries a mark
    entry->setChecked(active);
    QPointer<TMdiChild> target(child);
    connect(entry, &QAction::triggered, this, [target] {
      if (target) target->Activate();
    });
    windowList_.push_back(entry);
  }
}

void TMdiFrame::Activate() {
  // The window system's default size, as a desktop gives a new main window
  // that asks for none: most of the screen's free area.
  if (!testAttribute(Qt::WA_Resized)) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      resize(screen->availableSize() * 3 / 4);
    }
  }
  showNormal();
  raise();
  activateWindow();
  // A closed frame gets no loop, since the close event that would quit it has already passed.
  if (closed_) return;
  QEventLoop loop;
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  QPointer<QEventLoop> guard(&loop);
  quitLoop_ = [guard] {
    if (guard) guard->quit();
  };
  loop.exec();
  quitLoop_ = nullptr;
}

bool TMdiFrame::End() {
  // A close check that calls End again gets false instead of starting a second round.
  if (ending_) return false;
  ending_ = true;
  // Guarded: an earlier child's close check may close and destroy another.
  std::vector<QPointer<TMdiChild>> open;
  for (TMdiChild* child : childWindows()) open.emplace_back(child);
  // With A, B and C opened in that order, C is asked first; if B then refuses, C stays closed and
  // A is not asked.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    const QPointer<TMdiChild>& child = *it;
    if (!child || child->closed()) continue;
    if (!child->End()) {
      ending_ = false;
      return false;
    }
    // Destroys the child just closed before the next close check runs, instead of leaving it to
    // the outer loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  ending_ = false;
  closeAllowed_ = true;
  // Queued, so End returns before the frame closes; when End ran inside closeEvent, that request
  // has closed the frame by then and the timer does nothing.
  QTimer::singleShot(0, this, [this] {
    if (!closed_) close();
  });
  return true;
}

void TMdiFrame::closeEvent(QCloseEvent* event) {
  // A close request of the window system (close box, system menu, Alt+F4,
  // the session ending) ends the children first; once End has consented the
  // frame closes with this very request.
  if (!closeAllowed_ && !End()) {
    event->ignore();
    return;
  }
  closed_ = true;
  event->accept();
  if (quitLoop_) quitLoop_();
}

}  // namespace kit
