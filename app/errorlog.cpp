/*
 * Writes the report error.log for one run-time error. LOGERROR opens the file, has logLines build
 * the whole report in memory and writes it line by line. The report runs from the environment
 * through the settings and the error's own fields to the call trace, and closes with the blank
 * terminal image. STRVALUE and ARGUMENTS turn the values into text.
 */
#include <cstdio>
#include <ctime>
#include <iterator>
#include <utility>
#include <vector>

#include "app/errorsys.h"
#include "runtime/format.h"
#include "runtime/settings.h"
#include "runtime/system.h"
#include "runtime/version.h"

namespace {

// The runtime's text terminal: 80 rows of 25 columns, never displayed, so its
// image is blank.
constexpr int kTermRows = 80;
constexpr int kTermCols = 25;
// This is 24, and the headings after the settings are centred to it, not to the 79 of the first
// two.
constexpr int kLastCol = kTermCols - 1;

// The text centred in width: half the spare fill before it (rounded down),
// the rest after; a longer text is cut to the width.
std::string centred(const std::string& text, size_t width, char fill) {
  // At width 24, " Internal Error Handling Information  " is cut to " Internal Error Handling",
  // and "Detailed Work Area Items" fits exactly, so it gets no fill.
  if (text.size() >= width) return text.substr(0, width);
  const size_t spare = width - text.size();
  // The odd character goes to the right: " Video Screen Dump " has 19 characters, so width 24
  // leaves 5, 2 before and 3 after.
  return std::string(spare / 2, fill) + text + std::string(spare - spare / 2, fill);
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
  return rt::DTOC(rt::Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
}

std::string timeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
  return buf;
}

// The settings in the log's order, with the values this program runs with.
std::vector<std::pair<const char*, std::string>> settingLines() {
  // Apart from the insert mode, these values are constants and not read from the runtime. A
  // setting changed elsewhere, such as SET_DELETED in MAIN, must be changed here too. Debug and
  // Printer leave out the on/off flag and so read "False", where the other logicals read "On" or
  // "Off".
  const rt::Value on(true), off(false);
  return {
      {"Exact is ........: ", STRVALUE(off, true)},
      {"Fixed is ........: ", STRVALUE(off, true)},
      {"Decimals is at ..: ", STRVALUE(rt::Value(2))},
      {"Date Format is ..: ", "mm/dd/yy"},
      {"Epoch is ........: ", STRVALUE(rt::Value(1900))},
      {"Path is .........: ", ""},
      {"Default is ......: ", ""},
      {"Exclusive is ....: ", STRVALUE(on, true)},
      {"SoftSeek is .....: ", STRVALUE(off, true)},
      {"Unique is .......: ", STRVALUE(off, true)},
      {"Deleted is ......: ", STRVALUE(on, true)},
      {"Cancel is .......: ", STRVALUE(on, true)},
      {"Debug is ........: ", STRVALUE(off)},
      {"Color is ........: ", "W/N,N/W,N/N,N/N,N/W"},
      {"Cursor is .......: ", STRVALUE(rt::Value(1))},
      {"Console is ......: ", STRVALUE(on, true)},
      {"Alternate is ....: ", STRVALUE(off, true)},
      {"AltFile is ......: ", ""},
      {"Device is .......: ", "SCREEN"},
      {"Printer is ......: ", STRVALUE(off)},
      {"PrintFile is ....: ", "PRN"},
      {"Margin is .......: ", STRVALUE(rt::Value(0))},
      {"Bell is .........: ", STRVALUE(off, true)},
      {"Confirm is ......: ", STRVALUE(off, true)},
      {"Escape is .......: ", STRVALUE(on, true)},
      {"Insert is .......: ", STRVALUE(rt::Value(rt::insertMode()), true)},
      {"Intensity is ....: ", STRVALUE(on, true)},
      {"Scoreboard is ...: ", STRVALUE(on, true)},
      {"Delimeters is ...: ", STRVALUE(off, true)},
      {"Delimchars is ...: ", "::"},
      {"Wrap is .........: ", STRVALUE(off, true)},
      {"Message is ......: ", STRVALUE(rt::Value(0))},
      {"MCenter is ......: ", STRVALUE(off, true)},
  };
}

std::string traceLine(const std::string& proc, int line, const std::string& module) {
  // Names are cut or padded to 21 characters so that the colons line up; "MAIN" gets 17 blanks.
  // The number picture is seven wide, which keeps the module column straight as well.
  std::string name = proc.substr(0, 21);
  name.resize(21, ' ');
  return name + " : " + rt::TRANSFORM(rt::Value(line), "999,999") + " in Module: " + module;
}

// The lines carry no line ends; LOGERROR adds them.
std::vector<std::string> logLines(const rt::ErrorRecord& e) {
  std::vector<std::string> lines = {
      centred(" Error log file ", 79, '*'),
      "",
      "Date ............: " + today(),
      "Time ............: " + timeOfDay(),
      "Available Memory : " + rt::availableMemoryKb(),
      "Multi Threading  : No",
      "VM Optimization  : 0",
      "Application      : " + rt::programPath(),
      "Operating System : " + rt::operatingSystem(),
      "Compiler         : " + rt::compilerName(),
      rt::runtimeName() + " Version : " + rt::runtimeVersion(),
      "Build Date       : " + rt::runtimeBuildDate(),
      "",
      centred(" Environmental Information ", 79, '-'),
      "",
  };
  for (const auto& [label, value] : settingLines()) lines.push_back(label + value);
  const std::vector<std::string> middle = {
      "",
      centred("Detailed Work Area Items", kLastCol, '='),
      "",
      "",
      centred(" Internal Error Handling Information  ", kLastCol, '+'),
      "",
      "Subsystem Call ..: " + e.SubSystem,
      "System Code .....: " + STRVALUE(rt::Value(e.SubCode)),
      "Default Status ..: " + STRVALUE(rt::Value(e.CanDefault)),
      "Description .....: " + e.Description,
      "Operation .......: " + e.Operation,
      "Arguments .......: " + ARGUMENTS(e),
      "Involved File ...: " + e.FileName,
      "Dos Error Code ..: " + std::to_string(e.OsCode),
      "",
      " Trace Through:",
      std::string(16, '-'),
      traceLine(e.ProcName, e.ProcLine, e.ModuleName),
  };
  lines.insert(lines.end(), middle.begin(), middle.end());
  // The trace starts with the function in which the error arose, already
  // listed above; its callers follow, out to MAIN.
  const size_t first = !e.trace.empty() && e.trace[0].procName == e.ProcName ? 1 : 0;
  // With ProcName "CatRep" and a trace of CatRep and MAIN, first is 1 and only MAIN is added here.
  // If the names differ, the whole trace is listed.
  for (size_t i = first; i < e.trace.size(); ++i)
    lines.push_back(traceLine(e.trace[i].procName, e.trace[i].procLine, e.trace[i].moduleName));
  lines.insert(lines.end(), {"", "", centred(" Video Screen Dump ", kLastCol, '#'), ""});
  // The corners make the border 27 characters wide, the same as a row of 25 blanks between its two
  // bars.
  const std::string border = "+" + std::string(kTermCols, '-') + "+";
  lines.push_back(border);
  for (int row = 0; row < kTermRows; ++row)
    lines.push_back("|" + std::string(kTermCols, ' ') + "|");
  lines.push_back(border);
  lines.insert(lines.end(), {"", ""});
  return lines;
}

}  // namespace

// Opening with "wb" empties an existing file, so the log holds the latest error only, and binary
// mode leaves the explicit CR LF as written.
void LOGERROR(const rt::ErrorRecord& e) {
  std::FILE* file = std::fopen("error.log", "wb");
  // The failure is not reported; DEFERROR goes on to request the program's end either way.
  if (!file) return;
  for (const std::string& line : logLines(e)) {
    // Writing by length keeps a zero byte inside a value from cutting the line short.
    std::fwrite(line.data(), 1, line.size(), file);
    std::fwrite("\r\n", 1, 2, file);
  }
  std::fclose(file);
}
