/*
 * Checks the path of a runtime error from raise through the installed handler to a recovery, and
 * the ways the process ends when there is none. raise completes the record, calls the handler and
 * turns the value it returns into retry, default or substitute, provided the record allows that.
 * An answer that is not allowed, or too deep a nesting, ends in an internal error with exit code
 * 1. The handler is state shared by the whole process, so the fixture resets it after each test.
 * Paths that exit run in a child process through EXPECT_EXIT, which matches what they write to
 * stderr.
 */
#include "runtime/launcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "runtime/program_end.h"
#include "runtime/trace.h"
#include "tests/support/error_fields.h"
#include "tests/support/files.h"

namespace {

using testfiles::readFile;

struct Allowed {
  bool retry, deflt, substitute;
};

rt::ErrorRecord errorAllowing(Allowed a) {
  rt::ErrorRecord e = rt::ERRORNEW();
  e.CanRetry = a.retry;
  e.CanDefault = a.deflt;
  e.CanSubstitute = a.substitute;
  return e;
}

class LauncherTest : public ::testing::Test {
 protected:
  void TearDown() override { rt::setErrorHandler(nullptr); }
  // The value is captured by copy, so the handler stays valid after this call returns.
  void answerWith(rt::Value v) {
    rt::setErrorHandler([v](rt::ErrorRecord&) { return v; });
  }
};

TEST(ErrorRecordTest, StartsAtTheInitialValues) {
  const rt::ErrorRecord e = rt::ERRORNEW();
  EXPECT_TRUE(e.Args.isNil());
  EXPECT_FALSE(e.CanDefault || e.CanRetry || e.CanSubstitute);
  EXPECT_ERROR_FIELDS(e, .severity = 2, .subSystem = "", .genCode = 0, .subCode = 0,
                      .description = "", .operation = "", .fileName = "", .osCode = 0);
}

// Codes in the gaps of the table and negative ones give an empty text instead of failing, whereas
// code 0 has a text of its own.
TEST(ErrorRecordTest, GeneralCodesHaveTheirDescriptions) {
  const std::pair<int, const char*> cases[] = {
      {0, "Unknown error"},
      {1, "Argument error"},
      {5, "Zero divisor"},
      {8, "Operation too complex"},
      {9, ""},
      {10, ""},
      {11, "Memory low"},
      {15, "Alias does not exist"},
      {18, "Alias already in use"},
      {19, ""},
      {20, "Create error"},
      {21, "Open error"},
      {25, "Print error"},
      {26, ""},
      {29, ""},
      {30, "Operation not supported"},
      {35, "Workarea not in use"},
      {40, "Append lock failed"},
      {41, "Lock Failure"},
      {42, ""},
      {-1, ""},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(rt::genCodeDescription(code), text) << code;
}

TEST_F(LauncherTest, AcceptsEachAnswerOnlyWhenTheErrorAllowsIt) {
  struct Answer {
    rt::Value value;
    rt::Recovery how;
    // Points to the permission that this answer depends on, so one loop can check all answers
    // against all combinations.
    bool Allowed::*needs;
  };
  // The type of the value chooses the recovery: true retries, false defaults, and a number, a text
  // or nil is taken as a substitute.
  const Answer answers[] = {
      {true, rt::Recovery::Retry, &Allowed::retry},
      {false, rt::Recovery::Default, &Allowed::deflt},
      {rt::Value(0), rt::Recovery::Substitute, &Allowed::substitute},
      {rt::Value("text"), rt::Recovery::Substitute, &Allowed::substitute},
      {rt::Value(), rt::Recovery::Substitute, &Allowed::substitute},
  };
  for (const auto& answer : answers) {
    // The three bits stand for retry, default and substitute. Mask 6, for example, allows the last
    // two, so the answer true finds retry forbidden and the process must end with error 9001.
    for (int mask = 0; mask < 8; ++mask) {
      const Allowed allowed{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
      answerWith(answer.value);
      const rt::ErrorRecord e = errorAllowing(allowed);
      if (allowed.*answer.needs) {
        const rt::Answer got = rt::raise(e);
        EXPECT_EQ(got.how, answer.how) << "mask " << mask;
        // The value matters for a substitute alone; comparing type letters shows that it came
        // through, nil included.
        if (answer.how == rt::Recovery::Substitute) {
          EXPECT_EQ(got.value.typeLetter(), answer.value.typeLetter());
        }
      } else {
        EXPECT_EXIT(rt::raise(e), ::testing::ExitedWithCode(1),
                    "^Unrecoverable error 9001: Error recovery failure\n$")
            << "mask " << mask;
      }
    }
  }
}

TEST_F(LauncherTest, CompletesDescriptionPlaceAndTrace) {
  rt::ErrorRecord seen;
  // The record is copied because the checks run after raise has returned.
  rt::setErrorHandler([&](rt::ErrorRecord& e) {
    seen = e;
    return rt::Value(false);
  });
  // The raise happens two procedures deep, so the trace must hold CatDel's entry and then its
  // caller MAIN at index 1.
  auto inner = [] {
    RT_PROC("CatDel");
    rt::ErrorRecord e = rt::ERRORNEW();
    // The description is left empty here, so raise has to fill it from general code 15.
    e.GenCode = 15;
    e.CanDefault = true;
    rt::raise(e);
  };
  {
    RT_PROC("MAIN");
    inner();
  }
  EXPECT_EQ(seen.Description, "Alias does not exist");
  EXPECT_EQ(seen.ProcName, "CatDel");
  EXPECT_EQ(seen.ModuleName, "launcher_test.cpp");
  ASSERT_EQ(seen.trace.size(), 2u);
  EXPECT_EQ(seen.trace[1].procName, "MAIN");

  // A description that is already set must win over the general text, which for code 21 would be
  // \"Open error\".
  rt::ErrorRecord own = rt::ERRORNEW();
  own.GenCode = 21;
  own.Description = "Cannot open the dictionary";
  own.CanDefault = true;
  rt::raise(own);
  EXPECT_EQ(seen.Description, "Cannot open the dictionary");
}

TEST_F(LauncherTest, WithoutAHandlerAnErrorDefaultsWhenItMay) {
  EXPECT_EQ(rt::raise(errorAllowing({false, true, false})).how, rt::Recovery::Default);
}

// A handler that raises again while handling, as code running under an open
// error box may do.
int gDepth = 0;
// It has no stop of its own: the return is reached only if the nested raise comes back, so the
// limit inside raise must end the chain.
rt::Value nestingHandler(rt::ErrorRecord&) {
  ++gDepth;
  std::cerr << "depth " << gDepth << "\n";
  rt::raise(errorAllowing({false, true, false}));
  return false;
}

TEST_F(LauncherTest, TheNinthNestedErrorIsInternalError9003) {
  // The first raise brings depth 1, and the handler at depth 8 raises the ninth error, which is
  // refused before a ninth call could print. The pattern has no leading anchor because the lines
  // for the lower depths come first.
  EXPECT_EXIT(
      {
        rt::setErrorHandler(nestingHandler);
        rt::raise(errorAllowing({false, true, false}));
      },
      ::testing::ExitedWithCode(1),
      "depth 8\nUnrecoverable error 9003: Too many recursive error handler calls\n$");
}

TEST_F(LauncherTest, EightNestedErrorsAreStillHandled) {
  int depth = 0;
  std::function<rt::Value(rt::ErrorRecord&)> handler = [&](rt::ErrorRecord&) {
    // Calls 1 to 7 raise again and the eighth returns, which keeps the nesting exactly at the
    // limit.
    if (++depth < 8) rt::raise(errorAllowing({false, true, false}));
    return rt::Value(false);
  };
  rt::setErrorHandler(handler);
  EXPECT_EQ(rt::raise(errorAllowing({false, true, false})).how, rt::Recovery::Default);
  EXPECT_EQ(depth, 8);
  // The count of active calls went back to zero.
  depth = 0;
  // If the first round had left calls counted as active, this second round of eight would pass the
  // limit and end the process.
  EXPECT_EQ(rt::raise(errorAllowing({false, true, false})).how, rt::Recovery::Default);
}

TEST_F(LauncherTest, AfterQuitTheFailedOperationDoesNotResume) {
  EXPECT_EXIT(
      {
        rt::addProgramEndHook([] { std::cerr << "close work areas\n"; });
        rt::addProgramEndHook([] { std::cerr << "shut down\n"; });
        rt::setErrorHandler([](rt::ErrorRecord&) {
          // The error allows a retry alone, so the false returned next would normally be error
          // 9001. The quit request takes precedence: the hooks run in the order they were added
          // and the process exits with 1. The anchored pattern proves that \"resumed\" is not
          // printed.
          rt::requestQuit(1);
          return rt::Value(false);
        });
        // Quit returns false even where no default is allowed.
        rt::raise(errorAllowing({true, false, false}));
        std::cerr << "resumed\n";
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "^close work areas\nshut down\n$");
}

// The pattern is anchored at both ends, so a line from the program-end hook would make it fail.
// The box gets the heading and the message as two separate strings, while stderr shows them on one
// line.
TEST(InternalErrorTest, ShowsTheBoxAndExitsWithoutTheProgramEnd) {
  EXPECT_EXIT(
      {
        rt::addProgramEndHook([] { std::cerr << "program end ran\n"; });
        rt::setInternalErrorBox([](const std::string& caption, const std::string& text) {
          std::cerr << "box [" << caption << "] [" << text << "]\n";
        });
        rt::internalError(9001, "Error recovery failure", false);
      },
      ::testing::ExitedWithCode(1),
      "^Unrecoverable error 9001: Error recovery failure\n"
      "box \\[Unrecoverable error 9001: \\] \\[Error recovery failure\\]\n$");
}

TEST(InternalErrorTest, OnlyAnErrorWithItsOwnTextReplacesTheLog) {
  { std::ofstream("error.log", std::ios::binary) << "earlier run\r\n"; }
  // The child process shares the working directory, so the parent can read what it did to
  // error.log. With false the earlier content must survive; with true the new text replaces it as
  // a whole.
  EXPECT_EXIT(rt::internalError(9003, "Too many recursive error handler calls", false),
              ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(readFile("error.log"), "earlier run\r\n");
  EXPECT_EXIT(rt::internalError(9006, "Memory exhausted: 4096 bytes", true),
              ::testing::ExitedWithCode(1), "Unrecoverable error 9006: ");
  EXPECT_EQ(readFile("error.log"), "Memory exhausted: 4096 bytes");
  std::remove("error.log");
}

TEST(ProgramEndTest, RunsItsStepsOnceInOrderAndExitsWithTheCode) {
  EXPECT_EXIT(
      {
        rt::addProgramEndHook([] { std::cerr << "first\n"; });
        rt::addProgramEndHook([] {
          std::cerr << "second\n";
          rt::programEnd(5);  // a step that leads back here ends with the first code
        });
        rt::programEnd(3);
      },
      ::testing::ExitedWithCode(3), "^first\nsecond\n$");
}

}  // namespace
