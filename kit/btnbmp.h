#pragma once
// TBtnBmp: a flat bitmap button of a TBar. It shows its bitmap centred, a
// raised border only while the pointer is over it and a pressed look while it
// is held. A click is a press and a release of the left button over it; it
// runs the action with the button as argument, and never starts the action
// again while that action is still running. The tooltip is one text whose
// lines are separated by CR LF (Windows-1252 bytes, as the program writes it).

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <string>

namespace kit {

class TBar;

class TBtnBmp : public QWidget {
 public:
  using Action = std::function<void(TBtnBmp*)>;

  // A new button at the end of the bar showing the bitmap resource (found by
  // name without regard to case).
  static TBtnBmp* NewBar(TBar* bar, const std::string& bitmap, const std::string& tooltip,
                         Action action, bool groupStart = false);

  const std::string& tooltip() const { return tooltip_; }
  const QPixmap& bitmap() const { return bitmap_; }
  // Runs the action unless it is already running; returns whether it ran.
  bool click();
  bool running() const { return running_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TBtnBmp(const QPixmap& bitmap, const std::string& tooltip, Action action);

  QPixmap bitmap_;
  std::string tooltip_;
  Action action_;
  bool hover_ = false;
  bool held_ = false;    // left button went down over the button
  bool heldIn_ = false;  // and the pointer is still over it
  bool running_ = false;
};

}  // namespace kit
