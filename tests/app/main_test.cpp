// MAIN as the program runs it, in the test's own process on the offscreen
// platform: the boxes it shows, the frame with its bar and message bar, and
// the windows that the bar's buttons and the menu's items open, on a
// dictionary of its own whose first account is marked deleted.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "app/app.h"
#include "client/connection.h"
#include "kit/bar.h"
#include "kit/btnbmp.h"
#include "kit/mdichild.h"
#include "kit/mdiframe.h"
#include "kit/menu.h"
#include "kit/msgbar.h"
#include "kit/msgrun.h"
#include "kit/resources.h"
#include "kit/wbrowse.h"
#include "rdd/connections.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"
#include "runtime/program_end.h"
#include "tests/support/testdb.h"

namespace {

const char* kSchema = "t_app_main";

struct Box {
  QString caption, text;
  QMessageBox::Icon icon;
};

// Sees every window that shows: a message box is noted and closed with
// Escape, the wait box is noted, and once the frame shows, atFrame runs
// inside its message loop.
class Watcher : public QObject {
 public:
  Watcher() { qApp->installEventFilter(this); }
  ~Watcher() override { qApp->removeEventFilter(this); }

  std::vector<Box> boxes;
  QString waitTitle, waitText;
  std::function<void()> atFrame;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    if (auto* box = qobject_cast<QMessageBox*>(watched)) {
      boxes.push_back({box->windowTitle(), box->text(), box->icon()});
      QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
    } else if (auto* wait = dynamic_cast<kit::TMsgRun*>(watched)) {
      waitTitle = wait->windowTitle();
      waitText = wait->text();
    } else if (auto* frame = dynamic_cast<kit::TMdiFrame*>(watched); frame && atFrame) {
      QTimer::singleShot(0, frame, std::exchange(atFrame, nullptr));
    }
    return false;
  }
};

class MainTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "main_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    rt::setErrorHandler([](rt::ErrorRecord& e) -> rt::Value {
      ADD_FAILURE() << "run-time error: " << e.Description << " " << e.Operation;
      return rt::Value(false);
    });
    dictionary_ = testdb::createDictionary(kSchema, true);
    user_ = testdb::createClientUser(kSchema);
    // The first account in the order NUMCUENTA.
    testdb::exec(std::string("UPDATE \"") + kSchema + "\".\"CATCUE\" SET _deleted = true" +
                 " WHERE _recno = 1");
    setenv("AIS_DICTIONARY", dictionary_.c_str(), 1);
    setenv("AIS_USER", user_.user.c_str(), 1);
    setenv("AIS_PASSWORD", user_.password.c_str(), 1);
  }
  static inline std::string dictionary_;
  static inline testdb::Credentials user_;
};

long catalogRecno() {
  return rdd::WITH(cCatCue, [] { return rdd::RECNO(); });
}

