// The real program against the private server, driven by its test-only
// autopilot (every box accepted, "Exit / Salir" chosen once the frame shows):
// the refused road shows the refusal box alone and exits 0; the accepted one
// greets, opens the work areas in the wait box, reaches the frame, and "Exit /
// Salir" ends it with exit code 0 and its session gone from the server.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

#include "tests/support/testdb.h"

namespace {

struct ProgramRun {
  int exitCode = -1;
  QStringList steps;  // what the autopilot saw, in order
  QString errors;     // standard error
};

using Settings = std::map<std::string, std::optional<std::string>>;

ProgramRun runProgram(const Settings& settings, const QStringList& arguments = {}) {
  QTemporaryDir cwd;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"AIS_DICTIONARY", "AIS_USER", "AIS_PASSWORD"}) env.remove(name);
  for (const auto& [name, value] : settings) {
    if (value) env.insert(QString::fromStdString(name), QString::fromStdString(*value));
  }
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("AIS_TEST_AUTOPILOT", "Exit / Salir");
  QProcess program;
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(cwd.path());
  program.start(AISDEMO_PATH, arguments);
  ProgramRun run;
  if (!program.waitForFinished(60000)) {
    program.kill();
    program.waitForFinished();
    ADD_FAILURE() << "the program did not end";
  }
  run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  run.errors = QString::fromLocal8Bit(program.readAllStandardError());
  for (const QString& line : run.errors.split('\n')) {
    if (line.startsWith("autopilot: ")) run.steps << line.mid(11);
  }
  return run;
}

int sessionsOf(const std::string& user) {
  const auto rows =
      testdb::query("SELECT count(*) FROM pg_stat_activity WHERE usename = $1", {user});
  return std::stoi(*rows.at(0).at(0));
}

class Program : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "e2e";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    dictionary_ = testdb::createDictionary("e2e_startup");
    user_ = testdb::createClientUser("e2e_startup");
  }
  static std::string dictionary_;
  static testdb::Credentials user_;
};
std::string Program::dictionary_;
testdb::Credentials Program::user_;

TEST_F(Program, RefusedConnectionShowsOnlyTheRefusalBoxAndExitsZero) {
  struct Case {
    const char* what;
    Settings settings;
    const char* said;  // on standard error
  } cases[] = {
      {"wrong password",
       {{"AIS_DICTIONARY", dictionary_}, {"AIS_USER", user_.user}, {"AIS_PASSWORD", "wrong"}},
       ""},
      {"missing password",
       {{"AIS_DICTIONARY", dictionary_}, {"AIS_USER", user_.user}, {"AIS_PASSWORD", std::nullopt}},
       "AIS_PASSWORD"},
      {"missing dictionary",
       {{"AIS_USER", user_.user}, {"AIS_PASSWORD", user_.password}},
       "AIS_DICTIONARY"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runProgram(c.settings);
    EXPECT_EQ(run.exitCode, 0) << c.what << "\n" << run.errors.toStdString();
    EXPECT_EQ(run.steps, QStringList({"box AIS Error"})) << c.what;
    EXPECT_TRUE(run.errors.contains(c.said)) << c.what << "\n" << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(QString::fromStdString(user_.password))) << c.what;
  }
  EXPECT_EQ(sessionsOf(user_.user), 0);
}

TEST_F(Program, AcceptedConnectionReachesTheFrameAndExitEndsTheSession) {
  // Arguments change nothing, not even for Qt.
  const ProgramRun run = runProgram(
      {{"AIS_DICTIONARY", dictionary_}, {"AIS_USER", user_.user}, {"AIS_PASSWORD", user_.password}},
      {"-platform", "xcb", "--no-such-option"});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_EQ(run.steps,
            QStringList({"box Bienvenido / Welcome", "waitbox Por favor espere / Please Wait",
                         "frame Quenlar Internet Server Demo"}))
      << run.errors.toStdString();
  EXPECT_FALSE(run.errors.contains(QString::fromStdString(user_.password)));

  // The backend leaves pg_stat_activity a moment after the client hung up.
  int sessions = 1;
  for (int i = 0; i < 50 && (sessions = sessionsOf(user_.user)) > 0; ++i) QThread::msleep(100);
  EXPECT_EQ(sessions, 0);
}

}  // namespace
