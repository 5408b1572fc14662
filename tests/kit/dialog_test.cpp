// Dialogs built from the resource script: the template as read, the dialog
// it builds (dialog units, font, focus, tab order, owner, centring), the
// error for a template that cannot be built, and every way of ending it.

#include "kit/dialog.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "kit/button.h"
#include "kit/get.h"
#include "kit/rcscript.h"
#include "kit_app.h"
#include "runtime/launcher.h"
#include "runtime/settings.h"
#include "typing.h"

namespace {

// The lookup ignores case: "dialog_1" finds the template whose name is read as "DIALOG_1".
TEST(ResourceScript, TheRecordDialogTemplateIsReadWhole) {
  const std::optional<kit::DialogTemplate> t = kit::findDialogTemplate("dialog_1");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->name, "DIALOG_1");
  EXPECT_EQ(QRect(t->x, t->y, t->width, t->height), QRect(6, 15, 194, 93));
  EXPECT_EQ(t->style, 0x90C800C4u);
  EXPECT_EQ(t->language, 2058);
  EXPECT_EQ(t->caption, "DIALOG_1");
  EXPECT_EQ(t->fontPoints, 8);
  EXPECT_EQ(t->fontFace, "MS Sans Serif");
  struct Control {
    int id;
    const char* className;
    const char* text;
    uint32_t style;
    QRect rect;
  };
  // The controls are listed in script order, which the dialog later uses as its tab order. Both
  // labels carry the id -1, and texts are held as Windows-1252 bytes, hence \xF3 in the second
  // one.
  const Control expected[] = {
      {801, "BUTTON", "Aceptar", 0x50010000, {43, 67, 50, 14}},
      {802, "BUTTON", "Cancelar", 0x50010000, {103, 67, 50, 14}},
      {-1, "STATIC", "Cuenta:", 0x50020000, {14, 15, 28, 8}},
      {101, "EDIT", "", 0x50810000, {41, 14, 21, 12}},
      {102, "EDIT", "", 0x50810000, {70, 14, 21, 12}},
      {103, "EDIT", "", 0x50810000, {99, 14, 21, 12}},
      {104, "EDIT", "", 0x50810000, {128, 14, 21, 12}},
      {-1, "STATIC", "Descripci\xF3n:", 0x50020000, {5, 44, 43, 8}},
      {105, "EDIT", "", 0x50810000, {49, 43, 141, 12}},
  };
  // Stops the test on a wrong count, because the loop indexes both lists with the same i.
  ASSERT_EQ(t->controls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const kit::ControlTemplate& c = t->controls[i];
    EXPECT_EQ(c.id, expected[i].id) << i;
    EXPECT_EQ(c.className, expected[i].className) << i;
    EXPECT_EQ(c.text, expected[i].text) << i;
    EXPECT_EQ(c.style, expected[i].style) << i;
    EXPECT_EQ(QRect(c.x, c.y, c.width, c.height), expected[i].rect) << i;
  }
  // A name the script does not have gives an empty optional, not an error.
  EXPECT_FALSE(kit::findDialogTemplate("DIALOG_2"));
}

