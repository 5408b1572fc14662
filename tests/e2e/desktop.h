#pragma once
// A desktop of its own for end-to-end tests: an X server on a free display
// (Xvfb) with a window manager that draws frames, handles the close box and
// Alt+F4 (openbox), the real program started on it, and the tools a person's
// hands and eyes stand for: xdotool for input, xwininfo and xprop for what
// the window system knows, import for screenshots.
//
// Every wait polls until its condition holds or its time is up; nothing
// sleeps for a fixed time.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <optional>
#include <stdexcept>

namespace e2e {

using WindowId = QString;

// Polls f until it returns true or ms have passed; the last answer.
inline bool waitFor(const std::function<bool()>& f, int ms) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (f()) return true;
    if (clock.elapsed() > ms) return false;
    QThread::msleep(20);
  }
}

class Desktop {
 public:
  Desktop() {
    if (!home_.isValid()) throw std::runtime_error("no temporary folder");
    // -displayfd picks the first free display and writes its number.
    xserver_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!xserver_.waitForStarted(10000)) throw std::runtime_error("Xvfb does not start");
    QByteArray number;
    waitFor(
        [&] {
          xserver_.waitForReadyRead(100);
          number += xserver_.readAllStandardOutput();
          return number.contains('\n') || xserver_.state() != QProcess::Running;
        },
        10000);
    if (!number.contains('\n')) throw std::runtime_error("Xvfb gives no display");
    display_ = ":" + QString::fromLatin1(number.trimmed());

    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("DISPLAY", display_);
    env_.insert("HOME", home_.path());  // no one's own window-manager settings
    env_.insert("XDG_RUNTIME_DIR", home_.path());
    env_.insert("XDG_CONFIG_HOME", home_.path());
    wm_.setProcessEnvironment(env_);
    wm_.start("openbox", {"--sm-disable"});
    if (!wm_.waitForStarted(10000)) throw std::runtime_error("openbox does not start");
    if (!waitFor(
            [&] {
              return tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("#");
            },
            10000))
      throw std::runtime_error("the window manager does not come up");
  }

  ~Desktop() {
    for (QProcess* p : {&wm_, &xserver_}) {
      p->terminate();
      if (!p->waitForFinished(5000)) {
        p->kill();
        p->waitForFinished();
      }
    }
  }

  // The environment of a program on this desktop.
  QProcessEnvironment environment() const { return env_; }

  // Runs a tool on this desktop; its standard output.
  QByteArray tool(const QString& program, const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
      p.kill();
      p.waitForFinished();
      ADD_FAILURE() << program.toStdString() << " does not finish";
    }
    return p.readAllStandardOutput();
  }

  // The shown windows of the program, by title, those without one left out.
  std::map<QString, WindowId> windows() const {
    std::map<QString, WindowId> shown;
    const QByteArray ids = tool("xdotool", {"search", "--onlyvisible", "--classname", "^aisdemo$"});
    for (const QByteArray& id : ids.split('\n')) {
      if (id.isEmpty()) continue;
      const QString title =
          QString::fromUtf8(tool("xdotool", {"getwindowname", QString::fromLatin1(id)})).trimmed();
      if (!title.isEmpty()) shown[title] = QString::fromLatin1(id);
    }
    return shown;
  }

  QStringList titles() const {
    QStringList list;
    for (const auto& [title, id] : windows()) list << title;
    return list;
  }

  // Waits until a window with this title is shown.
  std::optional<WindowId> waitWindow(const QString& title, int ms = 20000) const {
    std::optional<WindowId> found;
    waitFor(
        [&] {
          const auto shown = windows();
          if (auto it = shown.find(title); it != shown.end()) found = it->second;
          return found.has_value();
        },
        ms);
    return found;
  }

  bool waitGone(const QString& title, int ms = 10000) const {
    return waitFor([&] { return !windows().count(title); }, ms);
  }

  // A window's client area in screen coordinates.
  QRect client(const WindowId& id) const {
    const QString info = QString::fromUtf8(tool("xwininfo", {"-id", id}));
    const auto number = [&](const char* label) {
      const auto m = QRegularExpression(QString(label) + R"(:\s+(-?\d+))").match(info);
      return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                 number("Height"));
  }

  // The frame the window manager draws around it: left, right, top, bottom.
  QMargins frame(const WindowId& id) const {
    const QString text = QString::fromUtf8(tool("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}));
    const auto m = QRegularExpression(R"(= (\d+), (\d+), (\d+), (\d+))").match(text);
    if (!m.hasMatch()) return {};
    return QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                    m.captured(4).toInt());
  }

  QRect outer(const WindowId& id) const { return client(id).marginsAdded(frame(id)); }

  // A screenshot of part of the screen.
  QImage shot(const QRect& r) const {
    const QString geometry =
        QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    return QImage::fromData(
               tool("import", {"-window", "root", "-crop", geometry, "+repage", "png:-"}), "PNG")
        .convertToFormat(QImage::Format_RGB32);
  }

  // Clicks there, then moves the pointer off every window, so that no
  // tooltip covers what a screenshot looks at next.
  void click(QPoint at, int clicks = 1) const {
    tool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                     "click", "--repeat", QString::number(clicks), "1", "mousemove", "0", "0"});
  }

  // Keys as xdotool names them ("Return", "alt+F4"), to the focused window.
  void key(const QStringList& keys) const {
    tool("xdotool", QStringList{"key", "--delay", "30"} + keys);
  }

  // The title bar's close box of a window in the window manager's frame: the
  // right-most button, centred in the bar.
  QPoint closeBox(const WindowId& id) const {
    const QRect c = client(id);
    const QMargins f = frame(id);
    return QPoint(c.right() - 9, c.top() - f.top() / 2);
  }

 private:
  QTemporaryDir home_;
  QProcess xserver_;
  QProcess wm_;
  QString display_;
  QProcessEnvironment env_;
};

// Where the picture lies exactly inside the image, searched row by row; an
// empty point when it is nowhere.
inline std::optional<QPoint> find(const QImage& image, const QImage& picture) {
  const QImage pic = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y + pic.height() <= image.height(); ++y) {
    for (int x = 0; x + pic.width() <= image.width(); ++x) {
      bool same = true;
      for (int py = 0; same && py < pic.height(); ++py) {
        const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(y + py)) + x;
        const auto* b = reinterpret_cast<const QRgb*>(pic.constScanLine(py));
        same = std::equal(b, b + pic.width(), a,
                          [](QRgb p, QRgb q) { return (p & 0xFFFFFF) == (q & 0xFFFFFF); });
      }
      if (same) return QPoint(x, y);
    }
  }
  return std::nullopt;
}

}  // namespace e2e
