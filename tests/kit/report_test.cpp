// The report's pages: lines and their order, groups and their closing
// lines, page breaks, the column geometry, alignment, cutting, landscape and
// the too-wide question, the progress box and the missing preview library.

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "kit/mdiframe.h"
#include "kit/reportprogress.h"
#include "tests/kit/kit_app.h"
#include "tests/kit/report_fixture.h"

namespace {

using namespace reporttest;

TEST_F(ReportTest, EveryGroupClosesWithAnEmptyLineAndTotal) {
  const std::vector<Account> one = accounts({"0001"});
  const std::vector<Account> three = accounts({"0001", "0001", "0002"});
  struct Case {
    const char* what;
    std::vector<Account> rows;
    std::vector<std::string> body;
  } cases[] = {
      {"empty catalog", {}, {}},
      {"one account", one, {line(one[0]), "", "Total..."}},
      {"0001 0001 0002",
       three,
       {line(three[0]), line(three[1]), "", "Total...", line(three[2]), "", "Total..."}},
  };
  for (const Case& c : cases) {
    Catalog catalog{c.rows};
    auto report = catalogReport(catalog);
    ASSERT_TRUE(activate(*report, catalog)) << c.what;
    ASSERT_EQ(report->oDevice->pageCount(), 1) << c.what;
    const kit::TPage& page = report->oDevice->page(0);
    EXPECT_EQ(pageLines(page).at(0), "AIS Report Demo") << c.what;
    EXPECT_EQ(pageLines(page).at(1), "Clave|Descripcion|Tipo|Subtipo") << c.what;
    EXPECT_EQ(bodyLines(page), c.body) << c.what;
    TearDown();
  }
}

TEST_F(ReportTest, AGroupEndingOnAPagesLastLineClosesOnTheNextPageWithoutTheEmptyLine) {
  // How many lines a page holds: a single group longer than a page.
  Catalog probe{accounts(std::vector<std::string>(200, "0001"))};
  auto first = catalogReport(probe);
  ASSERT_TRUE(activate(*first, probe));
  ASSERT_GT(first->oDevice->pageCount(), 1);
  const size_t perPage = bodyLines(first->oDevice->page(0)).size();
  ASSERT_GT(perPage, 20u);
  TearDown();

  // A first group of two records (four lines), then a group whose last
  // record fills the page's last line.
  std::vector<std::string> groups = {"0001", "0001"};
  groups.resize(perPage - 2, "0002");
  Catalog catalog{accounts(groups)};
  auto report = catalogReport(catalog);
  ASSERT_TRUE(activate(*report, catalog));
  ASSERT_EQ(report->oDevice->pageCount(), 2);
  const std::vector<std::string> page1 = bodyLines(report->oDevice->page(0));
  ASSERT_EQ(page1.size(), perPage);
  EXPECT_EQ(page1[2], "");
  EXPECT_EQ(page1[3], "Total...");
  EXPECT_EQ(page1.back(), line(catalog.rows.back()));
  const std::vector<std::string> page2 = pageLines(report->oDevice->page(1));
  EXPECT_EQ(page2, (std::vector<std::string>{"AIS Report Demo", "Clave|Descripcion|Tipo|Subtipo",
                                             "Total..."}));
}

TEST_F(ReportTest, ColumnsAreAsWideAsTheirLongerTextInLettersBAndTheBlockIsCentred) {
  Catalog catalog{accounts({"0001", "0002"})};
  auto report = catalogReport(catalog);
  ASSERT_TRUE(activate(*report, catalog));
  const kit::TPage& page = report->oDevice->page(0);
  const double b = QFontMetricsF(page.font()).horizontalAdvance('B');
  const double margin = 0.2 * 720;
  const double width = report->oDevice->printable().width();

  // The column titles' boxes are the columns.
  std::vector<QRectF> columns;
  for (const kit::TPage::Text& t : page.texts())
    if (t.text == "Clave" || t.text == "Descripcion" || t.text == "Tipo" || t.text == "Subtipo")
      columns.push_back(t.box);
  ASSERT_EQ(columns.size(), 4u);
  const double letters[] = {19, 30, 4, 10};  // key, description, "Tipo", a number's 10
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(columns[i].width(), letters[i] * b, 0.01) << "column " << i;
    if (i > 0) {
      EXPECT_NEAR(columns[i].left() - columns[i - 1].right(), b, 0.01) << "gap " << i;
    }
  }
  const double left = columns.front().left(), right = columns.back().right();
  EXPECT_NEAR(left - margin, width - margin - right, 0.01);

