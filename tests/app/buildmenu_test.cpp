// The program's menu bar as BUILDMENU builds it.

#include <QMenu>
#include <QMenuBar>

#include "app/app.h"
#include "kit/menu.h"
#include "tests/kit/kit_app.h"

namespace {

// Builds the menu once with BUILDMENU and compares its single pulldown, item by item, with a table
// of texts, separators and bitmaps.
TEST(BuildMenu, OnePulldownWithTheFourItemsInOrder) {
  // The caller owns the menu, so it is freed here even when an ASSERT leaves the test early.
  std::unique_ptr<kit::TMenu> menu(BUILDMENU());
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> top = menu->menuBar()->actions();
  ASSERT_EQ(top.size(), 1);
  EXPECT_EQ(top[0]->text(), "File / Archivo");

  struct Item {
    QString text;
    bool separator, bitmap;
  } expected[] = {
      {"Browse de un solo archivo - Single File Browse", false, true},
      {"Maestro / Detalle con Scopes - Master / Detail with Scopes", false, true},
      {"", true, false},
      {"Exit / Salir", false, false},
  };
  const QList<QAction*> items = menu->firstPulldown()->actions();
  ASSERT_EQ(items.size(), 4);
  for (int i = 0; i < 4; ++i) {
    QAction* a = items[i];
    EXPECT_EQ(a->text(), expected[i].text) << i;
    EXPECT_EQ(a->isSeparator(), expected[i].separator) << i;
    EXPECT_EQ(!a->icon().isNull(), expected[i].bitmap) << i;
    if (expected[i].bitmap) {
      // value(0) yields an invalid size for an empty list, so a missing bitmap size fails the
      // comparison instead of indexing out of range.
      EXPECT_EQ(a->icon().availableSizes().value(0), QSize(17, 17)) << i;
    }
    EXPECT_TRUE(a->isEnabled());
    EXPECT_FALSE(a->isCheckable());
    EXPECT_TRUE(a->shortcut().isEmpty());
    // An empty mnemonic means that the text marks no letter with an ampersand.
    EXPECT_TRUE(QKeySequence::mnemonic(a->text()).isEmpty());
    EXPECT_TRUE(a->statusTip().isEmpty());
  }
}

}  // namespace