TEST(ResourceScript, ReadsTheTermsOfAHandWrittenScriptAndNamesTheLineOfAFault) {
  // One script mixes both comment styles, braces with BEGIN and END, doubled quotes inside a text,
  // hexadecimal numbers with an L suffix, and styles joined by a bar.
  const kit::ResourceScript ok = kit::parseResourceScript(
      "/* two\n dialogs */\nLANGUAGE 9, 1\nA DIALOG 0, 0, 10, 20\n"
      "STYLE 0x80000000 | 0x40\n{\n"
      "  CONTROL \"say \"\"hi\"\"\", 7, \"static\", 0x1L | 0x2, 1, 2, 3, 4 // end\n}\n"
      "B DIALOG 1, 1, 1, 1 CAPTION \"B\" BEGIN END\n");
  EXPECT_EQ(ok.error, "");
  ASSERT_EQ(ok.dialogs.size(), 2u);
  EXPECT_EQ(ok.dialogs[0].style, 0x80000040u);
  // LANGUAGE 9, 1 is packed as 1 * 1024 + 9 = 1033.
  EXPECT_EQ(ok.dialogs[0].language, 1033);
  ASSERT_EQ(ok.dialogs[0].controls.size(), 1u);
  EXPECT_EQ(ok.dialogs[0].controls[0].text, "say \"hi\"");
  EXPECT_EQ(ok.dialogs[0].controls[0].className, "STATIC");
  // 0x1L | 0x2 gives 3; the suffix does not change the number.
  EXPECT_EQ(ok.dialogs[0].controls[0].style, 3u);
  EXPECT_EQ(ok.dialogs[1].caption, "B");

  const struct {
    const char* script;
    const char* error;
  } faults[] = {
      {"A DIALOG 0, 0, 10\nBEGIN END", "line 2: ',' expected"},
      {"A MENU\n", "line 1: only DIALOG resources are read"},
      {"A DIALOG 0,0,1,1\nBEGIN\nPUSHBUTTON \"x\", 1, 0, 0, 1, 1\nEND",
       "line 3: CONTROL or END expected"},
      {"A DIALOG 0,0,1,1 CAPTION \"open\nBEGIN END", "line 1: unterminated text"},
      {"#include \"x.h\"\n", "line 1: unsupported directive #include \"x.h\""},
      {"A DIALOG 0,0,1,1 BEGIN\n", "line 2: CONTROL or END expected"},
      {"#pragma code_page(65001)\nA DIALOG 0,0,1,1 CAPTION \"\xE2\x82\xAC \xE4\xB8\x80\" BEGIN END",
       "line 2: text outside Windows-1252"},
  };
  for (const auto& f : faults) {
    const kit::ResourceScript r = kit::parseResourceScript(f.script);
    EXPECT_EQ(r.error, f.error) << f.script;
    EXPECT_TRUE(r.dialogs.empty()) << "a dialog read in part is no dialog: " << f.script;
  }
}

TEST(DialogUnits, MapThroughTheFontsAverageLetterWidthAndHeight) {
  const kit::DialogUnits u(6, 13);
  // Horizontal values are scaled by 6/4 and vertical ones by 13/8, then rounded to the nearest
  // pixel: 43 gives 64.5 and so 65, 67 gives 108.875 and so 109, 14 gives 22.75 and so 23.
  EXPECT_EQ(u.rect(43, 67, 50, 14), QRect(65, 109, 75, 23));
  EXPECT_EQ(u.size(194, 93), QSize(291, 151));
  const kit::DialogUnits waitBox(7.9, 15.1);
  // Cells are whole letters, and their product is cut off, not rounded: 53 * 7.9 = 418.7 gives
  // 418, and 4 * 15.1 = 60.4 gives 60.
  EXPECT_EQ(waitBox.cells(53, 4), QSize(418, 60));
}

// The record dialog's structure, with plain variables behind its fields.
struct RecordDialog {
  // Declared before dlg so that the variables are destroyed after the dialog whose fields refer to
  // them. The first four hold four characters for the "9999" picture, the last thirty for the
  // description.
  std::string v[5] = {"0000", "0000", "0000", "0000", std::string(30, ' ')};
  bool accepted = false;
  kit::TDialog dlg{"Nuevo Registro / New Record", "DIALOG_1"};
  RecordDialog() {
    // Ids 101 to 104 edit v[0] to v[3]. ReDefine only ties an object to an id; a wrong id or kind
    // shows up when the dialog is activated.
    for (int i = 0; i < 4; ++i) kit::TGet::ReDefine(101 + i, kit::bSETGET(v[i]), &dlg, "9999");
    kit::TGet::ReDefine(105, kit::bSETGET(v[4]), &dlg, std::string(30, '!'));
    kit::TButton::ReDefine(
        801,
        [this] {
          // Set before the dialog ends, so it is already known when Activate returns. Nothing else
          // sets it, which makes it the only sign of acceptance.
          accepted = true;
          dlg.End();
        },
        &dlg);
    kit::TButton::ReDefine(
        802, [this] { dlg.End(); }, &dlg);
  }
};

