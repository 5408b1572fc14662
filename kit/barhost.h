#pragma once
// The client area of a frame or child window: a docked button bar, the
// centre widget and, at the bottom, the message bar. The bar spans the full
// width (top, bottom) or height (left, right) of the area it docks in, the
// message bar spans the full width at the bottom, and the centre fills what is
// left. Everything is laid out again on every resize.

#include <QWidget>

namespace kit {

class TBar;

class BarHost : public QWidget {
 public:
  explicit BarHost(QWidget* parent = nullptr);

  void setCentre(QWidget* centre);
  QWidget* centre() const { return centre_; }
  // Takes the bar as this area's docked bar (reparenting it).
  void setBar(TBar* bar);
  TBar* bar() const { return bar_; }
  // Takes the widget as the bottom strip (the message bar).
  void setBottom(QWidget* bottom);
  QWidget* bottom() const { return bottom_; }

  void relayout();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  QWidget* centre_ = nullptr;
  TBar* bar_ = nullptr;
  QWidget* bottom_ = nullptr;
};

}  // namespace kit
