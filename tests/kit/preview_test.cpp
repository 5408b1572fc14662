// The preview driven by real keys and clicks: pages, zoom, one or two pages
// and the cases refused with a beep, the print box's range rule, and the
// frame hidden while a modal preview is open.

#include "kit/preview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "kit/mdiframe.h"
#include "kit/previewlib.h"
#include "kit/previewprint.h"
#include "kit/printer.h"
#include "tests/kit/kit_app.h"
#include "tests/kit/report_fixture.h"

namespace {

// A device with pages that say their number.
std::shared_ptr<kit::TPrinter> device(int pages, bool landscape = false) {
  // The page layout is the fixture's fixed Letter, so the page's size does not depend on an
  // installed printer. The text starts at 144 units, a fifth of an inch at 720 units to the inch.
  auto d = std::make_shared<kit::TPrinter>(reporttest::letter(), "Preview under test");
  if (landscape) d->setLandscape();
  QFont font("Arial");
  font.setPixelSize(100);
  for (int i = 1; i <= pages; ++i)
    d->StartPage(font)->text(QRectF(144, 144, 2000, 120), Qt::AlignLeft, QString::number(i));
  return d;
}

// Holds one preview at a time. Calling open again replaces it, so a test that loops over cases
// starts each one with a fresh page, zoom and beep count.
class PreviewTest : public ::testing::Test {
 protected:
  // Must precede any preview: the buttons' tooltips that click compares come from this library.
  void SetUp() override { kit::previewlib::setDirectory(LZPREV_DIR); }
  void open(std::shared_ptr<kit::TPrinter> d) {
    preview = std::make_unique<kit::TPreview>(std::move(d));
    // A fixed size keeps the fitted view the same from run to run, which the zoom and width
    // comparisons rely on.
    preview->resize(1000, 800);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
  }
  // The keys go straight to the page view, so it does not matter which widget has the focus.
  void key(int k, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(preview->view(), Qt::Key(k));
  }
  // Clicks the tool bar button whose tooltip is the library's text.
  void click(const char* id) {
    const QString tip = kit::previewlib::text(id);
    for (QToolButton* b : preview->findChildren<QToolButton*>()) {
      // A tool bar's own extension button has no default action, hence the null test before the
      // tooltip is read.
      if (b->defaultAction() && b->defaultAction()->toolTip() == tip) {
        QTest::mouseClick(b, Qt::LeftButton);
        return;
      }
    }
    ADD_FAILURE() << "no tool bar button " << id;
  }
  std::unique_ptr<kit::TPreview> preview;
};

TEST_F(PreviewTest, KeysAndButtonsMoveThroughThePagesAndStopAtTheEdges) {
  open(device(4));
  // The steps share one preview, so each expected page follows from the step before it: from page
  // 4, Page Up gives 3, then Home gives 1. Inserting or reordering a step shifts the pages after
  // it.
  struct Step {
    const char* what;
    std::function<void()> act;
    int page;
  } steps[] = {
      {"Page Up on the first page", [&] { key(Qt::Key_PageUp); }, 1},
      {"Page Down", [&] { key(Qt::Key_PageDown); }, 2},
      {"End", [&] { key(Qt::Key_End); }, 4},
      {"Page Down on the last page", [&] { key(Qt::Key_PageDown); }, 4},
      {"Page Up", [&] { key(Qt::Key_PageUp); }, 3},
      {"Home", [&] { key(Qt::Key_Home); }, 1},
      {"next button", [&] { click("NEXT"); }, 2},
      {"last button", [&] { click("LAST"); }, 4},
      {"previous button", [&] { click("PREVIOUS"); }, 3},
      {"first button", [&] { click("FIRST"); }, 1},
      {"previous button on the first page", [&] { click("PREVIOUS"); }, 1},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(preview->page(), s.page) << s.what;
  }
  // A move past either edge is ignored silently; the beep is kept for refusals such as two pages
  // of a single-page report.
  EXPECT_EQ(preview->beeps(), 0);
}

TEST_F(PreviewTest, ZoomRunsFromOneToNineAndTheKeysScrollWhileZoomed) {
  open(device(3));
  // The view's height at zoom 1, where a whole page fits the window; the zoomed height is measured
  // against it.
  const int fitted = preview->view()->height();
  // Eight clicks lead from 1 to 9; the other four must change nothing.
  for (int i = 0; i < 12; ++i) click("ZOOM_IN");
  EXPECT_EQ(preview->zoom(), 9);
  EXPECT_GT(preview->view()->height(), 8 * fitted);
  // 9 less 7 leaves 2, the lowest zoom at which the keys scroll instead of turning pages.
  for (int i = 0; i < 7; ++i) click("ZOOM_OUT");
  EXPECT_EQ(preview->zoom(), 2);

  QScrollBar* bar = preview->scrollArea()->verticalScrollBar();
  // Without a scroll range the bar would stay at 0 and the checks below would say nothing about
  // the keys.
  ASSERT_GT(bar->maximum(), 0);
  key(Qt::Key_PageDown);
  EXPECT_EQ(preview->page(), 1) << "zoomed, Page Down scrolls";
  EXPECT_GT(bar->value(), 0);
  key(Qt::Key_End);
  EXPECT_EQ(bar->value(), bar->maximum());
  key(Qt::Key_PageUp);
  EXPECT_LT(bar->value(), bar->maximum());
  key(Qt::Key_Home);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(preview->page(), 1);

  // The first click returns to 1 and the other two test the lower limit.
  for (int i = 0; i < 3; ++i) click("ZOOM_OUT");
  EXPECT_EQ(preview->zoom(), 1);
  key(Qt::Key_End);
  EXPECT_EQ(preview->page(), 3) << "at zoom 1, End goes to the last page";
}

TEST_F(PreviewTest, TwoPagesAreRefusedWithABeepForASinglePageOrALandscapePage) {
  struct Case {
    const char* what;
    int pages;
    bool landscape;
    bool shown;
  } cases[] = {
      {"single page", 1, false, false},
      {"landscape pages", 3, true, false},
      {"three portrait pages", 3, false, true},
  };
  for (const Case& c : cases) {
    open(device(c.pages, c.landscape));
    // Taken before the button is clicked, as the width of one page to compare with.
    const int oneWide = preview->view()->width();
    click("TWO_PAGES");
    EXPECT_EQ(preview->twoPages(), c.shown) << c.what;
    EXPECT_EQ(preview->beeps(), c.shown ? 0 : 1) << c.what;
    if (c.shown) {
      EXPECT_GT(preview->view()->width(), oneWide) << "side by side";
      EXPECT_LE(preview->view()->width(), preview->scrollArea()->viewport()->width())
          << "both fit the window";
      // The same button switches back to one page.
      click("TWO_PAGES");
      EXPECT_FALSE(preview->twoPages()) << c.what;
    }
  }
}

TEST_F(PreviewTest, ThePrintBoxAcceptsARangeOnlyWithinThePages) {
  // Run against five pages: "4".."5" ends on the last page and passes, "4".."6" goes one beyond
  // it. Equal ends are a range of one page, reversed ends are refused, and so is a field that is
  // empty or not a number.
  struct Case {
    const char* from;
    const char* to;
    bool accepted;
  } cases[] = {
      {"1", "5", true},  {"2", "2", true},  {"4", "5", true},  {"0", "3", false},
      {"3", "2", false}, {"4", "6", false}, {"x", "2", false}, {"", "2", false},
  };
  for (const Case& c : cases) {
    kit::TPrintBox box(5, 3, nullptr);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Emptied first, because typed keys would otherwise be added to whatever the box already
    // shows.
    for (QLineEdit* e : {box.fromEdit(), box.toEdit()}) {
      e->selectAll();
      QTest::keyClick(e, Qt::Key_Delete);
    }
    QTest::keyClicks(box.fromEdit(), c.from);
    QTest::keyClicks(box.toEdit(), c.to);
    EXPECT_TRUE(box.rangeButton()->isChecked()) << "typing chooses the range";
    QTest::keyClick(box.toEdit(), Qt::Key_Return);
    // A refused Return leaves the result at Rejected, which is a dialog's initial value of zero.
    EXPECT_EQ(box.result() == QDialog::Accepted, c.accepted) << c.from << ".." << c.to;
    EXPECT_EQ(box.refusals(), c.accepted ? 0 : 1) << c.from << ".." << c.to;
    if (c.accepted) {
      EXPECT_EQ(box.first(), std::atoi(c.from));
      EXPECT_EQ(box.last(), std::atoi(c.to));
    }
  }
  // All pages and the current page need no numbers.
  kit::TPrintBox box(5, 3, nullptr);
  box.show();
  // Clicked near the left edge, since a radio button stretched by its layout reacts on its
  // indicator and label, not across its whole width.
  QTest::mouseClick(box.currentButton(), Qt::LeftButton, {}, QPoint(5, 5));
  box.accept();
  EXPECT_EQ(box.first(), 3);
  EXPECT_EQ(box.last(), 3);
}

TEST_F(PreviewTest, AModalPreviewHidesTheFrameUntilItClosesAndThenDiscardsThePages) {
  kit::TMdiFrame frame("Frame", nullptr);
  frame.show();
  auto d = device(2);
  // Makes open block until the preview is closed, so it has to be set beforehand.
  d->lPrvModal = true;
  bool hidden = false, maximised = false;
  QString caption;
  // Armed before open, which does not return while the preview is up; the checks have to run from
  // inside its event loop.
  kittest::whenModal([&](QWidget* w) {
    auto* p = dynamic_cast<kit::TPreview*>(w);
    ASSERT_NE(p, nullptr);
    hidden = !frame.isVisible();
    maximised =
        p->isMaximized() || p->geometry() == QApplication::primaryScreen()->availableGeometry();
    caption = p->windowTitle();
    EXPECT_EQ(p->pages(), 2);
    // Ends the modal loop; otherwise open below would never return.
    p->close();
  });
  kit::TPreview::open(d);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(maximised);
  EXPECT_EQ(caption, "Preview under test");
  EXPECT_TRUE(frame.isVisible());
  // The test still holds the device, so the empty count shows that closing dropped the pages
  // themselves.
  EXPECT_EQ(d->pageCount(), 0);
}

}  // namespace