TEST(Dialog, IsBuiltInDialogUnitsOfItsFontCentredOnTheScreenWithTheFocusOnAceptar) {
  RecordDialog r;
  QMainWindow frame;
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  // The checks are armed before Activate, which does not return until the dialog has ended. They
  // run while it is open, and everything they capture by reference is still alive then.
  kittest::whenModal([&](QWidget* w) {
    EXPECT_EQ(w, &r.dlg);
    const kit::DialogUnits& u = r.dlg.units();
    EXPECT_EQ(r.dlg.font().family(), "MS Sans Serif") << "asked for; the system substitutes";
    // 8 points * 96 / 72 = 10.67, rounded to 11 pixels.
    EXPECT_EQ(r.dlg.font().pixelSize(), 11) << "8 points at 96 dots per inch";
    EXPECT_EQ(u.cellWidth(), kit::DialogUnits::ofFont(r.dlg.font()).cellWidth());
    EXPECT_EQ(r.dlg.size(), u.size(194, 93));
    EXPECT_EQ(r.dlg.control(105)->geometry(), u.rect(49, 43, 141, 12));
    EXPECT_EQ(r.dlg.control(801)->geometry(), u.rect(43, 67, 50, 14));
    EXPECT_EQ(r.dlg.windowTitle(), "Nuevo Registro / New Record");
    EXPECT_EQ(r.dlg.parentWidget(), &frame) << "owned by the active window";
    EXPECT_EQ(r.dlg.frameGeometry().center(), r.dlg.screen()->geometry().center());
    EXPECT_TRUE(r.dlg.windowFlags() & Qt::WindowCloseButtonHint);

    auto* ok = qobject_cast<QPushButton*>(r.dlg.control(801));
    auto* cancel = qobject_cast<QPushButton*>(r.dlg.control(802));
    EXPECT_EQ(QApplication::focusWidget(), ok);
    EXPECT_TRUE(ok->isDefault()) << "the focused button is drawn as default";
    EXPECT_EQ(ok->text(), "Aceptar");
    // Two labels share the id -1, and control(-1) gives the later one, "Descripción:", not
    // "Cuenta:".
    EXPECT_EQ(qobject_cast<QLabel*>(r.dlg.control(-1))->text(), QString::fromUtf8("Descripción:"));

    // Tab order: the template's, wrapping both ways.
    const int order[] = {802, 101, 102, 103, 104, 105, 801};
    // The walk begins on 801, which has the focus. The labels are skipped, and after 105 the focus
    // wraps round to 801.
    for (int id : order) {
      kittest::press(Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), r.dlg.control(id)) << id;
    }
    EXPECT_FALSE(cancel->isDefault());
    // From 801 backwards wraps to the last field, so neither button has the focus and neither may
    // stay default.
    kittest::press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), r.dlg.control(105));
    EXPECT_FALSE(ok->isDefault()) << "not default once it lost the focus";
    EXPECT_FALSE(cancel->isDefault()) << "nor the button that had the focus before";
    // From field 101 one step back reaches 802, so Cancelar gains the default mark from a field
    // and not from the other button.
    QTest::mouseClick(r.dlg.control(101), Qt::LeftButton);
    kittest::press(Qt::Key_Backtab);
    EXPECT_TRUE(cancel->isDefault()) << "focused from a field";
    kittest::press(Qt::Key_Tab);
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_FALSE(ok->isDefault());

    // The frame takes no input meanwhile.
    EXPECT_TRUE(QApplication::activeModalWidget() == &r.dlg);
    // Ends the dialog; without it Activate would keep running.
    kittest::press(Qt::Key_Escape);
  });
  // Activate gives true although Escape ended the dialog, so the result tells only that it was
  // shown. Callers have to look at accepted to learn how it ended.
  EXPECT_TRUE(r.dlg.Activate(true));
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.v[0], "0000") << "nothing written back by a field that never had the focus";
}

