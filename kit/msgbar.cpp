/*
 * Paints a frame's status line from a snapshot of the keyboard toggles, the insert mode and the
 * clock, and turns mouse clicks on its fields into actions. A timer calls refresh, which fills the
 * snapshot and asks for a repaint. Painting and hit testing both take their places from itemRect,
 * so a field is clicked exactly where it is drawn. Clicks read and switch the live toggles, not
 * the snapshot, and the bar's picture follows at the next refresh.
 */
#include "kit/msgbar.h"

#include <qdrawutil.h>

#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include "kit/cp1252.h"
#include "kit/keyboard.h"
#include "kit/mdiframe.h"
#include "runtime/settings.h"

namespace kit {

namespace {
// Well under a second, so that while the event loop is free each second of the clock gets at least
// two refreshes and none is skipped.
constexpr int kRefreshMs = 400;
constexpr int kMargin = 2;  // around the fields and between them
constexpr int kPad = 6;     // inside a field, left and right of its text

const char* const kKitVersion = "Lienzo 1.0";

// The text that sets a field's width. Date and time are measured with zeros, not with the current
// value, so their fields keep one width while the digits change.
QString sampleText(TMsgBar::Item item) {
  switch (item) {
    case TMsgBar::Item::Num:
      return QStringLiteral("Num");
    case TMsgBar::Item::Caps:
      return QStringLiteral("Caps");
    case TMsgBar::Item::Ins:
      return QStringLiteral("Ins");
    case TMsgBar::Item::Date:
      return QStringLiteral("00/00/00");
    case TMsgBar::Item::Time:
      return QStringLiteral("00:00:00");
  }
  return QString();
}

// The fields from left to right; itemRect walks them backwards from the right edge.
constexpr TMsgBar::Item kItems[] = {TMsgBar::Item::Num, TMsgBar::Item::Caps, TMsgBar::Item::Ins,
                                    TMsgBar::Item::Date, TMsgBar::Item::Time};
}  // namespace

TMsgBar::TMsgBar(TMdiFrame* frame, const std::string& defaultText, bool centred, bool clock,
                 bool date, bool keyboard)
    : frame_(frame),
      defaultText_(defaultText),
      centred_(centred),
      clock_(clock),
      date_(date),
      keyboard_(keyboard) {
  // itemWidth measures with this font, so it decides the width of every field.
  setFont(frame->font());
  KeyboardState::instance();
  // Takes the first snapshot at once; until the timer's first tick the date and time would
  // otherwise be invalid.
  refresh();
  connect(&timer_, &QTimer::timeout, this, &TMsgBar::refresh);
  timer_.start(kRefreshMs);
  frame->setMsgBar(this);
}

void TMsgBar::setMsg(const std::string& text) {
  text_ = text;
  update();
}

bool TMsgBar::hasItem(Item item) const {
  switch (item) {
    case Item::Num:
    case Item::Caps:
    case Item::Ins:
      return keyboard_;
    case Item::Date:
      return date_;
    case Item::Time:
      return clock_;
  }
  return false;
}

bool TMsgBar::shownOn(Item indicator) const {
  switch (indicator) {
    case Item::Num:
      return num_;
    case Item::Caps:
      return caps_;
    case Item::Ins:
      return ins_;
    default:
      return false;
  }
}

QString TMsgBar::shownText(Item item) const {
  switch (item) {
    case Item::Date:
      return now_.date().toString(QStringLiteral("MM/dd/yy"));
    case Item::Time:
      return now_.time().toString(QStringLiteral("hh:mm:ss"));
    default:
      return sampleText(item);
  }
}

int TMsgBar::itemWidth(Item item) const {
  return fontMetrics().horizontalAdvance(sampleText(item)) + 2 * kPad;
}

// Fields are packed from the right edge, and absent ones take no room. In a bar 300 wide with only
// a date of width 70 and a time of width 66, the time spans 232 to 298 and the date 160 to 230.
QRect TMsgBar::itemRect(Item item) const {
  if (!hasItem(item)) return QRect();
  int right = width() - kMargin;
  for (auto it = std::rbegin(kItems); it != std::rend(kItems); ++it) {
    if (!hasItem(*it)) continue;
    const int w = itemWidth(*it);
    if (*it == item) return QRect(right - w, kMargin, w, height() - 2 * kMargin);
    right -= w + kMargin;
  }
  return QRect();
}

void TMsgBar::refresh() {
  const KeyboardState& keys = KeyboardState::instance();
  num_ = keys.numLock();
  caps_ = keys.capsLock();
  ins_ = rt::insertMode();
  now_ = QDateTime::currentDateTime();
  update();
}

QSize TMsgBar::sizeHint() const {
  return QSize(200, frame_->fontMetrics().height() + 8);
}

void TMsgBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
  int textRight = width() - kMargin;
  for (Item item : kItems) {
    const QRect r = itemRect(item);
    if (r.isNull()) continue;
    // The text field ends a margin before the leftmost item: with an item starting at 160 it ends
    // at 158. With no items it runs to the bar's right margin.
    textRight = std::min(textRight, r.left() - kMargin);
    qDrawShadePanel(&p, r, palette(), true, 1);
    const bool indicator = item == Item::Num || item == Item::Caps || item == Item::Ins;
    // Date and time have no off state, so only indicators can be greyed.
    const bool lit = !indicator || shownOn(item);
    p.setPen(palette().color(lit ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter, shownText(item));
  }
  const QRect field(kMargin, kMargin, textRight - kMargin, height() - 2 * kMargin);
  // In a narrow bar the items may leave no room for the text, which is then not drawn.
  if (field.width() <= 0 || field.height() <= 0) return;
  qDrawShadePanel(&p, field, palette(), true, 1);
  p.setPen(Qt::black);
  p.drawText(field.adjusted(kPad, 0, -kPad, 0),
             Qt::AlignVCenter | (centred_ ? Qt::AlignHCenter : Qt::AlignLeft), fromAnsi(msg()));
}

void TMsgBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  KeyboardState& keys = KeyboardState::instance();
  // An absent item has an empty rectangle, which contains no point, so hasItem need not be asked
  // here.
  if (itemRect(Item::Num).contains(at)) {
    keys.setNumLock(!keys.numLock());
  } else if (itemRect(Item::Caps).contains(at)) {
    keys.setCapsLock(!keys.capsLock());
  } else if (itemRect(Item::Ins).contains(at)) {
    rt::setInsertMode(!rt::insertMode());
  } else if (itemRect(Item::Date).contains(at) || itemRect(Item::Time).contains(at)) {
    openDateTimeSettings();
  }
}

