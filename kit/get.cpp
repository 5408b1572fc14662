/*
 * Edits a variable in a field of fixed length. rebuild reads the value through setGet_ and splits
 * it into buffer_, the part shown, and rest_, the part behind it; show copies buffer_ to the
 * control. Typing and deleting change buffer_ first and then call show, and the variable gets the
 * result when the focus leaves. Changes that the control makes itself come back through
 * adoptControlText, which writes at once. The flag showing_ keeps show from setting off the signal
 * handlers.
 */
#include "kit/get.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

#include "kit/cp1252.h"
#include "kit/dialog.h"
#include "runtime/format.h"
#include "runtime/settings.h"

namespace kit {

// The function keeps a reference, so the variable must outlive every control that uses it. An
// empty optional only reads.
SetGet bSETGET(std::string& variable) {
  return [&variable](const std::optional<std::string>& value) {
    if (value) variable = *value;
    return variable;
  };
}

TGet* TGet::ReDefine(int id, SetGet setGet, TDialog* dialog, const std::string& picture) {
  auto* get = new TGet(std::move(setGet), picture, dialog);
  dialog->redefine(id, "EDIT", get);
  return get;
}

TGet::TGet(SetGet setGet, const std::string& picture, QWidget* parent)
    : QLineEdit(parent), setGet_(std::move(setGet)), picture_(picture) {
  setAttribute(Qt::WA_InputMethodEnabled, true);
  rebuild();
  show(0);
  // Whatever the control changes by itself (paste, cut, undo, a drop) becomes
  // the buffer at once.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!showing_) adoptControlText();
  });
  // The cursor stays within the buffer: after its last character there is no
  // position to edit.
  connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
    if (!showing_ && !hasSelectedText() && length() > 0 && now >= length())
      setCursorPosition(length() - 1);
  });
}

void TGet::rebuild() {
  const std::string value = setGet_(std::nullopt);
  buffer_ = rt::pictureShow(picture_, value);
  // Kept aside so that writeBack does not shorten the variable: if 6 of 10 characters are shown,
  // the last 4 wait here and are appended again.
  rest_ = value.substr(buffer_.size());
}

void TGet::writeBack() {
  setGet_(buffer_ + rest_);
}

void TGet::show(int cursor) {
  // Without the flag, setText would run adoptControlText, which calls show again and writes the
  // variable.
  showing_ = true;
  setText(fromAnsi(buffer_));
  setCursorPosition(std::clamp(cursor, 0, std::max(0, length() - 1)));
  showing_ = false;
}

// The length stays the same: taking "BC" out of "ABCDE" leaves "ADE" and two blanks. Control
// positions can index buffer_ directly because each byte is shown as one character.
void TGet::removeSelection() {
  const int start = selectionStart();
  const int count = static_cast<int>(selectedText().size());
  buffer_.erase(start, count);
  buffer_.append(count, ' ');
  show(start);
}

void TGet::removeAt(int position) {
  if (position < 0 || position >= length()) return;
  buffer_.erase(position, 1);
  buffer_ += ' ';
  show(position);
}

void TGet::type(char typed) {
  const int at = hasSelectedText() ? selectionStart() : cursorPosition();
  if (at >= length()) return;
  // The check comes before the selection is removed, so a refused character changes nothing.
  const std::optional<char> stored = rt::pictureAdmits(picture_[at], typed);
  if (!stored) return;
  // Over a selection the character goes in where the selection began.
  const bool overSelection = hasSelectedText();
  if (overSelection) removeSelection();
  // Inserting pushes the last character out: X at position 1 of "ABCD" gives "AXBC", while
  // overwriting gives "AXCD".
  if (overSelection || rt::insertMode()) {
    buffer_.insert(buffer_.begin() + at, *stored);
    buffer_.pop_back();
  } else {
    buffer_[at] = *stored;
  }
  show(at + 1);
  // Filling the last position moves on to the next control, whose arrival also makes this one
  // write back.
  if (at == length() - 1) focusNextChild();
}

