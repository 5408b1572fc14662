// The message bar: the indicators follow their toggles at the next refresh
// and are drawn greyed while off; a click switches them; date and time in
// their formats; a double click shows the diagnostic caption.

#include "kit/msgbar.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "kit/keyboard.h"
#include "kit/mdiframe.h"
#include "kit_app.h"
#include "runtime/settings.h"

namespace {

using Item = kit::TMsgBar::Item;
constexpr int kRefreshMs = 400;

struct BarFrame {
  std::unique_ptr<kit::TMdiFrame> frame;
  kit::TMsgBar* bar;

  BarFrame() {
    frame = std::make_unique<kit::TMdiFrame>("Message bar under test", nullptr);
    bar = new kit::TMsgBar(frame.get(), "(c) 2026 maker", false, true, true, true);
    frame->resize(700, 300);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }

  // The darkest grey level inside the item's field, its border left out.
  int darkest(Item item) {
    const QImage image = bar->grab().toImage();
    const QRect r = bar->itemRect(item).adjusted(2, 2, -2, -2);
    int level = 255;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) level = std::min(level, qGray(image.pixel(x, y)));
    return level;
  }
};

TEST(MsgBar, IndicatorsFollowTheirTogglesWithinOneRefresh) {
  BarFrame f;
  const bool capsBefore = kit::KeyboardState::instance().capsLock();
  const bool numBefore = kit::KeyboardState::instance().numLock();
  const bool insBefore = rt::insertMode();

  // Caps Lock and Num Lock on the keyboard, once each.
  QTest::keyClick(f.frame.get(), Qt::Key_CapsLock);
  QTest::keyClick(f.frame.get(), Qt::Key_NumLock);
  KIT_EXPECT_EVENTUALLY(f.bar->shownOn(Item::Caps) != capsBefore, kRefreshMs + 200);
  KIT_EXPECT_EVENTUALLY(f.bar->shownOn(Item::Num) != numBefore, kRefreshMs + 200);
  EXPECT_NE(kit::KeyboardState::instance().capsLock(), capsBefore) << "one key press, one toggle";

  // A click on "Ins" switches the edit fields' insert mode.
  QTest::mouseClick(f.bar, Qt::LeftButton, {}, f.bar->itemRect(Item::Ins).center());
  EXPECT_NE(rt::insertMode(), insBefore);
  KIT_EXPECT_EVENTUALLY(f.bar->shownOn(Item::Ins) != insBefore, kRefreshMs + 200);

  // A click on "Caps" switches it back.
  QTest::mouseClick(f.bar, Qt::LeftButton, {}, f.bar->itemRect(Item::Caps).center());
  KIT_EXPECT_EVENTUALLY(f.bar->shownOn(Item::Caps) == capsBefore, kRefreshMs + 200);
  rt::setInsertMode(insBefore);
  kit::KeyboardState::instance().setNumLock(numBefore);
}

TEST(MsgBar, EveryLockKeyPressCountsEvenWithinOneTurnOfTheLoop) {
  BarFrame f;
  kit::KeyboardState& keys = kit::KeyboardState::instance();
  const bool before = keys.capsLock();
  // Presses handled back to back, as a batch of window-system events is,
  // each passed on from the message bar to its parents.
  QTest::keyClick(f.bar, Qt::Key_CapsLock);
  QTest::keyClick(f.bar, Qt::Key_CapsLock);
  EXPECT_EQ(keys.capsLock(), before) << "two presses, back where it was";
  QTest::keyClick(f.bar, Qt::Key_CapsLock);
  EXPECT_NE(keys.capsLock(), before);
  // Held together: Caps Lock down, Num Lock down, both released.
  const bool numBefore = keys.numLock();
  QTest::keyPress(f.frame.get(), Qt::Key_CapsLock);
  QTest::keyPress(f.frame.get(), Qt::Key_NumLock);
  QTest::keyRelease(f.frame.get(), Qt::Key_NumLock);
  QTest::keyRelease(f.frame.get(), Qt::Key_CapsLock);
  EXPECT_EQ(keys.capsLock(), before);
  EXPECT_NE(keys.numLock(), numBefore);
  keys.setNumLock(numBefore);
}

TEST(MsgBar, IndicatorIsGreyedWhileItsToggleIsOff) {
  BarFrame f;
  rt::setInsertMode(false);
  f.bar->refresh();
  const int off = f.darkest(Item::Ins);
  rt::setInsertMode(true);
  f.bar->refresh();
  const int on = f.darkest(Item::Ins);
  rt::setInsertMode(false);
  EXPECT_LT(on, 80) << "lit: drawn in the text colour";
  EXPECT_GT(off, on + 40) << "off: drawn greyed";
}

TEST(MsgBar, ShowsDefaultTextDateTimeAndItemsInOrder) {
  BarFrame f;
  EXPECT_EQ(f.bar->msg(), "(c) 2026 maker");
  f.bar->setMsg("other");
  EXPECT_EQ(f.bar->msg(), "other");
  f.bar->setMsg("");
  EXPECT_EQ(f.bar->msg(), "(c) 2026 maker");

  EXPECT_EQ(f.bar->shownText(Item::Date), QDate::currentDate().toString("MM/dd/yy"));
  EXPECT_TRUE(
      QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(f.bar->shownText(Item::Time)).hasMatch());

  int left = 0;
  for (Item item : {Item::Num, Item::Caps, Item::Ins, Item::Date, Item::Time}) {
    const QRect r = f.bar->itemRect(item);
    EXPECT_GT(r.left(), left);
    left = r.right();
  }
  EXPECT_GT(left, f.bar->width() - 10) << "the items stand at the right end";
  EXPECT_EQ(f.bar->height(), f.frame->fontMetrics().height() + 8);
}

TEST(MsgBar, DoubleClickShowsTheDiagnosticCaptionAndAgainTheCaption) {
  BarFrame f;
  QTest::mouseDClick(f.bar, Qt::LeftButton, {}, QPoint(20, f.bar->height() / 2));
  EXPECT_TRUE(f.frame->windowTitle().startsWith("Lienzo")) << f.frame->windowTitle().toStdString();
  QTest::mouseDClick(f.bar, Qt::LeftButton, {}, QPoint(20, f.bar->height() / 2));
  EXPECT_EQ(f.frame->windowTitle(), "Message bar under test");
}

TEST(MsgBar, ClickOnDateOrTimeOpensTheDesktopsDateAndTimeSettings) {
  BarFrame f;
  // A stand-in settings program on the PATH that leaves a mark when started.
  QTemporaryDir bin;
  const QString mark = bin.filePath("started");
  QFile program(bin.filePath("gnome-control-center"));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.write(QString("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(mark).toUtf8());
  program.close();
  program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", bin.path().toUtf8());

  QTest::mouseClick(f.bar, Qt::LeftButton, {}, f.bar->itemRect(Item::Date).center());
  KIT_EXPECT_EVENTUALLY(QFile::exists(mark), 5000);
  QTest::mouseClick(f.bar, Qt::LeftButton, {}, f.bar->itemRect(Item::Time).center());
  const auto starts = [&mark] {
    QFile log(mark);
    return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
  };
  KIT_EXPECT_EVENTUALLY(starts() == 2, 5000);
  qputenv("PATH", path);
}

}  // namespace
