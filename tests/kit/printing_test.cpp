// Printing through a private print scheduler: the preview sends the chosen
// pages as one job named with the document name, a single page goes at once,
// and without any printer the report's definition stops with the stop box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "kit/preview.h"
#include "kit/previewlib.h"
#include "kit/previewprint.h"
#include "kit/printer.h"
#include "kit/report.h"
#include "tests/kit/kit_app.h"
#include "tests/kit/report_fixture.h"
#include "tests/support/print_server.h"

namespace {

using namespace reporttest;

// Started before anything asks the print system for a printer.
testcups::PrintServer* const server = testcups::programPrintServer();

// With several pages the click opens the modal print box and returns after that box closes, so a
// handler for the box must be armed before this is called.
void clickPrint(kit::TPreview* preview) {
  for (QToolButton* b : preview->findChildren<QToolButton*>()) {
    if (b->defaultAction() && b->defaultAction()->toolTip() == kit::previewlib::text("PRINT")) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  }
  ADD_FAILURE() << "no print button";
}

// The catalog report as the program defines it, through RPTBEGIN.
std::unique_ptr<kit::TReport> defineReport(Catalog& c) {
  // Null when there is no printer. The calls up to RPTEND name no report and run in either case,
  // so the null test waits until after them.
  std::unique_ptr<kit::TReport> rep = kit::RPTBEGIN({"AIS Report Demo"});
  // The blocks keep a reference to the catalog and read its current record when called, so the
  // catalog must outlive the report. The tests declare it first for that reason.
  kit::RPTADDCOLUMN({"Clave"}, [&c] { return rt::Value(c.current().key); });
  kit::RPTADDCOLUMN({"Descripcion"}, [&c] { return rt::Value(c.current().description); });
  kit::RPTADDGROUP([&c] { return rt::Value(c.current().key.substr(0, 4)); });
  kit::RPTEND();
  if (rep) {
    // The skip block ignores its count and moves one record on, which is what ends the loop
    // condition given to Activate.
    rep->bSkip = [&c](int) { ++c.at; };
    // Activate then returns after the preview has closed, by which time the handlers have filled
    // the tests' local variables.
    rep->oDevice->lPrvModal = true;
  }
  return rep;
}

class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server && server->running());
    kit::previewlib::setDirectory(LZPREV_DIR);
    server->addDefaultQueue();
    // The print system may take a moment to show the new queue; defining a report before that
    // would end in the stop box.
    ASSERT_TRUE(defaultPrinterIs("lienzo"));
  }
  void TearDown() override { server->removeQueue(); }
};