TEST(Dialog, AceptarAloneAcceptsAndEveryOtherEndDoesNot) {
  using End = std::function<void(RecordDialog&)>;
  const struct {
    const char* name;
    End end;
    bool accepted;
  } cases[] = {
      {"Enter at once", [](RecordDialog&) { kittest::press(Qt::Key_Return); }, true},
      {"Space at once", [](RecordDialog&) { kittest::press(Qt::Key_Space); }, true},
      {"click Aceptar",
       [](RecordDialog& r) { QTest::mouseClick(r.dlg.control(801), Qt::LeftButton); }, true},
      {"click Cancelar",
       [](RecordDialog& r) { QTest::mouseClick(r.dlg.control(802), Qt::LeftButton); }, false},
      {"Enter on Cancelar",
       [](RecordDialog&) {
         // The focus starts on Aceptar, so one Tab reaches Cancelar. Enter then presses the
         // focused button rather than Aceptar.
         kittest::press(Qt::Key_Tab);
         kittest::press(Qt::Key_Return);
       },
       false},
      {"Escape in a field",
       [](RecordDialog& r) {
         QTest::mouseClick(r.dlg.control(101), Qt::LeftButton);
         // The field is changed first, so Escape is tried on an edited dialog and not just on an
         // untouched one.
         kittest::typeText("12");
         kittest::press(Qt::Key_Escape);
       },
       false},
      {"close box", [](RecordDialog& r) { r.dlg.windowHandle()->close(); }, false},
  };
  for (const auto& c : cases) {
    // A new dialog for each case, so accepted starts false and the focus starts on Aceptar.
    RecordDialog r;
    kittest::whenModal([&](QWidget*) { c.end(r); });
    r.dlg.Activate(true);
    EXPECT_EQ(r.accepted, c.accepted) << c.name;
    EXPECT_FALSE(r.dlg.isVisible()) << c.name;
  }
}

TEST(Dialog, ATemplateThatCannotBeBuiltRaisesCannotCreateDialogBoxWithQuitOnly) {
  struct Quit {};
  std::vector<rt::ErrorRecord> raised;
  // The handler keeps a copy of the error and throws, which leaves Activate the way a choice of
  // "Quit" would. The previous handler is put back before the records are checked.
  rt::ErrorHandler previous = rt::setErrorHandler([&](rt::ErrorRecord& e) -> rt::Value {
    raised.push_back(e);
    throw Quit{};
  });
  const auto tryActivate = [](kit::TDialog& d) {
    EXPECT_THROW(d.Activate(true), Quit);
    EXPECT_FALSE(d.isVisible());
  };
  kit::TDialog missing("x", "NO_SUCH_DIALOG");
  tryActivate(missing);
  kit::TDialog wrongId("x", "DIALOG_1");
  std::string v;
  // DIALOG_1 has no control 106; its fields end at 105.
  kit::TGet::ReDefine(106, kit::bSETGET(v), &wrongId, "9999");
  tryActivate(wrongId);
  kit::TDialog wrongKind("x", "DIALOG_1");
  // Control 101 exists but is an EDIT, so it cannot serve as a button.
  kit::TButton::ReDefine(
      101, [] {}, &wrongKind);
  tryActivate(wrongKind);
  rt::setErrorHandler(previous);

  ASSERT_EQ(raised.size(), 3u);
  EXPECT_EQ(raised[0].Description, "Cannot create Dialog Box");
  EXPECT_EQ(raised[0].Operation, "NO_SUCH_DIALOG");
  EXPECT_EQ(raised[0].SubSystem, "Lienzo");
  // With neither retry nor default allowed, "Quit" is the one choice left.
  EXPECT_FALSE(raised[0].CanRetry);
  EXPECT_FALSE(raised[0].CanDefault);
  EXPECT_EQ(raised[1].Operation, "DIALOG_1");
  QApplication::processEvents();
}

