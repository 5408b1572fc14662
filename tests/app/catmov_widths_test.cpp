// The record dialog on a catalog whose first key part is stored 6 wide and
// whose second 3 wide: the fields edit the first 4 and the 3 characters, and
// the rest of the wider part is written back unchanged.

#include <QLineEdit>

#include "catalog_edit.h"
#include "tests/kit/typing.h"

using browtest::catalogRecno;
using browtest::CatalogTest;
using kittest::press;
using kittest::typeText;

namespace {
::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(
    new browtest::Environment("catmov_widths_t",
                              R"(ALTER TABLE :"dd"."CATCUE" DROP CONSTRAINT "CATCUE_CUENTA_check",
                                DROP CONSTRAINT "CATCUE_SUBCUENTA_check";
       ALTER TABLE :"dd"."CATCUE" ALTER "CUENTA" TYPE varchar(6) USING "CUENTA" || '56',
                                ALTER "SUBCUENTA" TYPE varchar(3) USING left("SUBCUENTA", 3);)"));

TEST_F(CatalogTest, StoredKeyPartsWiderAndNarrowerThanFourAreEditedAsFarAsTheyGo) {
  const long recno = catalogRecno();
  const std::vector<std::string> before = catedit::stored(recno);
  ASSERT_EQ(before[0].size(), 6u);
  ASSERT_EQ(before[1].size(), 3u);
  std::vector<std::string> shown;
  bool advanced = false;
  catedit::whenShown<kit::TDialog>([&](kit::TDialog* d) {
    for (int id : {101, 102})
      shown.push_back(static_cast<QLineEdit*>(d->control(id))->text().toStdString());
    press(Qt::Key_Tab, {}, 2);
    typeText("9");
    press(Qt::Key_Tab);
    typeText("876");
    advanced = QApplication::focusWidget() == d->control(103);
    press(Qt::Key_Tab, {}, 3);
    press(Qt::Key_Return);
  });
  CatMov(false);
  EXPECT_EQ(shown, (std::vector<std::string>{before[0].substr(0, 4), before[1]}));
  EXPECT_TRUE(advanced) << "three characters fill the narrower part";
  const std::vector<std::string> after = catedit::stored(recno);
  EXPECT_EQ(after[0], "9" + before[0].substr(1, 3) + before[0].substr(4)) << "the rest unchanged";
  EXPECT_EQ(after[1], "876") << "three positions, then on to the next part";
  EXPECT_EQ(after[2], before[2]);
}

}  // namespace