TEST_F(PrintingTest, ThePreviewPrintsTheChosenRangeAsOneJobNamedWithTheDocument) {
  // One group of 150 records, enough for three pages. The keys carry the record's number, as in
  // 0001-0042-0000-0000, so each one identifies its page.
  Catalog catalog{accounts(std::vector<std::string>(150, "0001"))};
  auto report = defineReport(catalog);
  ASSERT_NE(report, nullptr);
  // The server outlives a single test and may already hold jobs, so new ones are counted from
  // here.
  const size_t jobsBefore = server->jobs().size();
  int pages = 0;
  std::string firstOfPage2, firstOfPage3, firstOfPage1;
  kittest::whenModalIs<kit::TPreview>([&](kit::TPreview* preview) {
    pages = preview->pages();
    // Guards the page reads; a shorter report fails at the page count check after Activate
    // instead.
    if (pages >= 3) {
      // Lines 0 and 1 are the title and the column titles.
      firstOfPage1 = pageLines(report->oDevice->page(0)).at(2).substr(0, 19);
      firstOfPage2 = pageLines(report->oDevice->page(1)).at(2).substr(0, 19);
      firstOfPage3 = pageLines(report->oDevice->page(2)).at(2).substr(0, 19);
    }
    kittest::whenModalIs<kit::TPrintBox>([](kit::TPrintBox* box) {
      // Selects the number already in the field so that typing replaces it.
      QTest::keyClick(box->fromEdit(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box->fromEdit(), "2");
      QTest::keyClick(box->toEdit(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box->toEdit(), "3");
      QTest::keyClick(box->toEdit(), Qt::Key_Return);
    });
    clickPrint(preview);
    preview->close();
  });
  ASSERT_TRUE(report->Activate([&catalog] { return catalog.at < catalog.rows.size(); },
                               [&report] { report->NewLine(); }));
  ASSERT_GE(pages, 3);
  // The job reaches the server some time after the preview has sent it, hence the wait.
  const auto jobs = server->waitForJobs(jobsBefore + 1);
  ASSERT_EQ(jobs.size(), jobsBefore + 1);
  const testcups::PrintServer::Job& job = jobs.back();
  // The job carries the document name, not the report's title "AIS Report Demo".
  EXPECT_EQ(job.name, "Lienzo Report");
  // Pages 2 to 3 make two sheets, so page 1 of the file is page 2 of the report.
  EXPECT_EQ(testcups::pdfPages(job.file), 2);
  const std::string page1 = testcups::pdfText(job.file, 1, 1);
  const std::string page2 = testcups::pdfText(job.file, 2, 2);
  EXPECT_NE(page1.find("AIS Report Demo"), std::string::npos) << page1;
  EXPECT_NE(page1.find("Clave"), std::string::npos);
  EXPECT_NE(page1.find(firstOfPage2), std::string::npos) << page1;
  EXPECT_NE(page2.find(firstOfPage3), std::string::npos) << page2;
  EXPECT_EQ((page1 + page2).find(firstOfPage1), std::string::npos) << "page 1 is not printed";
  // Text order on the printed page: title, column titles, then the lines.
  EXPECT_LT(page1.find("AIS Report Demo"), page1.find("Clave"));
  // Positions can be compared because all three texts were found above; a missing one would count
  // as the largest position.
  EXPECT_LT(page1.find("Clave"), page1.find(firstOfPage2));
}

TEST_F(PrintingTest, ASinglePageReportPrintsAtOnce) {
  Catalog catalog{accounts({"0001"})};
  auto report = defineReport(catalog);
  ASSERT_NE(report, nullptr);
  const size_t jobsBefore = server->jobs().size();
  bool boxShown = false;
  kittest::whenModalIs<kit::TPreview>([&](kit::TPreview* preview) {
    // Armed although no box is expected: should one appear, it is noted and dismissed rather than
    // left blocking the test.
    kittest::whenModalIs<kit::TPrintBox>([&](kit::TPrintBox* box) {
      boxShown = true;
      box->reject();
    });
    clickPrint(preview);
    preview->close();
  });
  ASSERT_TRUE(report->Activate([&catalog] { return catalog.at < catalog.rows.size(); },
                               [&report] { report->NewLine(); }));
  const auto jobs = server->waitForJobs(jobsBefore + 1);
  ASSERT_EQ(jobs.size(), jobsBefore + 1);
  EXPECT_FALSE(boxShown);
  EXPECT_EQ(testcups::pdfPages(jobs.back().file), 1);
  const std::string text = testcups::pdfText(jobs.back().file);
  EXPECT_NE(text.find("0001-0000-0000-0000"), std::string::npos) << text;
  EXPECT_NE(text.find("Total..."), std::string::npos) << text;
}

TEST_F(PrintingTest, WithoutAPrinterTheDefinitionStopsWithTheStopBox) {
  // Undoes the queue that SetUp added; the wait below lets this process notice that it is gone.
  server->removeQueue();
  ASSERT_TRUE(defaultPrinterIs(""));
  QString caption, text;
  // The stop box is modal and opens inside defineReport, so its answer must be armed first.
  kittest::whenModalIs<QMessageBox>([&](QMessageBox* box) {
    caption = box->windowTitle();
    text = box->text();
    box->accept();
  });
  Catalog catalog{accounts({"0001"})};
  EXPECT_EQ(defineReport(catalog), nullptr);
  EXPECT_EQ(caption, "Stop");
  EXPECT_EQ(text,
            "There are no printers installed!\n"
            "Please exit this application and install a printer.");
  EXPECT_EQ(catalog.at, 0u);
  // Puts the queue back so that TearDown finds one to remove.
  server->addDefaultQueue();
}

}  // namespace
