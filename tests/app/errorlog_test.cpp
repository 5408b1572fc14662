/*
 * Checks the error.log that LOGERROR writes into the current directory, by reading the file back
 * and comparing its lines. Most tests fill an ErrorRecord by hand and log it directly; one raises
 * the error through nested procedures, so that the runtime's own trace is logged by an installed
 * handler. The log is split at CRLF, and a missing or bare line end shows up as a failure. Insert
 * mode and the error handler are shared by the whole process, so both are put back after use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/errorsys.h"
#include "runtime/launcher.h"
#include "runtime/settings.h"
#include "runtime/trace.h"
#include "tests/app/scratch_dir.h"
#include "tests/support/error_fields.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using testfiles::readFile;

// Cuts the text at each end mark. A last piece without one is tagged, so "a\r\nb" gives "a" and
// "b<no line end>" and cannot pass for a complete line. Text that ends with the mark yields no
// empty extra line.
std::vector<std::string> split(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size())
    lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start) + "<no line end>");
  return lines;
}

// Each test runs in a fresh directory of its own.
class ErrorLogTest : public ::testing::Test {
 protected:
  // One test switches insert mode on, and the others would then log it as On.
  void TearDown() override { rt::setInsertMode(false); }

  std::vector<std::string> logLines() {
    const std::string text = readFile("error.log");
    EXPECT_FALSE(text.empty());
    const auto lines = split(text, "\r\n");
    // A newline left after splitting at CRLF means that some line was ended without its carriage
    // return.
    for (const auto& line : lines) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    return lines;
  }

  apptest::ScratchDir scratch_{"errorlog"};
  // Refers into scratch_, which therefore has to be declared first.
  const fs::path& dir_ = scratch_.path();
};

// The line that begins with the label, or "<missing>".
std::string line(const std::vector<std::string>& lines, const std::string& label) {
  for (const auto& l : lines)
    if (l.compare(0, label.size(), label) == 0) return l;
  return "<missing>";
}

TEST_F(ErrorLogTest, WritesEveryLineOfTheFixture) {
  rt::ErrorRecord e = testerr::aliasError();
  e.Args = rt::Array{"CATCUE", 4};
  e.ProcName = "CatDel";
  e.ProcLine = 47;
  e.ModuleName = "catdel.cpp";
  // The entries vary in name length and run from one to six digits in the line number, to exercise
  // the layout of the trace columns.
  e.trace = {{"CatDel", 47, "catdel.cpp"},
             {"BrowTable", 1234, "browtable.cpp"},
             {"AVeryLongFunctionNameThatIsCut", 7, "x.cpp"},
             {"MAIN", 123456, "main.cpp"}};
  LOGERROR(e);

  const auto expected =
      split(readFile(fs::path(AIS_SOURCE_DIR) / "tests/app/errorlog_fixture.txt"), "\n");
  const auto lines = logLines();
  // Fatal, because the loop uses one index for both lists.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    // A fixture line starting with ~ holds a regular expression for text that varies between runs;
    // it has to match the whole line.
    if (!expected[i].empty() && expected[i][0] == '~')
      EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i].substr(1))))
          << "line " << i + 1 << ": " << lines[i];
    else
      EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  }
  // The label takes 11 characters after the first 8, so the line needs at least 8 + 11 = 19.
  EXPECT_EQ(lines[10].substr(0, 19).size(), 19u);
  EXPECT_EQ(lines[10].substr(8, 11), " Version : ");
}

TEST_F(ErrorLogTest, ReportsTheInsertModeFileAndSystemCodeAndNoArguments) {
  rt::setInsertMode(true);
  rt::ErrorRecord e = testerr::aliasError();
  e.FileName = "CATCUE.adt";
  e.OsCode = 32;
  e.CanDefault = true;
  LOGERROR(e);
  const auto lines = logLines();
  EXPECT_EQ(line(lines, "Insert is"), "Insert is .......: On");
  EXPECT_EQ(line(lines, "Default Status"), "Default Status ..: True");
  EXPECT_EQ(line(lines, "Arguments"), "Arguments .......: ");
  EXPECT_EQ(line(lines, "Involved File"), "Involved File ...: CATCUE.adt");
  EXPECT_EQ(line(lines, "Dos Error Code"), "Dos Error Code ..: 32");
}

TEST_F(ErrorLogTest, TracesTheProgramsFunctionsFromTheFailingOneOutToMain) {
  // The handler enters a procedure of its own, DEFERROR, which the logged trace must leave out. It
  // returns a value and does not throw, so the nested calls finish normally.
  rt::setErrorHandler([](rt::ErrorRecord& e) {
    RT_PROC("DEFERROR");
    LOGERROR(e);
    return rt::Value(true);
  });
  const auto catDel = [] {
    RT_PROC("CatDel");
    rt::raise(testerr::aliasError());
  };
  const auto browTable = [&] {
    RT_PROC("BrowTable");
    RT_LINE();
    catDel();
  };
  {
    RT_PROC("MAIN");
    browTable();
  }
  rt::setErrorHandler(nullptr);
  const auto lines = logLines();
  const std::regex traceLine("(\\w+) +: +[0-9,]+ in Module: errorlog_test\\.cpp");
  std::vector<std::string> names;
  const auto heading = std::find(lines.begin(), lines.end(), " Trace Through:") - lines.begin();
  // Skips the heading and the line below it, then reads up to the empty line that closes the
  // trace.
  for (size_t i = heading + 2; i < lines.size() && !lines[i].empty(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, traceLine)) << lines[i];
    names.push_back(m[1]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"CatDel", "BrowTable", "MAIN"}));
}

TEST_F(ErrorLogTest, ReplacesAnEarlierLog) {
  // Far longer than a new log, so bytes left over from the old file would be found.
  std::ofstream("error.log", std::ios::binary) << std::string(100000, '\x01');
  LOGERROR(testerr::aliasError());
  const std::string text = readFile("error.log");
  EXPECT_EQ(text.find('\x01'), std::string::npos);
  // The log ends with three line ends, 6 bytes in all.
  EXPECT_EQ(text.rfind("\r\n\r\n\r\n"), text.size() - 6);
}

TEST_F(ErrorLogTest, WritesNothingWhereTheFileCannotBeCreated) {
  // A directory of that name keeps the file from being opened for writing, whatever the user's
  // permissions.
  ASSERT_EQ(mkdir("error.log", 0755), 0);
  LOGERROR(testerr::aliasError());
  EXPECT_TRUE(fs::is_directory("error.log"));
  EXPECT_TRUE(fs::is_empty("error.log"));
}

}  // namespace