  // The title is centred over the block, on the top margin.
  const kit::TPage::Text& title = page.texts().front();
  EXPECT_EQ(title.text, "AIS Report Demo");
  EXPECT_NEAR(title.box.center().x(), (left + right) / 2, 0.01);
  EXPECT_NEAR(title.box.top(), margin, 0.01);
  EXPECT_TRUE(title.flags & Qt::AlignHCenter);

  // Two rules above and two below each column title, spanning its column.
  for (const QRectF& c : columns) {
    int above = 0, below = 0;
    for (const QLineF& r : page.rules()) {
      if (std::abs(r.x1() - c.left()) > 0.01 || std::abs(r.x2() - c.right()) > 0.01) continue;
      if (r.y1() <= c.top()) ++above;
      if (r.y1() >= c.bottom()) ++below;
    }
    EXPECT_EQ(above, 2);
    EXPECT_EQ(below, 2);
  }
  // "Total..." stands at the block's left edge.
  for (const kit::TPage::Text& t : page.texts())
    if (t.text == "Total...") {
      EXPECT_NEAR(t.box.left(), left, 0.01);
    }
}

TEST_F(ReportTest, ANumberInTheFirstRecordRightAlignsItsColumnForTheWholeReport) {
  Catalog catalog{accounts({"0001", "0001"})};
  catalog.rows[0].tipo = rt::Value(7);
  catalog.rows[1].tipo = "X";     // a text later on stays right-aligned
  catalog.rows[0].subtipo = "S";  // and a text first makes it left-aligned
  catalog.rows[1].subtipo = rt::Value(3);
  auto report = catalogReport(catalog);
  ASSERT_TRUE(activate(*report, catalog));
  std::map<std::string, int> flags;
  for (const kit::TPage::Text& t : report->oDevice->page(0).texts())
    flags[t.text.trimmed().toStdString()] = t.flags;
  for (const char* right : {"Tipo", "7", "X"})
    EXPECT_TRUE(flags.at(right) & Qt::AlignRight) << right;
  for (const char* left : {"Subtipo", "S", "3", "Clave"})
    EXPECT_TRUE(flags.at(left) & Qt::AlignLeft) << left;
}

