/*
 * Makes a push button whose clicked signal moves the focus to it and then runs the stored action;
 * ReDefine registers it with the dialog, whose build places it.
 */
#include "kit/button.h"

#include "kit/dialog.h"

namespace kit {

TButton* TButton::ReDefine(int id, std::function<void()> action, TDialog* dialog) {
  auto* button = new TButton(std::move(action), dialog);
  dialog->redefine(id, "BUTTON", button);
  return button;
}

TButton::TButton(std::function<void()> action, QWidget* parent)
    : QPushButton(parent), action_(std::move(action)) {
  setAutoDefault(true);
  connect(this, &QPushButton::clicked, this, [this] {
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    if (action_) action_();
  });
}

}  // namespace kit
