#pragma once
// TMdiChild: a child window of the frame's multiple-document area, with its
// caption and a client area. The client area holds an optional docked bar,
// an optional client control that fills the rest, and any controls created
// with the window as their owner, placed in pixels of the client area.
//
// A new window opens at the area's cascading default place: each one a
// caption's height further right and down than the one before it, starting
// over at the top-left corner before a window would leave the area, and of a
// size that keeps the lowest of those places wholly inside the area.
//
// Its paint action runs at every paint of the client area while the window is
// not minimised: after every resize, restore or uncovering. The window keeps
// the control inside it that had the focus last and gives the focus back to
// it whenever it is activated; the first time to its first control that takes
// the focus.
//
// Every way of closing it (End, its close box, the frame's End) runs its close
// check first; a check that returns false keeps the window open. A window that
// closes is destroyed (deleted later, at the next event processing), so a
// caller must not keep its pointer past the close check, which is the place
// to forget it.

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <string>

namespace kit {

class BarHost;
class TBar;
class TMdiFrame;

class TMdiChild : public QMdiSubWindow {
 public:
  // A child of the frame's area with the caption (Windows-1252 bytes); not
  // shown until Activate().
  TMdiChild(TMdiFrame* frame, const std::string& caption);

  std::string caption() const;
  void setCaption(const std::string& caption);

  // The client area: the parent of every control the window holds.
  QWidget* clientArea() const;
  // The control that fills the client area below its bar (reparented here).
  void setClient(QWidget* client);
  QWidget* client() const;
  void setBar(TBar* bar);
  TBar* bar() const;

  void setCloseCheck(std::function<bool()> check) { closeCheck_ = std::move(check); }
  void setPaint(std::function<void()> paint) { paint_ = std::move(paint); }

  // Shows the window (first time, at its default place) and makes it the
  // active child, the focus going to the control that had it last.
  void Activate();
  // Closes the window through its close check; false when the check refused.
  bool End();
  // True once the window has closed (its deletion may still be pending).
  bool closed() const { return closed_; }

  // The control that gets the focus when the window is activated.
  QWidget* focusControl() const;

  // Runs the paint action unless the window is minimised.
  void runPaint();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void placeNew();

  BarHost* host_;
  std::function<bool()> closeCheck_;
  std::function<void()> paint_;
  QPointer<QWidget> lastFocus_;
  bool closing_ = false;
  bool closed_ = false;
};

// The widget that a control created with this owner goes into: the client
// area of a child window, else the owner itself.
QWidget* controlParent(QWidget* owner);

}  // namespace kit
