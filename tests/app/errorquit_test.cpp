// The quit road end to end: a real error box on the offscreen platform,
// "Quit" taken with a key, the log written and the process ended through the
// program end with exit code 1. Each road runs in a child process; the parent
// never starts the GUI.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QMessageBox>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app.h"
#include "app/errorsys.h"
#include "runtime/launcher.h"
#include "runtime/program_end.h"
#include "runtime/trace.h"
#include "tests/app/errorbox_driver.h"
#include "tests/app/scratch_dir.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using testfiles::readFile;

// The tests name error.log relative to the working directory, which a child started by EXPECT_EXIT
// inherits, so the parent reads the very file the child wrote.
class QuitRoadTest : public ::testing::Test {
 protected:
  apptest::ScratchDir scratch_{"errorquit"};
  const fs::path& dir_ = scratch_.path();
};

// canRetry decides the choices the box offers: false leaves Quit alone, true adds Retry.
rt::ErrorRecord openError(const std::string& description, bool canRetry) {
  rt::ErrorRecord e = rt::ERRORNEW();
  e.SubSystem = "ADSCDX";
  e.GenCode = rt::EG_OPEN;
  e.SubCode = 7041;
  e.Description = description;
  e.FileName = "CATCUE";
  e.CanRetry = canRetry;
  return e;
}

// Runs in the child: the program's handler, a program end that reports its
// steps, and a failing operation whose box is answered by `key`.
void failAndQuit(const rt::ErrorRecord& error, int key) {
  boxtest::app();
  ERRORSYS();
  // The hooks are expected to run in the order they were added, so this line must come out before
  // the next one.
  rt::addProgramEndHook([] { std::cerr << "work areas closed\n"; });
  rt::addProgramEndHook([] { std::cerr << "client shut down\n"; });
  // The driver has to stand ready before the error is raised, as raise waits on the box for an
  // answer.
  boxtest::Driver driver({[key](QDialog* box) {
    for (const auto& choice : boxtest::read(box).choices) std::cerr << "[" << choice << "]";
    std::cerr << "\n";
    boxtest::key(box, key);
  }});
  RT_PROC("MAIN");
  rt::raise(error);
  // Reached only if raise returns; the text and exit code 0 then both fail the caller's
  // expectation.
  std::cerr << "operation resumed\n";
  std::exit(0);
}

TEST_F(QuitRoadTest, QuitWritesTheLogAndEndsThroughTheProgramEndWithCode1) {
  // With no ^ in front, output before the choices is tolerated; the $ rejects anything after the
  // second hook's line. Return takes Quit, the only choice.
  EXPECT_EXIT(failAndQuit(openError("Open error", false), Qt::Key_Return),
              ::testing::ExitedWithCode(1), "\\[Quit\\]\nwork areas closed\nclient shut down\n$");
  const std::string log = readFile("error.log");
  EXPECT_NE(log.find("\r\nDescription .....: Open error\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\nMAIN                  : "), std::string::npos);
}

TEST_F(QuitRoadTest, ASecondQuitLeavesOnlyTheSecondErrorsLog) {
  EXPECT_EXIT(failAndQuit(openError("First failure", true), Qt::Key_Q),
              ::testing::ExitedWithCode(1), "\\[Quit\\]\\[Retry\\]\nwork areas closed\n");
  EXPECT_NE(readFile("error.log").find("First failure"), std::string::npos);
  // The second child starts with the first child's error.log still in place, so the checks below
  // show that the log is replaced and not appended to.
  EXPECT_EXIT(failAndQuit(openError("Second failure", true), Qt::Key_Q),
              ::testing::ExitedWithCode(1), "\\[Quit\\]\\[Retry\\]\nwork areas closed\n");
  const std::string log = readFile("error.log");
  EXPECT_EQ(log.find("First failure"), std::string::npos);
  // Equal first and last positions mean one occurrence, but they also hold when the text is absent
  // (npos on both sides), which the next check rules out.
  EXPECT_EQ(log.find("Second failure"), log.rfind("Second failure"));
  EXPECT_NE(log.find("Second failure"), std::string::npos);
}

TEST_F(QuitRoadTest, WithoutAWritableLogTheQuitRoadStillEndsWithCode1) {
  // A directory of that name keeps the log from being opened for writing, whatever rights the user
  // has.
  ASSERT_EQ(mkdir("error.log", 0755), 0);
  EXPECT_EXIT(failAndQuit(openError("Open error", false), Qt::Key_Space),
              ::testing::ExitedWithCode(1), "work areas closed\nclient shut down\n$");
  EXPECT_TRUE(fs::is_empty("error.log"));
}

TEST_F(QuitRoadTest, WithoutAGuiTheBoxLinesGoToStandardErrorAndQuitIsTaken) {
  // Without boxtest::app() the child has no GUI application. Quit is taken although Retry is
  // allowed, and OsCode 2 gives the second line.
  EXPECT_EXIT(
      {
        ERRORSYS();
        rt::ErrorRecord e = openError("Open error", true);
        e.OsCode = 2;
        rt::raise(e);
      },
      ::testing::ExitedWithCode(1), "^Error ADSCDX/7041  Open error: CATCUE\n\\(DOS Error 2\\)\n$");
  EXPECT_NE(readFile("error.log").find("Dos Error Code ..: 2\r\n"), std::string::npos);
}

TEST_F(QuitRoadTest, AnInternalErrorShowsAStopBoxAndSkipsTheProgramEnd) {
  std::ofstream("error.log", std::ios::binary) << "earlier run";
  EXPECT_EXIT(
      {
        boxtest::app();
        ERRORSYS();
        rt::addProgramEndHook([] { std::cerr << "work areas closed\n"; });
        boxtest::Driver driver({[](QDialog* dialog) {
          auto* box = qobject_cast<QMessageBox*>(dialog);
          if (!box) return;
          std::cerr << "box " << (box->icon() == QMessageBox::Critical ? "stop" : "other") << " "
                    << (box->parentWidget() ? "owned" : "unowned") << " ["
                    << box->windowTitle().toStdString() << "] [" << box->text().toStdString()
                    << "]\n";
          // Ok ends the stop box. The pattern ends right after the box line, so a hook that ran
          // afterwards would add text and fail the match.
          box->button(QMessageBox::Ok)->click();
        }});
        rt::ErrorRecord e = rt::ERRORNEW();
        e.CanRetry = true;
        // The handler's "Default" is not allowed here: recovery fails.
        rt::setErrorHandler([](rt::ErrorRecord&) { return rt::Value(false); });
        rt::raise(e);
      },
      ::testing::ExitedWithCode(1),
      "Unrecoverable error 9001: Error recovery failure\n.*"
      "box stop unowned \\[Unrecoverable error 9001: \\] \\[Error recovery failure\\]\n$");
  EXPECT_EQ(readFile("error.log"), "earlier run");
}

}  // namespace
