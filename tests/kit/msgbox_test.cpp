// The message boxes: icon, caption and lines, owner, and every way of
// closing them.

#include "kit/msgbox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>

#include "kit_app.h"

namespace {

using Close = std::function<void(QMessageBox*)>;

const Close kEnter = [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); };
const Close kEscape = [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); };
// The close request goes through the native window, which exists once the box has been shown.
const Close kCloseBox = [](QMessageBox* b) { b->windowHandle()->close(); };
const Close kOk = [](QMessageBox* b) {
  QTest::mouseClick(b->button(QMessageBox::Ok), Qt::LeftButton);
};

// The values are copied while the box is open, since the checks run after it has closed. The
// defaults for icon and button match no expected value, so a callback that never ran fails the
// test.
struct Seen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString caption, text;
  QWidget* owner = nullptr;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

TEST(MsgBox, InfoAndStopShowTheirIconCaptionAndLinesAndCloseEveryWay) {
  struct Case {
    std::function<void(const std::string&, const std::string&)> show;
    QMessageBox::Icon icon;
    Close close;
  } cases[] = {
      {kit::MSGINFO, QMessageBox::Information, kOk},
      {kit::MSGINFO, QMessageBox::Information, kEnter},
      {kit::MSGINFO, QMessageBox::Information, kEscape},
      {kit::MSGINFO, QMessageBox::Information, kCloseBox},
      {kit::MSGSTOP, QMessageBox::Critical, kEscape},
      {kit::MSGSTOP, QMessageBox::Critical, kCloseBox},
  };
  for (const Case& c : cases) {
    auto seen = std::make_shared<Seen>();
    // This must be set up before the box is shown, because the call that shows it blocks until it
    // closes. The timer then fires inside the box's own loop.
    kittest::whenModal([seen, &c](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) return ADD_FAILURE() << "no message box";
      seen->icon = box->icon();
      seen->caption = box->windowTitle();
      seen->text = box->text();
      seen->owner = box->parentWidget();
      c.close(box);
    });
    // The input holds single-byte characters and CR LF line ends: the byte F3 must come out as an
    // accented o, and each CR LF as one newline.
    c.show("Se ha rechazado la conexi\xF3n\r\n\r\nConnection rejected", "AIS Error");
    EXPECT_EQ(seen->icon, c.icon);
    EXPECT_EQ(seen->caption, "AIS Error");
    EXPECT_EQ(seen->text, QString::fromUtf8("Se ha rechazado la conexión\n\nConnection rejected"));
    EXPECT_EQ(seen->owner, nullptr) << "no active window: the box stands alone";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// Enter presses whatever button is the default, so a true result in the first case confirms that
// Yes has that role.
TEST(MsgBox, YesNoDefaultsToYesAndIsOwnedByTheActiveWindow) {
  QWidget window;
  window.show();

  struct Case {
    Close close;
    bool result;
  } cases[] = {
      {kEnter, true},
      {[](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::No), Qt::LeftButton); },
       false},
      {[](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::Yes), Qt::LeftButton); },
       true},
  };
  for (const Case& c : cases) {
    // The previous round's box took the activation away, and the owner is the window active at the
    // time of the call, so it is activated again and awaited.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto seen = std::make_shared<Seen>();
    kittest::whenModal([seen, &c](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) return ADD_FAILURE() << "no message box";
      seen->icon = box->icon();
      seen->owner = box->parentWidget();
      // defaultButton returns the button widget, which is turned back into its standard value for
      // comparison.
      seen->defaultButton = box->standardButton(box->defaultButton());
      c.close(box);
    });
    // The literal is split because a hex escape takes in every hex digit that follows, and the B
    // of the next word is one.
    EXPECT_EQ(kit::MSGYESNO("\xBF"
                            "Borrar? / Delete?",
                            "Confirme"),
              c.result);
    EXPECT_EQ(seen->icon, QMessageBox::Question);
    EXPECT_EQ(seen->defaultButton, QMessageBox::Yes);
    EXPECT_EQ(seen->owner, &window);
  }
}

}  // namespace
