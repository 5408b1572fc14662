#pragma once
// The progress box of a report's building: modal, centred on the screen,
// captioned with the document name. It shows the number of the page being
// built, and its one button stops the building before the next record. Its
// texts and layout come from the dialog template PREVIEW_PROC (control 101
// the text, 102 the page number, IDOK the button): the preview library's,
// or the program's own copy when the library is missing.
//
// The box runs the building as its action, once, when it has been shown, and
// closes itself when the action returns; Escape and the window's close
// request do nothing, so that only the button stops the building.

#include <QDialog>
#include <functional>
#include <string>

#include "kit/previewlib.h"

class QLabel;
class QPushButton;

namespace kit {

class TReportProgress : public QDialog {
 public:
  TReportProgress(const PreviewTemplate& tpl, const std::string& document,
                  std::function<void(TReportProgress&)> build);

  // Shows the box, runs the building in it and returns once it has closed.
  void run();

  void setPage(int page);
  int page() const { return page_; }
  // Set by the button; the building reads it before each record.
  bool stopRequested() const { return stop_; }
  QPushButton* button() const { return button_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void build();

  std::function<void(TReportProgress&)> build_;
  QLabel* number_ = nullptr;
  QPushButton* button_ = nullptr;
  int page_ = 0;
  bool started_ = false;
  bool stop_ = false;
  bool done_ = false;
};

}  // namespace kit