using kittest::press;
using kittest::typeText;

struct EditCase {
  const char* name;
  int field;          // clicked first, at its first character
  std::string start;  // the field's starting value
  std::function<void()> keys;
  std::string value;   // after the field has lost the focus
  int focusAfterKeys;  // the control that has the focus after the keys
};

// The cast is unchecked, so the id must belong to a field, 101 to 105, and not to a button or
// label.
kit::TGet* field(RecordDialog& r, int id) {
  return static_cast<kit::TGet*>(r.dlg.control(id));
}

// Clicks the field at its first character, presses the keys, notes the focus,
// then leaves the field with a click on "Cancelar" (which writes it back).
void runEdit(const EditCase& c) {
  RecordDialog r;
  // 101 to 104 map to slots 0 to 3, so 103 is slot 2; 105 is set apart as slot 4.
  const int slot = c.field == 105 ? 4 : c.field - 101;
  r.v[slot] = c.start;
  QWidget* focused = nullptr;
  kittest::whenModal([&](QWidget*) {
    QWidget* f = r.dlg.control(c.field);
    // Three pixels from the left edge puts the cursor before the first character, where each key
    // sequence expects to begin.
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(3, f->height() / 2));
    c.keys();
    // Noted before the next click, which moves the focus to Cancelar.
    focused = QApplication::focusWidget();
    // This click does two jobs: it takes the focus from the field, which writes the text back, and
    // it ends the dialog.
    QTest::mouseClick(r.dlg.control(802), Qt::LeftButton);
  });
  r.dlg.Activate(true);
  EXPECT_EQ(r.v[slot], c.value) << c.name;
  EXPECT_EQ(focused, r.dlg.control(c.focusAfterKeys)) << c.name;
  // Insert mode is shared by all fields, so a case that turns it on has to turn it off again or
  // the following cases would insert where they expect to overwrite.
  EXPECT_FALSE(rt::insertMode()) << c.name << " leaves overwrite mode on";
}