TEST_F(MainTest,
       GreetsOpensTheAreasInTheWaitBoxAndBuildsTheFrameWhoseButtonsAndItemsOpenBothWindows) {
  Watcher watcher;
  struct Opened {
    const char* by;
    bool catalog, detail;
    std::string caption;
  };
  std::vector<Opened> opened;
  std::vector<std::string> tooltips;
  bool bitmaps = false, barItems = false;
  std::vector<long> firstRows;

  watcher.atFrame = [&] {
    const std::vector<kit::TBtnBmp*> buttons = oWnd->bar()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    for (kit::TBtnBmp* b : buttons) tooltips.push_back(b->tooltip());
    bitmaps = buttons[0]->bitmap().toImage() == kit::loadBitmap("OWN").toImage() &&
              buttons[1]->bitmap().toImage() == kit::loadBitmap("PV").toImage();
    kit::TMsgBar* msgBar = oWnd->msgBar();
    barItems = msgBar && !msgBar->defaultText().empty();
    for (auto item : {kit::TMsgBar::Item::Num, kit::TMsgBar::Item::Caps, kit::TMsgBar::Item::Ins,
                      kit::TMsgBar::Item::Date, kit::TMsgBar::Item::Time})
      barItems = barItems && !msgBar->itemRect(item).isEmpty();

    // Each road opens its window on an empty frame; the catalog's browse
    // starts on the account the work area stands on.
    const auto note = [&](const char* by) {
      kit::TMdiChild* child = oWndBrw ? oWndBrw : oWndMD;
      opened.push_back(
          {by, oWndBrw != nullptr, oWndMD != nullptr, child ? child->caption() : std::string()});
      if (oWndBrw) {
        if (auto* browse = dynamic_cast<kit::TWBrowse*>(oWndBrw->client()))
          firstRows.push_back(browse->screenRecords().front());
        oWndBrw->End();
      }
      if (oWndMD) oWndMD->End();
    };
    for (int i = 0; i < 2; ++i) {
      QTest::mouseClick(buttons[i], Qt::LeftButton, {}, buttons[i]->rect().center());
      note(i == 0 ? "bar button 1" : "bar button 2");
    }
    const QList<QAction*> items = oWnd->menu()->firstPulldown()->actions();
    ASSERT_GE(items.size(), 4);
    for (int i = 0; i < 2; ++i) {
      items[i]->trigger();
      note(i == 0 ? "menu item 1" : "menu item 2");
    }
    items[3]->trigger();  // "Exit / Salir"
  };

  EXPECT_TRUE(MAIN());
  EXPECT_FALSE(rt::quitRequested());

  ASSERT_EQ(watcher.boxes.size(), 1u);
  EXPECT_EQ(watcher.boxes[0].caption, "Bienvenido / Welcome");
  EXPECT_EQ(watcher.boxes[0].text,
            "Esta ahora conectado al Sevidor AIS de Quenlar\n\n"
            "You are now connected to Quenlar AIS Server");
  EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Information);
  EXPECT_EQ(watcher.waitTitle, "Por favor espere / Please Wait");
  EXPECT_EQ(watcher.waitText, "Abriendo archivos DBFs...  / Opening DBF files...");

  ASSERT_NE(oWnd, nullptr);
  EXPECT_EQ(oWnd->windowTitle(), "Quenlar Internet Server Demo");
  EXPECT_EQ(tooltips, (std::vector<std::string>{
                          "Browse con un solo archivo\r\nSingle file browse",
                          "Maestro /Detalle con Scopes\r\nMaster / Detail with Scopes"}));
  EXPECT_TRUE(bitmaps) << "OWN on button 1, PV on button 2";
  EXPECT_TRUE(barItems) << "default text, Num, Caps, Ins, date and clock";

  const std::string catalog = "Browsing in Internet !!!!";
  const std::string detail = "Maestro / Detalle - Master / Detail";
  ASSERT_EQ(opened.size(), 4u);
  for (const Opened& o : opened) {
    const bool wantCatalog = std::string(o.by).ends_with("1");
    EXPECT_EQ(o.catalog, wantCatalog) << o.by;
    EXPECT_EQ(o.detail, !wantCatalog) << o.by;
    EXPECT_EQ(o.caption, wantCatalog ? catalog : detail) << o.by;
  }
  EXPECT_EQ(oWndBrw, nullptr);
  EXPECT_EQ(oWndMD, nullptr);

  // Deleted records were hidden before the first open: the catalog starts
  // on the second account, and so does its browse.
  EXPECT_EQ(catalogRecno(), 2);
  EXPECT_EQ(firstRows, (std::vector<long>{2, 2}));
  // Internet server only, although all three types are allowed.
  EXPECT_EQ(rdd::defaultConnection()->serverType(), client::SERVER_INTERNET);
}

// The refused road in a process of its own, as main() runs it: MAIN, then
// the program end with the code it asked for. What it saw goes to standard
// error.
[[noreturn]] void runRefusedRoad() {
  static int argc = 1;
  static char name[] = "main_test";
  static char* argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  unsetenv("AIS_PASSWORD");
  Watcher watcher;
  const bool result = MAIN();
  const std::vector<Box>& b = watcher.boxes;
  const bool shown =
      b.size() == 1 && b[0].caption == "AIS Error" && b[0].icon == QMessageBox::Critical &&
      b[0].text == QString::fromUtf8(
                       "Se ha rechazado la conexi\xC3\xB3n al servidor AIS de Quenlar, por favor "
                       "intente mas tarde\n\n"
                       "Conection to Quenlar's AIS Server rejected, please, try again later");
  std::cerr << "result=" << result << " boxes=" << b.size() << " shown=" << shown << " wait=["
            << watcher.waitTitle.toStdString() << "] frame=" << (oWnd != nullptr)
            << " quit=" << rt::quitRequested() << std::endl;
  rt::programEnd(rt::requestedExitCode());
}

TEST(MainRefusedTest, ShowsTheRefusalBoxAloneAndEndsWithCodeZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runRefusedRoad(), ::testing::ExitedWithCode(0),
              "result=0 boxes=1 shown=1 wait=\\[\\] frame=0 quit=1");
}

}  // namespace
