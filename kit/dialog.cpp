/*
 * Builds a modal dialog from a named template and runs it. Controls handed to redefine wait hidden
 * in redefined_ until the first Activate calls build, which reads that map once, so redefine has
 * to come before it. build creates or adopts a widget for each template control, in template
 * order, and fills controls_, the tab chain and firstTabStop_. Later activations reuse the built
 * widgets. The show and paint handlers do the centring.
 */
#include "kit/dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "kit/cp1252.h"
#include "kit/kiterror.h"
#include "kit/modal.h"
#include "kit/rcscript.h"

namespace kit {

TDialog::TDialog(const std::string& caption, const std::string& templateName)
    : QDialog(nullptr), caption_(caption), templateName_(templateName) {}

TDialog::~TDialog() = default;

void TDialog::redefine(int id, const char* className, QWidget* control) {
  // As a child the control is deleted with the dialog; it stays hidden until build gives it its
  // place and visibility.
  control->setParent(this);
  control->hide();
  redefined_[id] = {className, control};
}

QWidget* TDialog::control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

QFont TDialog::templateFont(const DialogTemplate& t) {
  QFont font(fromAnsi(t.fontFace));
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  // 8 points at 96 dpi are 8 * 96 / 72 = 10.67, so 11 pixels; the lower bound of 1 keeps the size
  // valid for setPixelSize.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(t.fontPoints * dpi / 72.0))));
  return font;
}

bool TDialog::build() {
  const std::optional<DialogTemplate> t = findDialogTemplate(templateName_);
  if (!t) return false;
  // A redefined control must match a template control in both id and class. This is checked before
  // any widget is created, and a mismatch makes Activate raise the creation error.
  for (const auto& [id, entry] : redefined_) {
    const bool inTemplate = std::any_of(t->controls.begin(), t->controls.end(), [&](auto& c) {
      return c.id == id && c.className == entry.first;
    });
    if (!inTemplate) return false;
  }

  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  // All bits of Caption must be set, so a style that has only some of them gets no title bar.
  if ((t->style & style::Caption) == style::Caption) flags |= Qt::WindowTitleHint;
  if (t->style & style::SysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  setWindowTitle(fromAnsi(caption_));
  if (t->fontPoints > 0) setFont(templateFont(*t));
  // The font has to be set before this, because the units are measured from it and every size and
  // position below depends on them.
  units_ = DialogUnits::ofFont(font());
  setFixedSize(units_.size(t->width, t->height));

  QWidget* previous = nullptr;
  for (const ControlTemplate& c : t->controls) {
    QWidget* w = nullptr;
    const auto own = redefined_.find(c.id);
    if (own != redefined_.end()) {
      w = own->second.second;
    } else if (c.className == "BUTTON") {
      w = new QPushButton(fromAnsi(c.text), this);
    } else if (c.className == "EDIT") {
      w = new QLineEdit(fromAnsi(c.text), this);
    } else if (c.className == "STATIC") {
      auto* label = new QLabel(fromAnsi(c.text), this);
      static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
      // The low two style bits choose the alignment: 0 left, 1 centre, 2 right; 3 is capped to 2
      // to stay inside the array.
      label->setAlignment(aligns[std::min<uint32_t>(c.style & 3, 2)] | Qt::AlignTop);
      label->setTextFormat(Qt::PlainText);
      w = label;
    } else {
      return false;
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      // A redefined button arrives without a text and takes the template's here.
      if (button->text().isEmpty()) button->setText(fromAnsi(c.text));
      button->setDefault(c.style & style::DefaultButton);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setFrame(c.style & style::Border);
    w->setGeometry(units_.rect(c.x, c.y, c.width, c.height));
    w->setEnabled(!(c.style & style::Disabled));
    const bool tabStop = c.style & style::TabStop;
    if (c.className == "STATIC") {
      w->setFocusPolicy(Qt::NoFocus);
    } else {
      // A control that is no tab stop can still get the focus by a click.
      w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      if (previous) QWidget::setTabOrder(previous, w);
      previous = w;
    }
    if (tabStop && !firstTabStop_ && (c.style & style::Visible)) firstTabStop_ = w;
    w->setVisible(c.style & style::Visible);
    controls_[c.id] = w;
  }
  // A push button is the default one while it has the focus, and only then.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    for (QPushButton* b : findChildren<QPushButton*>()) b->setDefault(b == now);
  });
  built_ = true;
  return true;
}

bool TDialog::Activate(bool centred) {
  if (!built_ && !build()) {
    raiseCreateError({"Cannot create Dialog Box", templateName_, false, false});
    return false;
  }
  centred_ = centred;
  QWidget* owner = modalOwner();
  // The form of setParent with flags is needed: without them the dialog would lose its window type
  // and be embedded in the owner.
  if (owner && owner != this) setParent(owner->window(), windowFlags());
  setModal(true);
  if (firstTabStop_) firstTabStop_->setFocus(Qt::TabFocusReason);
  exec();
  // The owner does not own the dialog object: it is the caller's.
  setParent(nullptr, windowFlags());
  return true;
}

void TDialog::End() {
  done(QDialog::Rejected);
}

// Clearing recentred_ gives each showing one more centring at its first paint; after that,
// repaints leave a dialog that the user has moved where it is.
void TDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  recentred_ = false;
  if (centred_) centreOnScreen(this);
}

void TDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // The frame that a window manager adds is known by the first paint.
  if (centred_ && !recentred_) {
    recentred_ = true;
    centreOnScreen(this);
  }
}

}  // namespace kit
