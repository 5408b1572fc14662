/*
 * Shows error lines over a row of choice buttons and returns the index of the one taken.
 * errorBoxLines splits the text at semicolons and breakLine wraps each part, both for the box and
 * for standard error. In the dialog, clicks and keys end in take, which records the choice and
 * closes the box, and run then returns it. InternalErrorBox is separate and uses a plain message
 * box.
 */
#include "kit/errorbox.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

#include "kit/cp1252.h"

namespace kit {

namespace {

constexpr size_t kLineWidth = 58;

// Cuts pieces off the front until the rest fits, so the last push always happens and an empty line
// stays one empty line. In a line of 70 characters whose last blank within the first 58 is at
// index 50, the first piece is characters 0 to 49 and the rest has 19.
void breakLine(std::string line, std::vector<std::string>& out) {
  while (line.size() > kLineWidth) {
    const size_t gap = line.find_last_of(" \t", kLineWidth - 1);
    if (gap == std::string::npos) {
      out.push_back(line.substr(0, kLineWidth));
      line.erase(0, kLineWidth);
      continue;
    }
    std::string first = line.substr(0, gap + 1);
    // For a piece of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // piece becomes empty.
    first.erase(first.find_last_not_of(' ') + 1);
    out.push_back(first);
    line.erase(0, gap + 1);
  }
  out.push_back(line);
}

// A dialog whose keyboard handling is its own. The index current_ follows the preselected button,
// and chosen_ stays -1 until take sets it, so closing the box in any other way returns -1.
class ErrorBoxDialog : public QDialog {
 public:
  ErrorBoxDialog(const std::vector<std::string>& lines, const std::vector<std::string>& choices)
      : QDialog(nullptr) {
    setWindowTitle(QStringLiteral("Error"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    QStringList shown;
    for (const auto& line : errorBoxLines(lines)) shown << fromAnsi(line);
    const QString text = shown.join('\n');
    auto* message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("errorBoxText"));
    message->setTextFormat(Qt::PlainText);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(message, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (size_t i = 0; i < choices.size(); ++i) {
      auto* button = new QPushButton(fromAnsi(choices[i]), this);
      // With auto-default off, the focus alone does not make a button the default; preselect
      // decides that.
      button->setAutoDefault(false);
      button->installEventFilter(this);
      connect(button, &QPushButton::clicked, this, [this, i] { take(static_cast<int>(i)); });
      buttons_.push_back(button);
      row->addWidget(button);
    }
    row->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(row);
    setFixedSize(sizeHint());
  }

  int run() {
    if (!buttons_.empty()) preselect(0);
    exec();
    return chosen_;
  }

 protected:
  // The filter sits on each button and sees its key presses first, so that arrows, Tab and Space
  // reach handleKey instead of the button's own handling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
  }

  // Keys the buttons pass on, or that reach the box itself. Taken before the
  // dialog's own handling, which would move the focus on Tab.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::event(event);
  }

 private:
  bool handleKey(QKeyEvent* key) {
    // Without buttons there is nothing to index and the modulo below would divide by zero; the key
    // goes on to QDialog.
    if (buttons_.empty()) return false;
    const int n = static_cast<int>(buttons_.size());
    switch (key->key()) {
      case Qt::Key_Right:
      case Qt::Key_Tab:
        preselect((current_ + 1) % n);
        return true;
      case Qt::Key_Left:
      case Qt::Key_Backtab:
        // Adding n keeps the operand from going negative: with three buttons, left from 0 gives (0
        // + 3 - 1) % 3 = 2.
        preselect((current_ + n - 1) % n);
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        take(current_);
        return true;
      case Qt::Key_Escape:
        reject();
        return true;
      default:
        break;
    }
    // The first letter of a choice, by its key, so that either case takes it.
    QChar typed;
    if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
      typed = QChar('A' + (key->key() - Qt::Key_A));
    else if (key->text().size() == 1 && key->text()[0].isLetter())
      typed = key->text()[0].toUpper();
    if (typed.isNull()) return false;
    // When two choices share a first letter, the one further left wins.
    for (int i = 0; i < n; ++i) {
      const QString label = buttons_[i]->text();
      if (!label.isEmpty() && label[0].toUpper() == typed) {
        take(i);
        return true;
      }
    }
    return false;
  }

  // Default button, focus and current_ change together, so that the button drawn as preselected is
  // the one Enter takes.
  void preselect(int index) {
    current_ = index;
    buttons_[index]->setDefault(true);
    buttons_[index]->setFocus(Qt::TabFocusReason);
  }

  void take(int index) {
    // Stored before accept, which ends the exec that run is waiting in.
    chosen_ = index;
    accept();
  }

  std::vector<QPushButton*> buttons_;
  int current_ = 0;
  int chosen_ = -1;
};

}  // namespace

// A semicolon at the end adds an empty line: "a;" gives "a" and "". An empty input line gives one
// empty line too.
std::vector<std::string> errorBoxLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    size_t start = 0;
    for (;;) {
      const size_t semi = line.find(';', start);
      breakLine(line.substr(start, semi == std::string::npos ? std::string::npos : semi - start),
                out);
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }
  return out;
}

int ErrorBox(const std::vector<std::string>& lines, const std::vector<std::string>& choices) {
  // The cast gives null both when there is no application object and when it is a plain
  // QCoreApplication, which cannot show widgets.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // No GUI to ask: tell standard error and take the first choice.
    for (const auto& line : errorBoxLines(lines)) std::fprintf(stderr, "%s\n", line.c_str());
    return choices.empty() ? -1 : 0;
  }
  // No owner: a window that an error's callback destroys cannot take the box
  // with it. Application-modal and on top, it stays in front of every window.
  ErrorBoxDialog box(lines, choices);
  return box.run();
}

void InternalErrorBox(const std::string& caption, const std::string& text) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QMessageBox box(QMessageBox::Critical, fromAnsi(caption), fromAnsi(text), QMessageBox::Ok,
                  nullptr);
  box.exec();
}

}  // namespace kit
