/*
 * Puts up Qt message boxes that differ only in icon and buttons; runBox converts the texts, finds
 * the owner and blocks until the user answers.
 */
#include "kit/msgbox.h"

#include <QMessageBox>
#include <QPushButton>

#include "kit/cp1252.h"
#include "kit/modal.h"

namespace kit {

namespace {

int runBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault) {
  QMessageBox box(icon, fromAnsi(caption), fromAnsiLines(text), buttons, modalOwner());
  box.setDefaultButton(byDefault);
  // Without this Qt guesses the format, and a message containing tags could be shown as rich text.
  box.setTextFormat(Qt::PlainText);
  return box.exec();
}

}  // namespace

void MSGINFO(const std::string& text, const std::string& caption) {
  runBox(QMessageBox::Information, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

void MSGSTOP(const std::string& text, const std::string& caption) {
  runBox(QMessageBox::Critical, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

// Escape counts as No, the one button with that role, and gives false.
bool MSGYESNO(const std::string& text, const std::string& caption) {
  return runBox(QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace kit
