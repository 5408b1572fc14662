#pragma once
// TButton: a push button of a dialog that runs an action when pressed (a
// click, or Enter or Space while it has the focus). It takes the focus before
// the action runs, so that the field being edited has written back by then.
// Its text stays the template's. In a dialog it is drawn as the default
// button while it has the focus.

#include <QPushButton>
#include <functional>

namespace kit {

class TDialog;

class TButton : public QPushButton {
 public:
  // The template's push button `id` of the dialog becomes this button.
  static TButton* ReDefine(int id, std::function<void()> action, TDialog* dialog);

 private:
  TButton(std::function<void()> action, QWidget* parent);
  std::function<void()> action_;
};

}  // namespace kit