TEST(Get, TypingDeletingAndMovingFollowThePicture) {
  const std::string blanks30(30, ' ');
  // Typing overwrites by default, and filling the last position moves the focus to the next
  // control. What counts as last depends on the value as well as the picture: "12" is full after
  // two digits and becomes "98", while "123456" is edited in its first four places and keeps the
  // "56" behind them.
  const EditCase cases[] = {
      {"digits fill a key part and move on", 101, "0000", [] { typeText("1234"); }, "1234", 102},
      {"letters, blanks and signs are ignored", 101, "0000",
       [] {
         typeText("a -+.,x");
         // Had a refused character moved the cursor, the 7 would land further right; "7000" shows
         // it is still at the first position.
         typeText("7");
       },
       "7000", 101},
      {"a letter already stored is shown and kept", 102, "12ab",
       [] {
         // End goes onto the fourth character, so the 9 replaces the b: "12ab" becomes "12a9". The
         // a stays, since the picture checks what is typed and not what was stored.
         press(Qt::Key_End);
         typeText("9");
       },
       "12a9", 103},
      {"Delete at the first position", 101, "1234", [] { press(Qt::Key_Delete); }, "234 ", 101},
      {"Backspace at the first position does nothing", 101, "1234",
       [] { press(Qt::Key_Backspace); }, "1234", 101},
      {"Backspace after moving right", 101, "1234",
       [] {
         // Two steps right put the cursor before the 3. Backspace removes the 2, the rest moves
         // left, and a blank fills the end: "134 ".
         press(Qt::Key_Right, {}, 2);
         press(Qt::Key_Backspace);
       },
       "134 ", 101},
      {"End stays on the last position", 101, "1234",
       [] {
         // The cursor stops on the 4 and not behind it, so the 9 replaces it and the full field
         // passes the focus on.
         press(Qt::Key_End);
         typeText("9");
       },
       "1239", 102},
      {"insert mode pushes the last character off", 101, "1234",
       [] {
         // The 9 goes in before the 1 and the 4 falls off the end. The second Insert returns to
         // overwrite mode, which runEdit checks.
         press(Qt::Key_Insert);
         typeText("9");
         press(Qt::Key_Insert);
       },
       "9123", 101},
      {"a selection goes as a whole with Delete", 101, "1234",
       [] {
         press(Qt::Key_Right, Qt::ShiftModifier, 2);
         press(Qt::Key_Delete);
       },
       "34  ", 101},
      {"a selection goes as a whole with Backspace", 101, "1234",
       [] {
         press(Qt::Key_Right);
         // Selects "23" from the second position, leaving "14" and two blanks once it is removed.
         press(Qt::Key_Right, Qt::ShiftModifier, 2);
         press(Qt::Key_Backspace);
       },
       "14  ", 101},
      {"a typed digit replaces a selection", 101, "1234",
       [] {
         press(Qt::Key_Right, Qt::ShiftModifier, 2);
         // "12" goes out and 7 comes in, so one blank is added at the end to keep four characters.
         typeText("7");
       },
       "734 ", 101},
      {"a typed letter leaves a selection alone", 101, "1234",
       [] {
         press(Qt::Key_Right, Qt::ShiftModifier, 2);
         // The picture refuses the letter before the selection is touched, so nothing is deleted.
         typeText("x");
       },
       "1234", 101},
      {"a longer value keeps its rest", 101, "123456", [] { typeText("9"); }, "923456", 101},
      {"a longer value's rest follows the four edited", 101, "123456", [] { typeText("9876"); },
       "987656", 102},
      {"a shorter value edits its own length", 101, "12", [] { typeText("98"); }, "98", 102},
      {"lower case turns upper, accents keep their case", 105, blanks30,
       [] { typeText(QString::fromUtf8("caja chica ñé")); },
       "CAJA CHICA \xF1\xE9" + std::string(17, ' '), 105},
      {"a thirtieth character moves on to Aceptar", 105, blanks30,
       [] { typeText(QString(30, QLatin1Char('x'))); }, std::string(30, 'X'), 801},
      {"a stored lower-case description is written upper case once focused", 105,
       "caja" + std::string(26, ' '), [] {}, "CAJA" + std::string(26, ' '), 105},
      {"Enter moves on", 101, "1234", [] { press(Qt::Key_Return); }, "1234", 102},
      {"Down moves on", 101, "1234", [] { press(Qt::Key_Down); }, "1234", 102},
      {"Up moves back", 102, "1234", [] { press(Qt::Key_Up); }, "1234", 101},
      {"Shift+Tab moves back", 102, "1234", [] { press(Qt::Key_Backtab, Qt::ShiftModifier); },
       "1234", 101},
      {"Up from the first key part goes back to Cancelar", 101, "1234", [] { press(Qt::Key_Up); },
       "1234", 802},
  };
  for (const EditCase& c : cases) runEdit(c);
}

TEST(Get, InsertModeIsOneModeForEveryFieldAndOutlivesTheDialog) {
  {
    RecordDialog r;
    r.v[0] = "1234";
    kittest::whenModal([&](QWidget*) {
      // From Aceptar the focus passes Cancelar and lands in 101, a field that takes the Insert
      // key.
      press(Qt::Key_Tab, {}, 2);
      press(Qt::Key_Insert);
      press(Qt::Key_Escape);
    });
    r.dlg.Activate(true);
  }
  // The first dialog is already destroyed here, so the mode is not kept in it.
  EXPECT_TRUE(rt::insertMode());
  RecordDialog r;
  r.v[1] = "1234";
  kittest::whenModal([&](QWidget*) {
    press(Qt::Key_Tab, {}, 3);  // into 102
    // Inserted before the 1, the 5 pushes the 4 off: "1234" becomes "5123". Overwriting would have
    // given "5234".
    typeText("5");
    press(Qt::Key_Tab);
    // Turns the shared mode off again, so later tests start by overwriting.
    press(Qt::Key_Insert);
    press(Qt::Key_Escape);
  });
  r.dlg.Activate(true);
  EXPECT_EQ(r.v[1], "5123") << "insert mode carried into the next dialog";
  EXPECT_FALSE(rt::insertMode());
}

