// CatRep against the real catalog and a private print scheduler: the report
// lists by account key whatever the browse's order, the frame hides while the
// preview is open, and the order and record come back afterwards, also when
// there is no printer or no preview library.

#include <QMessageBox>
#include <QTimer>

#include "browtable_fixture.h"
#include "kit/preview.h"
#include "kit/previewlib.h"
#include "kit/printer.h"
#include "kit/report.h"
#include "tests/kit/report_fixture.h"
#include "tests/support/print_server.h"

namespace {

// Started before anything asks the print system for a printer.
testcups::PrintServer* const server = testcups::programPrintServer();
::testing::Environment* const kCatalog =
    ::testing::AddGlobalTestEnvironment(new browtest::Environment("catrep_t"));

class CatRepTest : public browtest::CatalogTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server && server->running());
    kit::previewlib::setDirectory(LZPREV_DIR);
    CatalogTest::SetUp();
  }
  // The browse in description order on its fifth record.
  long describedRecord() {
    BrowTable();
    clickHeader(1);
    key(Qt::Key_Home);
    key(Qt::Key_Down, {}, 4);
    EXPECT_EQ(browtest::catalogOrderName(), "NOMCTA");
    return browtest::catalogRecno();
  }
};

TEST_F(CatRepTest, TheReportListsByKeyInThePreviewAndTheBrowseKeepsItsOrderAndRecord) {
  server->addDefaultQueue();
  ASSERT_TRUE(reporttest::defaultPrinterIs("lienzo"));
  const long record = describedRecord();
  std::vector<std::string> body;
  int subtipoFlags = 0;
  bool frameHidden = false;
  QString caption;
  kittest::whenModalIs<kit::TPreview>([&](kit::TPreview* preview) {
    caption = preview->windowTitle();
    frameHidden = !oWnd->isVisible();
    const kit::TPrinter& device = preview->device();
    for (int i = 0; i < device.pageCount(); ++i) {
      for (const std::string& l : reporttest::bodyLines(device.page(i))) body.push_back(l);
    }
    for (const kit::TPage::Text& t : device.page(0).texts())
      if (t.text == "Subtipo") subtipoFlags = t.flags;
    preview->close();
  });
  EXPECT_TRUE(CatRep());
  server->removeQueue();

  EXPECT_EQ(caption, "Lienzo Report");
  EXPECT_TRUE(frameHidden);
  EXPECT_TRUE(oWnd->isVisible());
  EXPECT_TRUE(subtipoFlags & Qt::AlignRight) << "SUBTIPO is a number";
  EXPECT_EQ(browtest::catalogOrderName(), "NOMCTA");
  EXPECT_EQ(browtest::catalogRecno(), record);

  // Every account by key, each group closed by an empty line and "Total...".
  const auto rows = testdb::query(
      "SELECT \"CUENTA\" || '-' || \"SUBCUENTA\" || '-' || \"SSUBCUENTA\" || '-' || \"AUXILIAR\" "
      "FROM \"" +
      browtest::Environment::schema() +
      "\".\"CATCUE\" WHERE NOT _deleted ORDER BY \"CUENTA\", \"SUBCUENTA\", \"SSUBCUENTA\", "
      "\"AUXILIAR\", _recno");
  std::vector<std::string> expected;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string key = *rows[i][0];
    expected.push_back(key);
    if (i + 1 == rows.size() || rows[i + 1][0]->substr(0, 4) != key.substr(0, 4)) {
      expected.push_back("");
      expected.push_back("Total...");
    }
  }
  std::vector<std::string> keys;
  for (const std::string& l : body) keys.push_back(l.substr(0, l.find('|')));
  // A page may begin with "Total..." where the empty line was dropped.
  std::vector<std::string> withoutEmpty, expectedWithoutEmpty;
  for (const std::string& k : keys)
    if (!k.empty()) withoutEmpty.push_back(k);
  for (const std::string& k : expected)
    if (!k.empty()) expectedWithoutEmpty.push_back(k);
  EXPECT_EQ(withoutEmpty, expectedWithoutEmpty);
}

TEST_F(CatRepTest, WithoutAPrinterOrThePreviewLibraryCatRepRestoresAndReturns) {
  struct Case {
    const char* what;
    bool printer;
    const char* caption;  // of the stop box
  } cases[] = {
      {"no printer", false, "Stop"},
      {"no preview library", true, "Lienzo Printing Error"},
  };
  for (const Case& c : cases) {
    if (c.printer) server->addDefaultQueue();
    ASSERT_TRUE(reporttest::defaultPrinterIs(c.printer ? "lienzo" : "")) << c.what;
    if (!c.printer)
      kit::previewlib::setDirectory(LZPREV_DIR);
    else
      kit::previewlib::setDirectory(QDir::tempPath() + "/no-lzprev-here");
    const long record = describedRecord();
    QString caption;
    bool previewSeen = false;
    kittest::whenModalIs<QMessageBox>([&](QMessageBox* box) {
      caption = box->windowTitle();
      box->accept();
    });
    kittest::whenModalIs<kit::TPreview>([&](kit::TPreview* p) {
      previewSeen = true;
      p->close();
    });
    EXPECT_TRUE(CatRep()) << c.what;
    EXPECT_EQ(caption, c.caption) << c.what;
    EXPECT_FALSE(previewSeen) << c.what;
    EXPECT_TRUE(oWnd->isVisible()) << c.what;
    EXPECT_EQ(browtest::catalogOrderName(), "NOMCTA") << c.what;
    EXPECT_EQ(browtest::catalogRecno(), record) << c.what;
    if (c.printer) server->removeQueue();
    for (kit::TMdiChild* w : oWnd->childWindows()) w->End();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
