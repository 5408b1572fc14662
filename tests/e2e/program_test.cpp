// The real program on a desktop of its own, used as a person uses it: the
// boxes and windows it shows are found by their titles and looked at in
// screenshots; keys and clicks are real X events.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "tests/e2e/desktop.h"
#include "tests/support/testdb.h"

namespace {

using e2e::Desktop;
using e2e::waitFor;
using e2e::WindowId;

const QString kFrame = "Quenlar Internet Server Demo";
const QString kWelcome = "Bienvenido / Welcome";
const QString kWaitBox = "Por favor espere / Please Wait";
const QString kRefusal = "AIS Error";

using Settings = std::map<std::string, std::optional<std::string>>;

// The program, started on the desktop with the settings in a folder of its
// own; killed if a test leaves it running.
class Program {
 public:
  Program(const Desktop& desktop, const Settings& settings, const QStringList& arguments = {}) {
    QProcessEnvironment env = desktop.environment();
    for (const char* name : {"AIS_DICTIONARY", "AIS_USER", "AIS_PASSWORD"}) env.remove(name);
    for (const auto& [name, value] : settings) {
      if (value) env.insert(QString::fromStdString(name), QString::fromStdString(*value));
    }
    env.insert("QT_QPA_PLATFORM", "xcb");
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(cwd_.path());
    process_.start(AISDEMO_PATH, arguments);
  }
  ~Program() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  // The exit code; -1 when the program did not end by itself in time.
  int exitCode(int ms = 20000) {
    if (!process_.waitForFinished(ms)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  QString errors() { return errors_ += QString::fromLocal8Bit(process_.readAllStandardError()); }
  QString folder() const { return cwd_.path(); }

 private:
  QTemporaryDir cwd_;
  QProcess process_;
  QString errors_;
};

QString text(const std::string& s) {
  return QString::fromStdString(s);
}

// A bar button's bitmap as the screen shows it: its last rows may lie under
// the bar's lower edge.
QImage bitmap(const char* name) {
  const QImage whole(QString(":/res/%1.bmp").arg(name));
  return whole.copy(0, 0, whole.width(), whole.height() - 8);
}

class ProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "e2e";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    desktop_ = new Desktop;
    schema_ = "e2e_program";
    dictionary_ = testdb::createDictionary(schema_);
  }
  static void TearDownTestSuite() {
    delete desktop_;
    desktop_ = nullptr;
  }

  // A user of its own for each run, whose sessions the server reports on
  // when they end without the client saying goodbye.
  static testdb::Credentials freshUser(const std::string& schema = schema_) {
    testdb::Credentials user = testdb::createClientUser(schema);
    testdb::exec("ALTER ROLE \"" + user.user + "\" SET log_min_messages = debug1");
    return user;
  }
  static Settings settingsOf(const testdb::Credentials& user,
                             const std::string& dictionary = dictionary_) {
    return {
        {"AIS_DICTIONARY", dictionary}, {"AIS_USER", user.user}, {"AIS_PASSWORD", user.password}};
  }

  static std::vector<std::string> backendsOf(const testdb::Credentials& user) {
    std::vector<std::string> pids;
    for (const auto& row :
         testdb::query("SELECT pid FROM pg_stat_activity WHERE usename = $1", {user.user}))
      pids.push_back(*row.at(0));
    return pids;
  }

  // Waits until the user's sessions have left the server, and says whether
  // any of them was dropped by the process's exit instead of being ended
  // by the client's shutdown.
  static void expectEndedByTheClient(const testdb::Credentials& user,
                                     const std::vector<std::string>& backends) {
    EXPECT_TRUE(waitFor([&] { return backendsOf(user).empty(); }, 10000))
        << "the session is still on the server";
    const std::string log = *testdb::query(
        "SELECT pg_read_file(current_setting('data_directory') || '/../log/server.log')")[0][0];
    for (const std::string& pid : backends) {
      EXPECT_EQ(log.find("[" + pid + "] DEBUG:  unexpected EOF on client connection"),
                std::string::npos)
          << "session " << pid << " ended with the process, not through the client's shutdown";
    }
  }

