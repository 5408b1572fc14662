/*
 * Checks how a run-time error is turned into text and into an answer. The first tests feed altered
 * copies of one alias error, or single values, to the formatting functions and compare whole
 * strings, padding included. The later ones let the error handling answer, called directly or
 * through rt::raise, while a boxtest::Driver presses keys in the box that would otherwise wait for
 * a user. The network-error flag and the installed handler outlive a single call, so the tests
 * reset them.
 */
#include "app/errorsys.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"
#include "tests/app/errorbox_driver.h"
#include "tests/support/error_fields.h"

namespace {

// Severities 0 and 1 read as Warning and 3 as Error. The place after the colon is FileName if
// there is one, otherwise Operation; with neither, the colon goes too.
TEST(ErrorMessageTest, ComposesSeverityComponentCodeDescriptionAndPlace) {
  struct Case {
    const char* name;
    std::function<void(rt::ErrorRecord&)> change;
    const char* expected;
  } cases[] = {
      {"alias", [](rt::ErrorRecord&) {}, "Error BASE/1002  Alias does not exist: CATCUE"},
      {"warning", [](rt::ErrorRecord& e) { e.Severity = 1; },
       "Warning BASE/1002  Alias does not exist: CATCUE"},
      {"severity 0", [](rt::ErrorRecord& e) { e.Severity = 0; },
       "Warning BASE/1002  Alias does not exist: CATCUE"},
      {"severity 3", [](rt::ErrorRecord& e) { e.Severity = 3; },
       "Error BASE/1002  Alias does not exist: CATCUE"},
      {"file before operation", [](rt::ErrorRecord& e) { e.FileName = "internet.dd"; },
       "Error BASE/1002  Alias does not exist: internet.dd"},
      {"no place", [](rt::ErrorRecord& e) { e.Operation.clear(); },
       "Error BASE/1002  Alias does not exist"},
      {"empty component", [](rt::ErrorRecord& e) { e.SubSystem.clear(); },
       "Error /1002  Alias does not exist: CATCUE"},
      {"empty description",
       [](rt::ErrorRecord& e) {
         // Both texts are cleared, as a remaining Operation would still be a place to show; the
         // two blanks after the code stay.
         e.Description.clear();
         e.Operation.clear();
       },
       "Error BASE/1002  "},
      {"negative subcode", [](rt::ErrorRecord& e) { e.SubCode = -7; },
       "Error BASE/-7  Alias does not exist: CATCUE"},
  };
  for (const auto& c : cases) {
    rt::ErrorRecord e = testerr::aliasError();
    c.change(e);
    EXPECT_EQ(ERRORMESSAGE(e), c.expected) << c.name;
  }
}

TEST(ArgumentsTest, ListsEachArgumentsTypeAndValue) {
  struct Case {
    rt::Value arg;
    std::string expected;
  } cases[] = {
      {"CATCUE", " [ 1] = Type: C Val: CATCUE"},
      {4, " [ 1] = Type: N Val:          4"},
      {rt::Value(12.5, 2), " [ 1] = Type: N Val:         12.50"},
      {rt::Value(), " [ 1] = Type: U"},
      {rt::Date::fromYmd(2008, 5, 20), " [ 1] = Type: D Val: 20080520"},
      {rt::Date{}, " [ 1] = Type: D Val:         "},
      {true, " [ 1] = Type: L Val: .T."},
      {false, " [ 1] = Type: L Val: .F."},
      {rt::Array{1, 2, 3}, " [ 1] = Type: A Val: { Array of 3 Items }"},
      {rt::Value::hash({{"a", 1}, {"b", 2}}), " [ 1] = Type: H Val: { Hash of 2 Items }"},
      {rt::Block([](const std::vector<rt::Value>&) { return rt::Value(); }),
       " [ 1] = Type: B Val: {|| Block }"},
      {rt::Object{"TWBROWSE", nullptr}, " [ 1] = Type: O Val: { TWBROWSE Object }"},
      {rt::Memo{"notes"}, " [ 1] = Type: M Val: notes"},
      {rt::Pointer{reinterpret_cast<const void*>(0xBEEF)}, " [ 1] = Type: P Val: BEEF"},
  };
  for (const auto& c : cases) {
    rt::ErrorRecord e = testerr::aliasError();
    e.Args = rt::Array{c.arg};
    EXPECT_EQ(ARGUMENTS(e), c.expected);
  }

  rt::ErrorRecord e = testerr::aliasError();
  e.Args = rt::Array{"CATCUE", 4};
  EXPECT_EQ(ARGUMENTS(e), " [ 1] = Type: C Val: CATCUE [ 2] = Type: N Val:          4");
  // The index takes two columns, so each of the first nine entries, like " [ 1] = Type: U", is 15
  // characters long and the tenth starts at 9 * 15 = 135.
  e.Args = rt::Array(10, rt::Value());
  EXPECT_EQ(ARGUMENTS(e).substr(9 * 15), " [10] = Type: U");
  e.Args = rt::Value();
  EXPECT_EQ(ARGUMENTS(e), "");
  // A bare string is not an argument list and gives an empty text, just as nil does.
  e.Args = "CATCUE";
  EXPECT_EQ(ARGUMENTS(e), "");
}

TEST(StrValueTest, ShowsValuesAsTheLogDoes) {
  EXPECT_EQ(STRVALUE("mm/dd/yy"), "mm/dd/yy");
  EXPECT_EQ(STRVALUE(1002), "1002");
  EXPECT_EQ(STRVALUE(-7), "-7");
  EXPECT_EQ(STRVALUE(rt::Value(2.5, 1)), "2.5");
  EXPECT_EQ(STRVALUE(rt::Date::fromYmd(2008, 5, 20)), "05/20/08");
  // The second argument picks the words for a logical: true gives On and Off, false or none gives
  // True and False.
  EXPECT_EQ(STRVALUE(true, true), "On");
  EXPECT_EQ(STRVALUE(false, true), "Off");
  EXPECT_EQ(STRVALUE(true), "True");
  EXPECT_EQ(STRVALUE(false, false), "False");
  EXPECT_EQ(STRVALUE(rt::Value()), "");
  EXPECT_EQ(STRVALUE(rt::Array{1}), "");
}

// silent marks a case answered without a box. In the table that takes canDefault as well as the
// matching error: an open refused with system code 32, or a failed append lock.
struct SilentCase {
  const char* name;
  int genCode, osCode;
  bool canDefault, canRetry;
  bool silent;
};

TEST(DefErrorTest, AnswersZeroDivisorSharingViolationAndAppendLockSilently) {
  const SilentCase cases[] = {
      {"open refused, file in use", rt::EG_OPEN, 32, true, false, true},
      {"append lock failed", rt::EG_APPENDLOCK, 0, true, false, true},
      {"file in use without default", rt::EG_OPEN, 32, false, true, false},
      {"other open error", rt::EG_OPEN, 5, true, false, false},
      {"append lock without default", rt::EG_APPENDLOCK, 0, false, true, false},
  };
  for (const auto& c : cases) {
    // The flag keeps its value between cases, so it is cleared first to show that this call set
    // it.
    rdd::NETERR(false);
    rt::ErrorRecord e = rt::ERRORNEW();
    e.GenCode = c.genCode;
    e.OsCode = c.osCode;
    e.CanDefault = c.canDefault;
    e.CanRetry = c.canRetry;
    e.SubSystem = "ADSCDX";
    bool shown = false;
    // Runs only if a box appears, which a silent case must not cause. The key fits the one choice
    // the case allows, R for Retry or D for Default.
    boxtest::Driver driver({[&](QDialog* box) {
      shown = true;
      boxtest::key(box, c.canRetry ? Qt::Key_R : Qt::Key_D, Qt::NoModifier, c.canRetry ? "r" : "d");
    }});
    const rt::Value answer = DEFERROR(e);
    QApplication::processEvents();
    ASSERT_TRUE(answer.isLogical()) << c.name;
    // Retry answers true, while Default and the silent road both answer false; what tells the
    // silent road apart is NETERR being true.
    EXPECT_EQ(answer.logical(), c.canRetry && !c.silent) << c.name;
    EXPECT_EQ(shown, !c.silent) << c.name;
    EXPECT_EQ(rdd::NETERR(), c.silent) << c.name;
  }

  rt::ErrorRecord zero = rt::ERRORNEW();
  zero.GenCode = rt::EG_ZERODIV;
  zero.CanSubstitute = true;
  const rt::Value answer = DEFERROR(zero);
  ASSERT_TRUE(answer.isNumber());
  EXPECT_EQ(answer.num(), 0);
}

TEST(DefErrorTest, OffersTheAllowedChoicesAndShowsTheBoxAgainWhenClosed) {
  struct Case {
    const char* name;
    std::function<void(rt::ErrorRecord&)> change;
    std::string text;
    std::vector<std::string> choices;
    int key;
    bool expected;
  } cases[] = {
      {"alias: retry",
       [](rt::ErrorRecord&) {},
       "Error BASE/1002  Alias does not exist: CATCUE",
       {"Quit", "Retry"},
       Qt::Key_R,
       true},
      {"arguments and system line",
       [](rt::ErrorRecord& e) {
         // The 4 is padded to ten columns; the text breaks before it and drops the padding, so one
         // line ends in "Val:" and the next starts with "4)".
         e.Args = rt::Array{"CATCUE", 4};
         e.OsCode = 5;
         e.CanDefault = true;
       },
       "Error BASE/1002  Alias does not exist: CATCUE Arguments:\n"
       "( [ 1] = Type: C Val: CATCUE [ 2] = Type: N Val:\n"
       "4)\n"
       "(DOS Error 5)",
       {"Quit", "Retry", "Default"},
       Qt::Key_D,
       false},
      {"default only",
       [](rt::ErrorRecord& e) {
         e.CanRetry = false;
         e.CanDefault = true;
       },
       "Error BASE/1002  Alias does not exist: CATCUE",
       {"Quit", "Default"},
       Qt::Key_D,
       false},
  };
  for (const auto& c : cases) {
    rt::ErrorRecord e = testerr::aliasError();
    c.change(e);
    boxtest::Shown first, second;
    // Escape and closing choose nothing, so the box must come back after each; only the third
    // step's key ends DEFERROR.
    boxtest::Driver driver({[&](QDialog* box) {
                              first = boxtest::read(box);
                              boxtest::key(box, Qt::Key_Escape);
                            },
                            [&](QDialog* box) {
                              second = boxtest::read(box);
                              box->close();
                            },
                            [&](QDialog* box) { boxtest::key(box, c.key); }});
    const rt::Value answer = DEFERROR(e);
    EXPECT_EQ(driver.stepsLeft(), 0u) << c.name;
    EXPECT_EQ(first.text, c.text) << c.name;
    EXPECT_EQ(first.choices, c.choices) << c.name;
    EXPECT_EQ(second.text, first.text) << c.name;
    EXPECT_EQ(second.choices, first.choices) << c.name;
    ASSERT_TRUE(answer.isLogical());
    EXPECT_EQ(answer.logical(), c.expected) << c.name;
  }
}

TEST(DefErrorTest, RetryRepeatsTheOperationUntilItSucceeds) {
  ERRORSYS();
  const auto retry = [](QDialog* box) { boxtest::key(box, Qt::Key_R, Qt::NoModifier, "r"); };
  boxtest::Driver driver({retry, retry});
  // An operation that finds its alias on the third attempt.
  int attempts = 0;
  // Attempts 1 and 2 fail and are answered by the driver's two Retry steps; attempt 3 succeeds and
  // raises nothing.
  const auto aliasExists = [&] { return ++attempts == 3; };
  while (!aliasExists()) {
    if (rt::raise(testerr::aliasError()).how != rt::Recovery::Retry) break;
  }
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(driver.stepsLeft(), 0u);
  // The handler is set for the whole process, so it is taken out before another test runs.
  rt::setErrorHandler(nullptr);
}

}  // namespace
