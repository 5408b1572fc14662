/*
 * Builds the print box from library texts and turns the choice made in it into a first and a last
 * page. The constructor wires OK to accept, which checks the choice before the dialog may close.
 * The caller reads the two page numbers once the box is accepted; until then they are 0.
 */
#include "kit/previewprint.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "kit/previewlib.h"

namespace kit {

TPrintBox::TPrintBox(int pages, int current, QWidget* owner)
    : QDialog(owner), pages_(pages), currentPage_(current) {
  using previewlib::text;
  setWindowTitle(text("PRINT_CAPTION"));
  // The three buttons share this dialog as parent, so Qt makes them exclusive: checking one clears
  // the others.
  all_ = new QRadioButton(text("PRINT_ALL").arg(pages), this);
  current_ = new QRadioButton(text("PRINT_CURRENT").arg(current), this);
  range_ = new QRadioButton(text("PRINT_RANGE"), this);
  from_ = new QLineEdit(QString::number(1), this);
  to_ = new QLineEdit(QString::number(pages), this);
  all_->setChecked(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(text("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(text("CANCEL"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TPrintBox::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TPrintBox::reject);
  // Typing a page number chooses the range.
  for (QLineEdit* e : {from_, to_})
    connect(e, &QLineEdit::textEdited, range_, [this] { range_->setChecked(true); });

  auto* grid = new QGridLayout(this);
  grid->addWidget(all_, 0, 0, 1, 4);
  grid->addWidget(current_, 1, 0, 1, 4);
  grid->addWidget(range_, 2, 0);
  grid->addWidget(new QLabel(text("PRINT_FROM"), this), 2, 1);
  grid->addWidget(from_, 2, 2);
  grid->addWidget(new QLabel(text("PRINT_TO"), this), 2, 3);
  grid->addWidget(to_, 2, 4);
  grid->addWidget(buttons, 3, 0, 1, 5);
}

void TPrintBox::accept() {
  if (all_->isChecked()) {
    first_ = 1;
    last_ = pages_;
  } else if (current_->isChecked()) {
    first_ = last_ = currentPage_;
  } else {
    // toInt fails on an empty or non-numeric text, which refuses the range. With 5 pages, 2 to 5
    // and 4 to 4 pass, while 0 to 3, 4 to 2 and 2 to 6 are refused. A refusal leaves the box open
    // and the page numbers untouched.
    bool okFrom = false, okTo = false;
    const int from = from_->text().trimmed().toInt(&okFrom);
    const int to = to_->text().trimmed().toInt(&okTo);
    if (!okFrom || !okTo || from < 1 || from > to || to > pages_) {
      ++refusals_;
      QApplication::beep();
      return;
    }
    first_ = from;
    last_ = to;
  }
  QDialog::accept();
}

}  // namespace kit