  static Desktop* desktop_;
  static std::string schema_;
  static std::string dictionary_;
};
Desktop* ProgramTest::desktop_ = nullptr;
std::string ProgramTest::schema_;
std::string ProgramTest::dictionary_;

// Where the frame's parts lie on the screen once it shows.
struct FrameView {
  WindowId id;
  QRect client;
  QImage empty;    // the client area with no child window open
  QPoint own, pv;  // the bar buttons' bitmaps
  QRect area;      // the child-window area

  // Opens the menu's first pull-down and takes its item by keys.
  void menuItem(const Desktop& d, int downs) const {
    d.click(client.topLeft() + QPoint(25, 8));
    ASSERT_TRUE(waitFor(
        [&] {
          return d.tool("xdotool", {"search", "--onlyvisible", "--classname", "^aisdemo$"})
                     .count('\n') > 1;
        },
        5000))
        << "the pull-down does not open";
    QStringList keys;
    for (int i = 0; i < downs; ++i) keys << "Down";
    d.key(keys << "Return");
  }

  QImage areaShot(const Desktop& d) const { return d.shot(area.translated(client.topLeft())); }
  // Whether a child window shows in the area, and whether it has the
  // catalog window's exit button.
  bool childShown(const Desktop& d) const { return !childRect(d).isEmpty(); }
  // Where the area differs from the empty one: the child windows, in
  // coordinates of the screen.
  QRect childRect(const Desktop& d) const {
    const QImage now = areaShot(d), before = empty.copy(area);
    QRect changed;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x)
        if (now.pixel(x, y) != before.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    return changed.translated(client.topLeft() + area.topLeft());
  }
  // Closes the one child window by the close box at the right of its
  // caption.
  void closeChild(const Desktop& d) const {
    const QRect child = childRect(d);
    d.click(QPoint(child.right() - 16, child.top() + 10));
  }
  bool catalogShown(const Desktop& d) const {
    return e2e::find(areaShot(d), bitmap("SALIR")).has_value();
  }
};

FrameView viewOf(const Desktop& d, const WindowId& id) {
  FrameView v;
  v.id = id;
  v.client = d.client(id);
  // The bar's bitmaps are drawn once the frame has painted.
  std::optional<QPoint> own, pv;
  waitFor(
      [&] {
        v.empty = d.shot(v.client);
        const QImage top = v.empty.copy(0, 0, 400, 150);
        own = e2e::find(top, bitmap("OWN"));
        pv = e2e::find(top, bitmap("PV"));
        return own && pv;
      },
      10000);
  if (!own || !pv) {
    ADD_FAILURE() << "the bar's bitmaps are not drawn";
    return v;
  }
  v.own = *own;
  v.pv = *pv;
  // The empty area between the bar and the message bar is all in the
  // workspace colour.
  const int x = v.client.width() / 2;
  const QRgb workspace = v.empty.pixel(x, v.client.height() / 2);
  int top = v.own.y(), bottom = v.client.height() / 2;
  while (top < bottom && v.empty.pixel(x, top) != workspace) ++top;
  while (bottom < v.client.height() && v.empty.pixel(x, bottom) == workspace) ++bottom;
  v.area = QRect(0, top, v.client.width(), bottom - top);
  return v;
}

TEST_F(ProgramTest, RefusedConnectionShowsTheRefusalBoxAloneAndExitsZero) {
  const testdb::Credentials user = freshUser();
  struct Case {
    const char* what;
    Settings settings;
    const char* said;   // on standard error
    QStringList close;  // keys that close the box
  } cases[] = {
      {"wrong password",
       {{"AIS_DICTIONARY", dictionary_}, {"AIS_USER", user.user}, {"AIS_PASSWORD", "wrong"}},
       "connection refused",
       {"Return"}},
      {"missing password",
       {{"AIS_DICTIONARY", dictionary_}, {"AIS_USER", user.user}, {"AIS_PASSWORD", std::nullopt}},
       "AIS_PASSWORD",
       {"Escape"}},
      {"missing dictionary",
       {{"AIS_USER", user.user}, {"AIS_PASSWORD", user.password}},
       "AIS_DICTIONARY",
       {"space"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program program(*desktop_, c.settings);
    const auto box = desktop_->waitWindow(kRefusal);
    ASSERT_TRUE(box) << program.errors().toStdString();
    EXPECT_EQ(desktop_->titles(), QStringList{kRefusal});
    desktop_->key(c.close);
    EXPECT_EQ(program.exitCode(), 0) << program.errors().toStdString();
    EXPECT_TRUE(program.errors().contains(c.said)) << program.errors().toStdString();
    EXPECT_FALSE(program.errors().contains(text(user.password)));
    EXPECT_TRUE(desktop_->titles().isEmpty());
  }
  EXPECT_TRUE(backendsOf(user).empty());
}

TEST_F(ProgramTest, AcceptedConnectionGreetsWaitsAndOpensBothWindowsFromBarAndMenu) {
  const testdb::Credentials user = freshUser();
  // Arguments change nothing, not even for Qt.
  Program program(*desktop_, settingsOf(user), {"-platform", "offscreen", "--no-such-option"});

  ASSERT_TRUE(desktop_->waitWindow(kWelcome)) << program.errors().toStdString();
  EXPECT_EQ(desktop_->titles(), QStringList{kWelcome});
  const std::vector<std::string> backends = backendsOf(user);
  EXPECT_EQ(backends.size(), 1u);

  // The catalog held by another session keeps the wait box up: the first
  // open waits for it.
  testdb::exec("BEGIN; LOCK TABLE \"" + schema_ + "\".\"CATCUE\" IN ACCESS EXCLUSIVE MODE");
  desktop_->key({"Escape"});  // closes the welcome box as OK does
  const auto waitBox = desktop_->waitWindow(kWaitBox, 1500);
  if (waitBox) {
    EXPECT_EQ(desktop_->titles(), QStringList{kWaitBox});
    const QRect outer = desktop_->outer(*waitBox);
    EXPECT_EQ(outer.size(), QSize(418, 60)) << "with its frame";
    EXPECT_LE((outer.center() - QRect(0, 0, 1280, 1024).center()).manhattanLength(), 2)
        << "centred on the screen";
    // The window manager still draws a close box; neither it nor Alt+F4
    // closes the box.
    desktop_->click(desktop_->closeBox(*waitBox));
    desktop_->key({"alt+F4"});
    EXPECT_FALSE(desktop_->waitGone(kWaitBox, 300)) << "the user closed the wait box";
    // Its text is drawn before the first work area is open.
    const QImage inside = desktop_->shot(desktop_->client(*waitBox));
    const QRgb ground = inside.pixel(0, 0);
    int inked = 0;
    for (int y = 0; y < inside.height(); ++y)
      for (int x = 0; x < inside.width(); ++x) inked += inside.pixel(x, y) != ground;
    EXPECT_GT(inked, 200) << "no text in the wait box";
  }
  testdb::exec("COMMIT");
  ASSERT_TRUE(waitBox) << "no wait box";

  const auto frame = desktop_->waitWindow(kFrame);
  ASSERT_TRUE(frame) << program.errors().toStdString();
  EXPECT_TRUE(desktop_->waitGone(kWaitBox));
  EXPECT_EQ(desktop_->titles(), QStringList{kFrame});
  const FrameView view = viewOf(*desktop_, *frame);
  // The bitmaps stand centred in their buttons, 45 pixels apart.
  EXPECT_EQ(view.pv - view.own, QPoint(45, 0));
  ASSERT_FALSE(view.childShown(*desktop_));

  const auto opened = [&](bool catalog) {
    EXPECT_TRUE(waitFor([&] { return view.childShown(*desktop_); }, 10000)) << "no window opened";
    EXPECT_EQ(waitFor([&] { return view.catalogShown(*desktop_); }, catalog ? 10000 : 300), catalog)
        << (catalog ? "not the catalog window" : "the catalog window instead");
  };
  const auto center = [](QPoint bitmapAt) { return bitmapAt + QPoint(20, 20); };

  // Bar button 2, closed again; menu item 1, closed again; then menu item
  // 2 and bar button 1, both left open for "Exit / Salir".
  desktop_->click(view.client.topLeft() + center(view.pv));
  opened(false);
  view.closeChild(*desktop_);
  EXPECT_TRUE(waitFor([&] { return !view.childShown(*desktop_); }, 10000));

  view.menuItem(*desktop_, 1);
  opened(true);
  desktop_->key({"Escape"});
  EXPECT_TRUE(waitFor([&] { return !view.childShown(*desktop_); }, 10000));

  view.menuItem(*desktop_, 2);
  opened(false);
  desktop_->click(view.client.topLeft() + center(view.own));
  opened(true);

  // "Exit / Salir" follows the separator.
  view.menuItem(*desktop_, 3);
  EXPECT_EQ(program.exitCode(), 0) << program.errors().toStdString();
  EXPECT_TRUE(desktop_->titles().isEmpty());
  EXPECT_FALSE(program.errors().contains(text(user.password)));
  expectEndedByTheClient(user, backends);
}

TEST_F(ProgramTest, TheCloseBoxAndAltF4EndTheFrameWithItsChildWindows) {
  struct Case {
    const char* what;
    std::function<void(const FrameView&)> close;
  } cases[] = {
      {"close box", [](const FrameView& v) { desktop_->click(desktop_->closeBox(v.id)); }},
      {"Alt+F4", [](const FrameView&) { desktop_->key({"alt+F4"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testdb::Credentials user = freshUser();
    Program program(*desktop_, settingsOf(user));
    ASSERT_TRUE(desktop_->waitWindow(kWelcome)) << program.errors().toStdString();
    const std::vector<std::string> backends = backendsOf(user);
    desktop_->key({"Return"});
    const auto frame = desktop_->waitWindow(kFrame);
    ASSERT_TRUE(frame) << program.errors().toStdString();
    const FrameView view = viewOf(*desktop_, *frame);
    desktop_->click(view.client.topLeft() + view.own + QPoint(20, 20));
    ASSERT_TRUE(waitFor([&] { return view.catalogShown(*desktop_); }, 10000));
    c.close(view);
    EXPECT_EQ(program.exitCode(), 0) << program.errors().toStdString();
    EXPECT_TRUE(desktop_->titles().isEmpty());
    expectEndedByTheClient(user, backends);
  }
}

TEST_F(ProgramTest, QuitInTheErrorBoxLeavesTheLogAndExitsOne) {
  // A dictionary whose journal is gone: its open fails at start-up.
  const std::string dictionary = testdb::createDictionary("e2e_program_broken", false);
  testdb::exec("DROP TABLE \"e2e_program_broken\".\"ENEPOL\" CASCADE");
  const testdb::Credentials user = freshUser("e2e_program_broken");
  Program program(*desktop_, settingsOf(user, dictionary));
  ASSERT_TRUE(desktop_->waitWindow(kWelcome)) << program.errors().toStdString();
  const std::vector<std::string> backends = backendsOf(user);
  desktop_->key({"Return"});
  ASSERT_TRUE(desktop_->waitWindow("Error")) << program.errors().toStdString();
  EXPECT_FALSE(desktop_->titles().contains(kFrame));
  desktop_->key({"q"});
  EXPECT_EQ(program.exitCode(), 1) << program.errors().toStdString();
  EXPECT_TRUE(desktop_->titles().isEmpty());

  QFile log(QDir(program.folder()).filePath("error.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "no error.log";
  const QByteArray written = log.readAll();
  EXPECT_TRUE(written.contains("\r\nDescription .....: Open error\r\n"));
  EXPECT_TRUE(written.contains("\r\nInvolved File ...: ENEPOL\r\n"));
  expectEndedByTheClient(user, backends);
}

}  // namespace