TEST_F(ReportTest, ACellWiderThanItsColumnIsCutAtTheColumnsEdge) {
  Catalog catalog{accounts({"0001", "0001"})};
  catalog.rows[1].description = std::string(60, 'W');
  auto report = catalogReport(catalog);
  ASSERT_TRUE(activate(*report, catalog));
  const kit::TPage& page = report->oDevice->page(0);
  QRectF cell;
  for (const kit::TPage::Text& t : page.texts())
    if (t.text.startsWith("WWW")) cell = t.box;
  ASSERT_FALSE(cell.isNull());

  // Played at 1 pixel a unit, nothing of the long text lies right of its box.
  const QSizeF size = report->oDevice->printable().size();
  QImage image(size.toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  page.play(painter);
  painter.end();
  const int y = qRound(cell.center().y());
  int inside = 0, beyond = 0;
  for (int x = qRound(cell.left()); x < qRound(cell.right()) - 1; ++x)
    inside += qGray(image.pixel(x, y)) < 128;
  // The gap to the next column, one letter B wide.
  const double b = QFontMetricsF(page.font()).horizontalAdvance('B');
  for (int x = qRound(cell.right()) + 1; x < qRound(cell.right() + b) - 1; ++x)
    beyond += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(inside, 0);
  EXPECT_EQ(beyond, 0) << "the cell runs over its column's edge";
}

// Answers the question box with the button and notes its texts.
struct Answer {
  QMessageBox::StandardButton button;
  QString caption, text;
  bool asked = false;
  void arm() {
    kittest::whenModal([this](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr) << "a " << w->metaObject()->className() << " came first";
      asked = true;
      caption = box->windowTitle();
      text = box->text();
      QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
  }
};

TEST_F(ReportTest, ABlockTooWideForPortraitTurnsThePageToLandscape) {
  Catalog catalog{accounts({"0001"})};
  catalog.rows[0].description = std::string(70, 'D');  // 106 letters B: about 10 inches
  auto report = catalogReport(catalog);
  ASSERT_TRUE(activate(*report, catalog));
  EXPECT_TRUE(report->oDevice->landscape());
  EXPECT_EQ(bodyLines(report->oDevice->page(0)).front().substr(0, 20), "0001-0000-0000-0000|");
}

TEST_F(ReportTest, ABlockTooWideForLandscapeIsBuiltOnlyWhenTheUserSaysYes) {
  for (const auto button : {QMessageBox::Yes, QMessageBox::No}) {
    Catalog catalog{accounts({"0001"})};
    catalog.rows[0].description = std::string(200, 'D');
    auto report = catalogReport(catalog);
    Answer answer{button, {}, {}};
    answer.arm();
    const bool built = activate(*report, catalog);
    EXPECT_TRUE(answer.asked);
    EXPECT_EQ(answer.text,
              QString::fromUtf8("El listado es más ancho que la hoja. ¿Continuar de todos modos?"));
    EXPECT_TRUE(report->oDevice->landscape());
    if (button == QMessageBox::Yes) {
      EXPECT_TRUE(built);
      ASSERT_EQ(report->oDevice->pageCount(), 1);
      // The block begins at the left margin; what does not fit is cut off.
      const kit::TPage& page = report->oDevice->page(0);
      EXPECT_NEAR(page.texts().at(1).box.left(), kit::ReportPages::kMargin, 0.01);
    } else {
      EXPECT_FALSE(built);
      EXPECT_EQ(report->oDevice->pageCount(), 0);
      EXPECT_EQ(catalog.at, 0u) << "no record was read";
    }
    TearDown();
  }
}

TEST_F(ReportTest, TheProgressButtonStopsBeforeTheNextRecordAndTheOpenGroupStillCloses) {
  Catalog catalog{accounts(std::vector<std::string>(200000, "0001"))};
  auto report = catalogReport(catalog);
  QString caption, label;
  int pageShown = 0;
  kittest::whenModal([&](QWidget* w) {
    auto* box = dynamic_cast<kit::TReportProgress*>(w);
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    for (QLabel* l : box->findChildren<QLabel*>()) label += l->text() + " ";
    // Once the building has reached its second page.
    auto* wait = new QTimer(box);
    QObject::connect(wait, &QTimer::timeout, [box, wait, &pageShown] {
      if (box->page() < 2) return;
      wait->stop();
      pageShown = box->page();
      QTest::mouseClick(box->button(), Qt::LeftButton);
    });
    wait->start(5);
  });
  ASSERT_TRUE(activate(*report, catalog));
  EXPECT_TRUE(report->stopped());
  EXPECT_EQ(caption, "Lienzo Report");
  EXPECT_TRUE(label.startsWith(QString::fromUtf8("Preparando la página:"))) << label.toStdString();
  EXPECT_GE(pageShown, 2);
  EXPECT_LT(catalog.at, catalog.rows.size());
  const int pages = report->oDevice->pageCount();
  ASSERT_GE(pages, 2);
  // Every record read printed its line, the last one before the stop; then
  // the group closed (on the next page, if that line was a page's last).
  std::vector<std::string> lines;
  for (int i = 0; i < pages; ++i)
    for (const std::string& l : bodyLines(report->oDevice->page(i))) lines.push_back(l);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "Total...");
  lines.pop_back();
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  EXPECT_EQ(lines.size(), catalog.at);
  EXPECT_EQ(lines.back().substr(0, 19), catalog.rows[catalog.at - 1].key);
}

TEST_F(ReportTest, WithoutTheLibraryThePagesAreBuiltAndAStopBoxStandsInForThePreview) {
  kit::previewlib::setDirectory(QDir::tempPath() + "/no-lzprev-here");
  kit::TMdiFrame frame("Frame", nullptr);
  frame.show();
  // Long enough for the progress box to be seen.
  std::vector<std::string> groups(100000, "0001");
  groups.back() = "0002";
  Catalog catalog{accounts(groups)};
  auto report = catalogReport(catalog);
  QString label, button, stopCaption, stopText;
  bool frameVisible = false;
  kittest::whenModal([&](QWidget* w) {
    auto* box = dynamic_cast<kit::TReportProgress*>(w);
    ASSERT_NE(box, nullptr);
    for (QLabel* l : box->findChildren<QLabel*>()) label += l->text();
    button = box->button()->text();
    kittest::whenModalIs<QMessageBox>([&](QMessageBox* stop) {
      stopCaption = stop->windowTitle();
      stopText = stop->text();
      frameVisible = frame.isVisible();
      stop->accept();
    });
  });
  ASSERT_TRUE(activate(*report, catalog));
  EXPECT_EQ(catalog.at, groups.size()) << "every record was read";
  EXPECT_TRUE(label.startsWith(QString::fromUtf8("Generando página:"))) << label.toStdString();
  EXPECT_EQ(button, "Visualizar");
  EXPECT_EQ(stopCaption, "Lienzo Printing Error");
  EXPECT_EQ(stopText, "lzprev.rcc not found, imposible to continue");
  EXPECT_TRUE(frameVisible);
  EXPECT_EQ(report->oDevice->pageCount(), 0) << "the pages are gone";
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(dynamic_cast<kit::TPreview*>(w), nullptr);
}

}  // namespace
