#pragma once
// TMdiFrame: the program's frame window. A main window whose client area holds
// the docked bar, the multiple-document area (no scroll bars, in the
// application-workspace colour) and the message bar; its first pull-down also
// lists the open child windows by caption, and choosing one activates it.
//
// Every close request (End, the close box, the system menu's Close, Alt+F4,
// the desktop session ending) goes through End: the child windows end last
// opened first, each through its close check; a refusal keeps the frame open.

#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

class QMdiArea;
class QMenu;

namespace kit {

class BarHost;
class TBar;
class TMdiChild;
class TMenu;
class TMsgBar;

class TMdiFrame : public QMainWindow {
 public:
  // The frame with its caption (Windows-1252 bytes) and menu (which it takes
  // over); default placement and size.
  TMdiFrame(const std::string& caption, TMenu* menu);
  ~TMdiFrame() override;

  QMdiArea* mdiArea() const { return area_; }
  void setBar(TBar* bar);
  TBar* bar() const;
  void setMsgBar(TMsgBar* msgBar);
  TMsgBar* msgBar() const { return msgBar_; }
  TMenu* menu() const { return menu_; }

  // The open child windows, first opened first (closed ones not yet
  // destroyed left out).
  std::vector<TMdiChild*> childWindows() const;

  // Shows the frame in its normal state and runs the message loop until the
  // frame has closed.
  void Activate();
  // Ends every child window (last opened first) and then posts the frame's
  // close. false when a child's close check refused; the frame stays open.
  bool End();
  bool closed() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void fillWindowList(QMenu* pulldown);

  BarHost* host_;
  QMdiArea* area_;
  TMenu* menu_;
  TMsgBar* msgBar_ = nullptr;
  std::vector<QAction*> windowList_;
  bool ending_ = false;
  bool closeAllowed_ = false;
  bool closed_ = false;
  std::function<void()> quitLoop_;
};

}  // namespace kit
