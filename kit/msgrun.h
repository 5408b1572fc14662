#pragma once
// MSGRUN, the wait box: a modal dialog that shows one text while it runs an
// action, and closes itself when the action returns. It has no push button,
// no system menu and so no close box: the user cannot close it.
//
// Its size is counted in dialog cells of 15.1 x 7.9 pixels: 4 rows high and
// as many columns as the longer of text and title has characters, plus 4,
// each multiplied out and cut to a whole number. That size is the outer one:
// under a window manager that draws a frame and a caption, the client area
// is smaller by what they take. It stands centred on the screen, and every paint draws the text,
// without leading or trailing blanks, centred on the box's second text line. The action runs once,
// at the first paint, after the text has been drawn.

#include <QDialog>
#include <functional>
#include <string>

namespace kit {

class TMsgRun : public QDialog {
 public:
  // Texts are Windows-1252 bytes.
  TMsgRun(const std::string& text, const std::string& title, std::function<void()> action);

  // The box's outer size for the text and title, frame included.
  static QSize boxSize(const std::string& text, const std::string& title);
  // The text as drawn, without leading or trailing blanks.
  const QString& text() const { return text_; }
  // How many times the text has been drawn.
  int textPaints() const { return textPaints_; }
  bool actionStarted() const { return started_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void runAction();
  // Shrinks the client area by the frame once it is known; true when the
  // size changed.
  bool fitFrame();

  QString text_;
  std::function<void()> action_;
  QSize outer_;
  bool fitted_ = false;
  int textPaints_ = 0;
  bool started_ = false;
  bool done_ = false;
};

// Shows the wait box, runs the action inside it and returns after it closed.
void MSGRUN(const std::string& text, const std::string& title, std::function<void()> action);

}  // namespace kit
