#pragma once
// TSplitter: a horizontal splitter bar between the controls above it and the
// controls below it, all children of the same owner's client area, placed in
// pixels of that area.
//
// The bar is drawn flat, filled in the button-face colour; it takes no focus
// and has no keys. Over it the pointer is the up-and-down sizing pointer.
// Pressing the left button on it starts a drag: while the button is held an
// inverted image of the bar follows the pointer up and down, keeping the
// offset at which the bar was grabbed, and stops at the top and bottom edges
// of the client area. Releasing the button moves the bar there: each control
// above that is marked to be resized changes its height by the distance moved
// (its top stays), each one below moves its top edge by the same distance
// (its bottom stays). Without margins, the bar may travel over the whole
// client height.
//
// AdjClient lays the three over the client area, each over its full width:
// the controls above from the top of the area down to their own bottom edge,
// the bar where it stands, the controls below from their own top edge down to
// the bottom of the area. So the split stays where the user left it and a
// change of the area's height goes wholly to the controls below.

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace kit {

class TSplitter : public QWidget {
 public:
  struct Control {
    QWidget* widget;
    bool resize;  // follows the bar's moves
  };

  // A bar at row/col of the owner's client area, `length` pixels long, its
  // thickness counted with the bottom row inclusive (thickness 4 covers five
  // rows). Controls that are gone by the time of a move are passed over.
  TSplitter(int row, int col, std::vector<Control> above, std::vector<Control> below,
            QWidget* owner, int length, int thickness);

  void AdjClient();

  int thickness() const { return thickness_; }
  // The inverted image of the bar while a drag is under way, else null.
  QWidget* dragImage() const { return ghost_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The bar's top for a pointer at y (the owner's coordinates), within the
  // client area's height.
  int topFor(int y) const;
  void moveBy(int distance);
  void endDrag();

  struct Side {
    QPointer<QWidget> widget;
    bool resize;
  };
  std::vector<Side> above_;
  std::vector<Side> below_;
  int thickness_;
  int grabOffset_ = 0;
  QWidget* ghost_ = nullptr;
};

}  // namespace kit