void TGet::adoptControlText() {
  const int cursor = cursorPosition();
  std::string text = toAnsi(this->text());
  // Text changed by the control can have any length; it is cut or padded with blanks to the
  // buffer's.
  text.resize(buffer_.size(), ' ');
  buffer_ = text;
  show(cursor);
  writeBack();
}

void TGet::clearAll() {
  buffer_.assign(buffer_.size(), ' ');
  show(0);
  writeBack();
}

// Handles the keys that move between fields or edit the buffer, and sends printable text to type
// one character at a time. Enter, Up and Down are swallowed when a modifier is held.
void TGet::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                           Qt::AltModifier | Qt::MetaModifier);
  const bool plain = mods == Qt::NoModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (plain) focusNextChild();
      return;
    case Qt::Key_Down:
      if (plain) focusNextChild();
      return;
    case Qt::Key_Up:
      if (plain) focusPreviousChild();
      return;
    case Qt::Key_Insert:
      if (plain) {
        rt::setInsertMode(!rt::insertMode());
        return;
      }
      break;
    case Qt::Key_Delete:
      if (plain) {
        if (hasSelectedText()) {
          removeSelection();
        } else {
          removeAt(cursorPosition());
        }
        return;
      }
      break;
    case Qt::Key_Backspace:
      if (plain || mods == Qt::ShiftModifier) {
        if (hasSelectedText()) {
          removeSelection();
        } else if (cursorPosition() > 0) {
          removeAt(cursorPosition() - 1);
        }
        return;
      }
      break;
    case Qt::Key_Escape:
      // Ignoring the key passes it to the parent, so that Escape reaches the dialog.
      event->ignore();
      return;
    default:
      break;
  }
  const QString text = event->text();
  if (!text.isEmpty() && text.at(0).isPrint() &&
      !(mods & (Qt::ControlModifier | Qt::MetaModifier))) {
    for (QChar c : text) {
      bool ok = true;
      const std::string ansi = toAnsi(QString(c), &ok);
      // type may move the focus away at the last position; the test then drops the remaining
      // characters. One that the code page lacks is skipped, not entered as "?".
      if (ok && hasFocus()) type(ansi[0]);
    }
    return;
  }
  // Cursor movement, selection and the clipboard are the control's own.
  QLineEdit::keyPressEvent(event);
}

// Committed text takes the same way as typed keys. The base class is not called, since it would
// insert the text itself.
void TGet::inputMethodEvent(QInputMethodEvent* event) {
  for (QChar c : event->commitString()) {
    bool ok = true;
    const std::string ansi = toAnsi(QString(c), &ok);
    if (ok && c.isPrint() && hasFocus()) type(ansi[0]);
  }
  event->accept();
}

void TGet::focusInEvent(QFocusEvent* event) {
  // Runs first because on a Tab it selects the whole text; show then clears that selection and
  // restores the cursor.
  QLineEdit::focusInEvent(event);
  // A context menu or a window switch leaves the edit where it is.
  if (event->reason() == Qt::PopupFocusReason) return;
  rebuild();
  show(savedCursor_);
  hadFocus_ = true;
}

void TGet::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::PopupFocusReason) {
    // Leaving with a selection remembers its start, where the cursor will stand on return.
    savedCursor_ = hasSelectedText() ? selectionStart() : cursorPosition();
    writeBack();
  }
  QLineEdit::focusOutEvent(event);
}

void TGet::showEvent(QShowEvent* event) {
  QLineEdit::showEvent(event);
  // The value as it is when the dialog opens.
  if (!hasFocus()) {
    rebuild();
    show(0);
  }
}

void TGet::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // The control's own Delete removes a selection only; here it blanks the field.
  const QString deleteText = QCoreApplication::translate("QLineEdit", "Delete");
  for (QAction* action : menu->actions()) {
    if (action->text() != deleteText) continue;
    // Removes the menu's own handler, so that only clearAll runs; the action is then enabled even
    // without a selection.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, &TGet::clearAll);
    action->setEnabled(!isReadOnly());
  }
  menu->exec(event->globalPos());
  // createStandardContextMenu leaves the menu to the caller.
  delete menu;
}

}  // namespace kit
