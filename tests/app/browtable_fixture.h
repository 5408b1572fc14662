#pragma once
// The catalog window's tests: the program's four work areas opened by
// ABREDBFS on a dictionary of the test program's own (demo data), a fresh
// frame for every test, and what the catalog holds in the order NUMCUENTA.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "app/app.h"
#include "kit/mdichild.h"
#include "kit/mdiframe.h"
#include "kit/wbrowse.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"
#include "tests/support/testdb.h"

namespace browtest {

// Connects once per program and opens the work areas as start-up does.
class Environment : public ::testing::Environment {
 public:
  // fixtureSql, run as the administrator after the demo data, may name the
  // dictionary's schema as :"dd".
  explicit Environment(std::string schema, std::string fixtureSql = {})
      : fixtureSql_(std::move(fixtureSql)) {
    schema_ = std::move(schema);
  }
  void SetUp() override {
    static int argc = 1;
    static char name[] = "browtable_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    rt::setErrorHandler([](rt::ErrorRecord& e) -> rt::Value {
      ADD_FAILURE() << "run-time error: " << e.Description << " " << e.Operation;
      return rt::Value(false);
    });
    const std::string path = testdb::createDictionary(schema_, true);
    if (!fixtureSql_.empty()) testdb::exec(testdb::substituteDictionaryName(fixtureSql_, schema_));
    const testdb::Credentials who = testdb::createClientUser(schema_);
    rdd::SET(rdd::SET_DELETED, "ON");
    ASSERT_TRUE(rdd::ADSCONNECT60(path, 4, who.user, who.password));
    ABREDBFS();
  }
  static std::string schema() { return schema_; }

 private:
  static inline std::string schema_;
  std::string fixtureSql_;
};

// Record numbers of the visible catalog in the order of the tag's key.
inline std::vector<long> catalogOrder(const std::string& keySql) {
  std::vector<long> out;
  for (const auto& row :
       testdb::query("SELECT _recno FROM \"" + Environment::schema() +
                     "\".\"CATCUE\" WHERE NOT _deleted ORDER BY " + keySql + ", _recno"))
    out.push_back(std::stol(*row[0]));
  return out;
}
inline std::vector<long> byAccount() {
  return catalogOrder("\"CUENTA\" || \"SUBCUENTA\" || \"SSUBCUENTA\" || \"AUXILIAR\"");
}
inline std::vector<long> byDescription() {
  return catalogOrder("upper(\"DESCRIPCIO\")");
}

inline long catalogRecno() {
  return rdd::WITH(cCatCue, [] { return rdd::RECNO(); });
}
inline std::string catalogOrderName() {
  return rdd::WITH(cCatCue, [] {
    const std::string name = rdd::ORDSETFOCUS("");
    rdd::ORDSETFOCUS(name);
    return name;
  });
}

// A fresh frame for each test, as MAIN builds it, shown but without its
// message loop; every child window is gone again after the test.
class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oWnd = new kit::TMdiFrame("Quenlar Internet Server Demo", BUILDMENU());
    oWnd->resize(900, 700);
    oWnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(oWnd));
  }
  void TearDown() override {
    for (kit::TMdiChild* c : oWnd->childWindows()) c->End();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(oWndBrw, nullptr);
    delete oWnd;
    oWnd = nullptr;
  }

  kit::TWBrowse* browse() {
    EXPECT_NE(oWndBrw, nullptr);
    return oWndBrw ? dynamic_cast<kit::TWBrowse*>(oWndBrw->client()) : nullptr;
  }
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(browse(), Qt::Key(k), mods);
  }
  // Clicks the header cell of the column (from 0).
  void clickHeader(int column) {
    kit::TWBrowse* b = browse();
    QTest::mouseClick(b, Qt::LeftButton, {},
                      QPoint(b->columnLeft(column) + 10, b->rowHeight() / 2));
  }
};

}  // namespace browtest