TEST(Get, TheFieldComesBackToWhereItsCursorWasAndANeverFocusedFieldKeepsItsValue) {
  RecordDialog r;
  r.v[0] = "1234";
  r.v[4] = "caja" + std::string(26, ' ');
  std::string shownBefore;
  kittest::whenModal([&](QWidget*) {
    // Read before a key is pressed, while 105 has not had the focus. The screen is already upper
    // case, but the variable stays lower case, as the last check shows.
    shownBefore = field(r, 105)->text().toStdString();
    press(Qt::Key_Tab, {}, 2);
    // The cursor is left on the 3. After going to 102 and back, the 9 replaces that 3 and gives
    // "1294"; a cursor reset to the start would give "9234".
    press(Qt::Key_Right, {}, 2);
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    typeText("9");
    // The field still has the focus when Escape ends the dialog, and its edit is written back all
    // the same.
    press(Qt::Key_Escape);
  });
  r.dlg.Activate(true);
  EXPECT_EQ(shownBefore, "CAJA" + std::string(26, ' ')) << "shown upper case from the start";
  EXPECT_EQ(r.v[0], "1294");
  EXPECT_EQ(r.v[4], "caja" + std::string(26, ' ')) << "never focused: written back unchanged";
}

TEST(Get, PasteCutAndTheContextMenusDeleteWriteTheWholeTextBackAtOnce) {
  RecordDialog r;
  r.v[0] = "1234";
  r.v[1] = "5678";
  r.v[4] = std::string(30, ' ');
  std::string afterPaste, afterCut, afterMenuDelete, clipboard;
  kittest::whenModal([&](QWidget*) {
    QApplication::clipboard()->setText("ab");
    QTest::mouseClick(r.dlg.control(101), Qt::LeftButton, {}, QPoint(3, 5));
    // The paste goes in at the cursor, "ab1234", and is cut to four characters. The picture that
    // refuses typed letters is not applied to it.
    press(Qt::Key_V, Qt::ControlModifier);
    // Read while the field still has the focus, so the value was written by the paste itself and
    // not by leaving the field.
    afterPaste = r.v[0];
    QTest::mouseClick(r.dlg.control(102), Qt::LeftButton, {}, QPoint(3, 5));
    press(Qt::Key_Right, Qt::ShiftModifier, 2);
    // Cuts the selected "56"; the "78" moves left and two blanks fill the field.
    press(Qt::Key_X, Qt::ControlModifier);
    afterCut = r.v[1];
    clipboard = QApplication::clipboard()->text().toStdString();
    QTest::mouseClick(r.dlg.control(105), Qt::LeftButton, {}, QPoint(3, 5));
    typeText("abc");
    // The context menu's Delete.
    QTimer::singleShot(0, [&] {
      QWidget* menu = QApplication::activePopupWidget();
      if (!menu) return ADD_FAILURE() << "no context menu";
      for (QAction* a : menu->actions())
        if (a->text() == "Delete") a->trigger();
      // The menu holds up the sendEvent call below until it is closed, so the timer has to be set
      // before the event is sent.
      menu->close();
    });
    QWidget* description = r.dlg.control(105);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            description->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(description, &event);
    // The menu has closed by now and the focus has not moved, so this is what the menu action left
    // in the variable.
    afterMenuDelete = r.v[4];
    r.dlg.End();
  });
  r.dlg.Activate(true);
  EXPECT_EQ(afterPaste, "ab12") << "pasted letters taken as they are, cut to four";
  EXPECT_EQ(afterCut, "78  ");
  EXPECT_EQ(clipboard, "56");
  EXPECT_EQ(afterMenuDelete, std::string(30, ' '));
}

}  // namespace