// Qt delivers the second press of a double click here instead of to mousePressEvent. Over an item
// it is handed on as a plain press, so two quick clicks switch a toggle twice.
void TMsgBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  for (Item item : kItems) {
    if (itemRect(item).contains(at)) return mousePressEvent(event);
  }
  toggleDiagnostic();
}

void TMsgBar::toggleDiagnostic() {
  if (diagnostic_) {
    frame_->setWindowTitle(savedCaption_);
  } else {
    // Saved at each switch to the diagnostic caption, since the frame's title may have changed
    // since the last time.
    savedCaption_ = frame_->windowTitle();
    frame_->setWindowTitle(QStringLiteral("%1 - %2 x %3, %4 child windows")
                               .arg(QLatin1String(kKitVersion))
                               .arg(frame_->width())
                               .arg(frame_->height())
                               .arg(frame_->childWindows().size()));
  }
  diagnostic_ = !diagnostic_;
}

// Takes the first program of the table that is found and returns whether it started; if that start
// fails, the later ones are not tried.
bool openDateTimeSettings() {
  static const std::pair<const char*, const char*> programs[] = {
      {"gnome-control-center", "datetime"},
      {"kcmshell6", "kcm_clock"},
      {"kcmshell5", "clock"},
      {"xfce4-datetime-settings", nullptr},
  };
  for (const auto& [program, argument] : programs) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
    if (path.isEmpty()) continue;
    QStringList args;
    if (argument) args << QString::fromLatin1(argument);
    // The settings program gets the environment without the program's own
    // settings: the password, above all, stays with this process.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const std::string& name : rt::programSettingNames())
      environment.remove(QString::fromStdString(name));
    QProcess process;
    process.setProgram(path);
    process.setArguments(args);
    process.setProcessEnvironment(environment);
    // Detached, because the local QProcess is destroyed on return and would end a child it still
    // managed.
    return process.startDetached();
  }
  return false;
}

}  // namespace kit
