#pragma once
// TMsgBar: the frame's message bar. Its text (the default text whenever no
// other is set) stands left-aligned, or centred, in a sunken field; at the
// right stand "Num", "Caps", "Ins", the date (mm/dd/yy) and the time
// (hh:mm:ss), each in a field of its own, refreshed every 400 ms. An
// indicator is greyed while its toggle is off, and a click on it switches the
// toggle ("Ins" is the edit fields' insert mode). A double click on the text
// shows a diagnostic caption on the frame (again: the frame's own caption);
// a click on the date or time opens the desktop's date and time settings
// where it has them. Its height is the frame's text height plus 8 pixels.

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <string>

namespace kit {

class TMdiFrame;

class TMsgBar : public QWidget {
 public:
  enum class Item { Num, Caps, Ins, Date, Time };

  // The message bar of the frame, attached to it. Texts are Windows-1252.
  TMsgBar(TMdiFrame* frame, const std::string& defaultText, bool centred = false,
          bool clock = false, bool date = false, bool keyboard = false);

  const std::string& defaultText() const { return defaultText_; }
  // The text shown; an empty text brings back the default text.
  void setMsg(const std::string& text);
  std::string msg() const { return text_.empty() ? defaultText_ : text_; }

  // What the last refresh showed: an indicator lit (its toggle on), and the
  // texts of the date and the time.
  bool shownOn(Item indicator) const;
  QString shownText(Item item) const;
  // The item's field in the bar's coordinates; empty when the bar has none.
  QRect itemRect(Item item) const;
  // The snapshot of every item is taken again (the timer does this).
  void refresh();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool hasItem(Item item) const;
  int itemWidth(Item item) const;
  void toggleDiagnostic();

  TMdiFrame* frame_;
  std::string defaultText_;
  std::string text_;
  bool centred_, clock_, date_, keyboard_;
  QTimer timer_;
  bool num_ = false, caps_ = false, ins_ = false;
  QDateTime now_;
  QString savedCaption_;
  bool diagnostic_ = false;
};

// Opens the desktop's date and time settings when a known settings program is
// on the PATH; does nothing otherwise. Returns whether one was started.
bool openDateTimeSettings();

}  // namespace kit
