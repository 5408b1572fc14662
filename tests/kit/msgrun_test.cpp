// The wait box: its size in dialog cells, its place, its text on the second
// line, an action run once after the text is drawn, and no way for the user
// to close it.

#include "kit/msgrun.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include "kit_app.h"

namespace {

const std::string kText = "Abriendo archivos DBFs...  / Opening DBF files...";
const std::string kTitle = "Por favor espere / Please Wait";

TEST(MsgRun, SizeFollowsTheLongerOfTextAndTitle) {
  struct Case {
    std::string text, title;
    QSize size;
  } cases[] = {
      {kText, kTitle, QSize(418, 60)},                           // 53 columns
      {"short", kTitle, QSize(static_cast<int>(34 * 7.9), 60)},  // the title's 30 + 4
      {"", "", QSize(static_cast<int>(4 * 7.9), 60)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::TMsgRun::boxSize(c.text, c.title), c.size) << c.text << " | " << c.title;
  }
}

// The rows of the image that hold text-coloured (dark) pixels, and their columns.
QRect inkBounds(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 100) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

TEST(MsgRun, ActionRunsOnceAfterTheTextIsDrawnAndTheBoxThenCloses) {
  int runs = 0;
  kit::TMsgRun* seen = nullptr;
  QImage shot;
  // Leading blanks only: drawn untrimmed, the text would stand off centre.
  const std::string padded = "        " + kText;
  kit::MSGRUN(padded, kTitle, [&] {
    ++runs;
    seen = dynamic_cast<kit::TMsgRun*>(QApplication::activeModalWidget());
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->isVisible());
    EXPECT_GE(seen->textPaints(), 1) << "the text is drawn before the action runs";
    // The frame that the platform draws is part of the box's size.
    EXPECT_EQ(seen->frameGeometry().size(), kit::TMsgRun::boxSize(padded, kTitle));
    EXPECT_LT(seen->height(), 60) << "the client area gives up what the frame takes";
    EXPECT_EQ(seen->windowTitle(), QString::fromStdString(kTitle));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE((seen->frameGeometry().center() - screen.center()).manhattanLength(), 1);
    shot = seen->grab().toImage();

    // The user cannot close it: Escape, Alt+F4's close request, reject.
    QTest::keyClick(seen, Qt::Key_Escape);
    seen->close();
    static_cast<QDialog*>(seen)->reject();
    EXPECT_TRUE(seen->isVisible());
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "closed when MSGRUN returns";

  const Qt::WindowFlags flags = kit::TMsgRun(kText, kTitle, {}).windowFlags();
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);

  // The text, trimmed, is centred on the second text line.
  const QRect ink = inkBounds(shot);
  ASSERT_FALSE(ink.isNull());
  const int line = QFontMetrics(QApplication::font()).height();
  EXPECT_GE(ink.top(), line);
  EXPECT_LT(ink.bottom(), 2 * line);
  EXPECT_LE(std::abs(ink.center().x() - shot.width() / 2), 3);
}

}  // namespace
