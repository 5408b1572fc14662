#pragma once
// TPrintBox: the preview's print box. It offers all pages, the current page
// or a range of pages, and accepts a range only when 1 <= first <= last <=
// the number of pages; OK with a range outside that does nothing but beep.

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace kit {

class TPrintBox : public QDialog {
 public:
  TPrintBox(int pages, int current, QWidget* owner);

  // The chosen pages, from 1; valid once the box has been accepted.
  int first() const { return first_; }
  int last() const { return last_; }
  int refusals() const { return refusals_; }

  QRadioButton* allButton() const { return all_; }
  QRadioButton* currentButton() const { return current_; }
  QRadioButton* rangeButton() const { return range_; }
  QLineEdit* fromEdit() const { return from_; }
  QLineEdit* toEdit() const { return to_; }

  void accept() override;

 private:
  int pages_;
  int currentPage_;
  int first_ = 0;
  int last_ = 0;
  int refusals_ = 0;
  QRadioButton* all_;
  QRadioButton* current_;
  QRadioButton* range_;
  QLineEdit* from_;
  QLineEdit* to_;
};

}  // namespace kit
