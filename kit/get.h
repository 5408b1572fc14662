#pragma once
// TGet: an edit field of a dialog, bound to a character variable through a
// get/set callback and edited through a picture (runtime/format.h: "9" a
// digit, "!" any character with a to z turned upper case).
//
// The field edits a buffer of fixed length: as many characters as the picture
// has positions, or fewer when the value is shorter. Of a longer value only
// that many characters are edited; the rest is kept aside and put back
// behind the buffer when the field writes back.
//
// States:
//   unfocused  shows the value through the picture; the value is the truth.
//   focused    the buffer and the cursor (0 .. length-1) or a selection are
//              the truth; the value changes only at write-back.
// Moves between them:
//   focus in   the buffer is built afresh from the value and the cursor goes
//              where it was when the field last lost the focus (first time: 0).
//   focus out  write-back: value = buffer + the kept rest. A field that never
//              had the focus leaves its value untouched.
// In the focused state:
//   typing     an admitted character replaces the one under the cursor, or,
//              in insert mode (one program-wide mode that Insert switches),
//              goes in at the cursor and the last character drops off. After a
//              character has gone into the last position the focus moves on.
//   Delete, Backspace  remove one character, or the selection; the rest
//              closes up and blanks enter at the end.
//   Tab, Enter, Down / Shift+Tab, Up  the next / previous control.
//   paste, cut, undo, the context menu   the edit control does them itself;
//              the field then takes its whole text as the buffer (padded or
//              cut to the length, not held to the picture) and writes back at
//              once. The context menu's Delete blanks the whole buffer and
//              writes back.

#include <QLineEdit>
#include <functional>
#include <optional>
#include <string>

namespace kit {

class TDialog;

// Called without a value it returns the variable; with one it assigns it.
using SetGet = std::function<std::string(const std::optional<std::string>&)>;
// The get/set callback of a variable that outlives the field.
SetGet bSETGET(std::string& variable);

class TGet : public QLineEdit {
 public:
  // The template's edit field `id` of the dialog becomes this field.
  static TGet* ReDefine(int id, SetGet setGet, TDialog* dialog, const std::string& picture);

  // Windows-1252 bytes of the buffer, as shown.
  std::string buffer() const { return buffer_; }
  bool hadFocus() const { return hadFocus_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  TGet(SetGet setGet, const std::string& picture, QWidget* parent);

  int length() const { return static_cast<int>(buffer_.size()); }
  void rebuild();
  void writeBack();
  void show(int cursor);
  void type(char typed);
  void removeSelection();
  void removeAt(int position);
  void adoptControlText();
  void clearAll();

  SetGet setGet_;
  std::string picture_;
  std::string buffer_;
  std::string rest_;  // of a value longer than the buffer
  int savedCursor_ = 0;
  bool hadFocus_ = false;
  bool showing_ = false;  // while the field itself sets the control's text
};

}  // namespace kit
