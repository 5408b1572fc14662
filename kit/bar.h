#pragma once
// TBar: a button bar of a frame or child window, laid out by the kit's rules
// in pixels. Docked at the top by default; a right click opens its docking
// menu (top, left, right, bottom), which docks it again.
//
// Placement of its buttons (TBtnBmp) along the bar: the first at 11 pixels,
// each next one a cell further (the button plus a 1-pixel gap), 8 more at a
// group start; 3 pixels from the bar's leading edge across it. Each button is
// (cell width - 1) x (cell height - 5): 44 x 40 for cells of 45 x 45.

#include <QWidget>
#include <vector>

class QMenu;

namespace kit {

class BarHost;
class TBtnBmp;
class TMdiFrame;
class TMdiChild;

class TBar : public QWidget {
 public:
  enum class Dock { Top, Left, Right, Bottom };

  // The bar of the frame or the child window, docked at its top, with button
  // cells of cellWidth x cellHeight pixels; look3d draws it raised.
  TBar(TMdiFrame* owner, int cellWidth = 33, int cellHeight = 33, bool look3d = false);
  TBar(TMdiChild* owner, int cellWidth = 33, int cellHeight = 33, bool look3d = false);
  ~TBar() override;

  Dock dock() const { return dock_; }
  void setDock(Dock dock);
  // Its size across the docking edge.
  int thickness() const;
  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return cellHeight_; }
  QSize buttonSize() const { return QSize(cellWidth_ - 1, cellHeight_ - 5); }

  const std::vector<TBtnBmp*>& buttons() const { return buttons_; }
  // The docking menu while it is open (after a right click), else null.
  QMenu* dockMenu() const { return dockMenu_; }

  // Used by TBtnBmp::NewBar and by the window that docks the bar.
  void addButton(TBtnBmp* button, bool groupStart);
  void setHost(BarHost* host) { host_ = host; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TBar(int cellWidth, int cellHeight, bool look3d);
  void placeButtons();
  void openDockMenu(const QPoint& globalPos);

  int cellWidth_;
  int cellHeight_;
  bool look3d_;
  Dock dock_ = Dock::Top;
  std::vector<TBtnBmp*> buttons_;
  std::vector<bool> groupStarts_;
  BarHost* host_ = nullptr;
  QMenu* dockMenu_ = nullptr;
};

}  // namespace kit
