/*
 * Checks how error texts are split into lines, then drives real boxes and checks the choice each
 * one returns. A box blocks its caller until answered, so every test hands its steps to a Driver
 * first and then opens the box; the step reads it and presses keys or clicks. The result is the
 * index of the choice taken, or -1 when the box is closed without one. The last test does the same
 * for the internal error box, which is a message box with a caption.
 */
#include "kit/errorbox.h"

#include <gtest/gtest.h>

#include <QMessageBox>

#include "tests/app/errorbox_driver.h"

namespace {

using Lines = std::vector<std::string>;

TEST(ErrorBoxLinesTest, SplitsAtSemicolonsAndBreaksAt58) {
  // Exactly 58 characters still fit on one line; the 59th starts another.
  const std::string x58(58, 'x');
  // The limit falls inside "that", so the line ends at the blank before it, after 54 characters.
  const std::string words = "Error DBFCDX/1001  Open error: a rather long file name that goes on";
  struct Case {
    Lines given;
    // Every semicolon ends a line, so "a;;b;" gives empty lines in the middle and at the end. A
    // break at blanks drops the whole run of them, but a tab stays on the first line. Without a
    // blank in the first 58 characters the text is cut there, and a blank that follows stays at
    // the start of the next line, as in " tail". Each given entry starts a new line of its own.
    Lines expected;
  } cases[] = {
      {{"short"}, {"short"}},
      {{"one;two"}, {"one", "two"}},
      {{"a;;b;"}, {"a", "", "b", ""}},
      {{x58}, {x58}},
      {{x58 + "y"}, {x58, "y"}},
      {{x58 + " tail"}, {x58, " tail"}},
      {{std::string(130, 'z')}, {std::string(58, 'z'), std::string(58, 'z'), std::string(14, 'z')}},
      {{words}, {"Error DBFCDX/1001  Open error: a rather long file name", "that goes on"}},
      {{std::string(50, 'a') + "   " + std::string(20, 'b')},
       {std::string(50, 'a'), std::string(20, 'b')}},
      {{std::string(57, 'a') + " " + std::string(10, 'b')},
       {std::string(57, 'a'), std::string(10, 'b')}},
      {{std::string(30, 'a') + "\t" + std::string(40, 'b')},
       {std::string(30, 'a') + "\t", std::string(40, 'b')}},
      {{"first;" + std::string(40, 'c') + " " + std::string(40, 'd'), "(DOS Error 32)"},
       {"first", std::string(40, 'c'), std::string(40, 'd'), "(DOS Error 32)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::errorBoxLines(c.given), c.expected) << c.given[0];
}

const Lines kChoices = {"Quit", "Retry", "Default"};

using Step = boxtest::Driver::Step;

// Shows a box, answers it with the step and returns the choice taken.
int answer(Step step, const Lines& choices = kChoices) {
  // Set up before ErrorBox, which does not return until the driver has answered it.
  boxtest::Driver driver({std::move(step)});
  const int chosen = kit::ErrorBox({"Error BASE/1002  Alias does not exist: CATCUE"}, choices);
  // A step left over would mean the box returned without being answered by it.
  EXPECT_EQ(driver.stepsLeft(), 0u);
  return chosen;
}

// The text is given apart from the key because a key event carries both, and "r" and "R" share one
// key code.
struct KeyPress {
  int key;
  Qt::KeyboardModifiers mods;
  const char* text;
};

TEST(ErrorBoxTest, KeysMoveWithWrapAroundAndTakeTheirChoices) {
  const KeyPress enter{Qt::Key_Return, Qt::NoModifier, "\r"};
  const KeyPress right{Qt::Key_Right, Qt::NoModifier, ""};
  const KeyPress left{Qt::Key_Left, Qt::NoModifier, ""};
  const KeyPress tab{Qt::Key_Tab, Qt::NoModifier, "\t"};
  const KeyPress backtab{Qt::Key_Backtab, Qt::ShiftModifier, ""};
  const KeyPress space{Qt::Key_Space, Qt::NoModifier, " "};
  struct Case {
    const char* name;
    std::vector<KeyPress> keys;
    // Counted from 0 for "Quit". Moving wraps: three times Right goes 1, 2, 0, and one Left goes
    // from 0 to 2. Escape gives -1, which differs from choosing "Quit".
    int expected;
  } cases[] = {
      {"Enter", {enter}, 0},
      {"Space", {space}, 0},
      {"keypad Enter", {{Qt::Key_Enter, Qt::KeypadModifier, "\r"}}, 0},
      {"Right", {right, enter}, 1},
      {"Right wraps", {right, right, right, enter}, 0},
      {"Left wraps", {left, enter}, 2},
      {"Left back", {left, left, space}, 1},
      {"Tab", {tab, tab, enter}, 2},
      {"Tab wraps", {tab, tab, tab, space}, 0},
      {"Shift+Tab wraps", {backtab, enter}, 2},
      {"r", {{Qt::Key_R, Qt::NoModifier, "r"}}, 1},
      {"R", {{Qt::Key_R, Qt::ShiftModifier, "R"}}, 1},
      {"d", {{Qt::Key_D, Qt::NoModifier, "d"}}, 2},
      {"Q after moving", {right, {Qt::Key_Q, Qt::ShiftModifier, "Q"}}, 0},
      {"other letters do nothing", {{Qt::Key_X, Qt::NoModifier, "x"}, right, enter}, 1},
      {"Escape", {{Qt::Key_Escape, Qt::NoModifier, ""}}, -1},
  };
  for (const auto& c : cases) {
    const int chosen = answer([&](QDialog* box) {
      EXPECT_EQ(boxtest::read(box).preselected, 0) << c.name;
      EXPECT_TRUE(box->isModal());
      // The last key of each case ends the box, so no key is sent after it.
      for (const auto& k : c.keys) boxtest::key(box, k.key, k.mods, QString::fromLatin1(k.text));
    });
    EXPECT_EQ(chosen, c.expected) << c.name;
  }
}

TEST(ErrorBoxTest, LettersOfAbsentChoicesTakeNothing) {
  const int chosen = answer(
      [](QDialog* box) {
        boxtest::key(box, Qt::Key_R, Qt::NoModifier, "r");
        boxtest::key(box, Qt::Key_D, Qt::NoModifier, "d");
        // Both letters were ignored, as "Retry" and "Default" are not offered here.
        EXPECT_TRUE(box->isVisible());
        // With a single choice, moving right wraps onto the same one, so Enter still gives 0.
        boxtest::key(box, Qt::Key_Right, Qt::NoModifier);
        boxtest::key(box, Qt::Key_Return, Qt::NoModifier, "\r");
      },
      {"Quit"});
  EXPECT_EQ(chosen, 0);
}

TEST(ErrorBoxTest, AClickTakesItsButtonAndClosingTakesNone) {
  EXPECT_EQ(answer([](QDialog* box) { boxtest::click(boxtest::buttons(box)[2]); }), 2);
  // Closing gives the same -1 as Escape.
  EXPECT_EQ(answer([](QDialog* box) { box->close(); }), -1);
}

TEST(ErrorBoxTest, ShowsTheBrokenLinesAndTheChoicesInOrder) {
  boxtest::Shown shown;
  boxtest::Driver driver({[&](QDialog* box) {
    shown = boxtest::read(box);
    boxtest::key(box, Qt::Key_Return, Qt::NoModifier, "\r");
  }});
  // The leading semicolon gives an empty first line. "two" and 60 letters exceed 58, so the line
  // breaks at the blank, and the 60 letters are cut again into 58 and 2.
  kit::ErrorBox({";one;two " + std::string(60, 'w'), "(DOS Error 32)"}, {"Quit", "Default"});
  EXPECT_EQ(shown.text, "\none\ntwo\n" + std::string(58, 'w') + "\nww\n(DOS Error 32)");
  EXPECT_EQ(shown.choices, (Lines{"Quit", "Default"}));
}

TEST(ErrorBoxTest, ShowsWindows1252TextAsItsCharacters) {
  boxtest::Shown shown;
  boxtest::Driver driver({[&](QDialog* box) {
    shown = boxtest::read(box);
    boxtest::key(box, Qt::Key_Escape, Qt::NoModifier);
  }});
  // The tags have to appear as typed, so the text must not be shown as rich text.
  kit::ErrorBox({"A\xF1o \x80 \x93<b>x</b>\x94"}, {"Quit"});
  EXPECT_EQ(shown.text, "A\u00F1o \u20AC \u201C<b>x</b>\u201D");
}

TEST(InternalErrorBoxTest, ShowsCaptionAndTextInAStopBoxUntilAnswered) {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  boxtest::Driver driver({[&](QDialog* box) {
    auto* m = qobject_cast<QMessageBox*>(box);
    // An assertion leaves only this step, not the whole test.
    ASSERT_NE(m, nullptr);
    caption = m->windowTitle();
    text = m->text();
    icon = m->icon();
    boxtest::key(box, Qt::Key_Return, Qt::NoModifier, "\r");
  }});
  kit::InternalErrorBox("Unrecoverable error 9006: ", "Memory exhausted \x80");
  EXPECT_EQ(driver.stepsLeft(), 0u);
  EXPECT_EQ(caption, "Unrecoverable error 9006: ");
  EXPECT_EQ(text, "Memory exhausted \u20AC");
  EXPECT_EQ(icon, QMessageBox::Critical);
}

}  // namespace
