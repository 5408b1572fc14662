#pragma once
// TMdiChild: a child window of the frame's multiple-document area, with its
// caption, an optional docked bar and one client control that fills the rest.
//
// Every way of closing it (End, its close box, the frame's End) runs its close
// check first; a check that returns false keeps the window open. A window that
// closes is destroyed (deleted later, at the next event processing), so a
// caller must not keep its pointer past the close check, which is the place
// to forget it.

#include <QMdiSubWindow>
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

  // The control that fills the window below its bar (reparented here).
  void setClient(QWidget* client);
  QWidget* client() const;
  void setBar(TBar* bar);
  TBar* bar() const;

  void setCloseCheck(std::function<bool()> check) { closeCheck_ = std::move(check); }

  // Shows the window (first time) and makes it the active child, its client
  // taking the focus.
  void Activate();
  // Closes the window through its close check; false when the check refused.
  bool End();
  // True once the window has closed (its deletion may still be pending).
  bool closed() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  BarHost* host_;
  std::function<bool()> closeCheck_;
  bool closing_ = false;
  bool closed_ = false;
};

}  // namespace kit
