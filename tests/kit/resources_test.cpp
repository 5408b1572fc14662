// The compiled-in bitmaps, found by name without regard to case, and the
// kit's error for a window that cannot be made.

#include "kit/resources.h"

#include <QFile>

#include "kit/kiterror.h"
#include "kit_app.h"
#include "runtime/launcher.h"
#include "tests/support/error_fields.h"

namespace {

TEST(Resources, BitmapsAreFoundByNameInAnyCase) {
  struct Case {
    const char* name;
    int size;
  } cases[] = {{"OWN", 41}, {"own", 41}, {"Pv", 41}, {"ownch", 17}, {"PVCHE", 17}, {"pvChe", 17}};
  for (const Case& c : cases) {
    const QPixmap bitmap = kit::loadBitmap(c.name);
    EXPECT_EQ(bitmap.size(), QSize(c.size, c.size)) << c.name;
  }
  // The whole name has to match: OWNCHX begins with two known names, OWN and OWNCH, yet gives a
  // null pixmap, as the empty name does.
  EXPECT_TRUE(kit::loadBitmap("OWNCHX").isNull());
  EXPECT_TRUE(kit::loadBitmap("").isNull());
}

TEST(Resources, BitmapsAre24BitColour) {
  for (const char* name : {"OWN", "PV", "OWNCH", "PVCHE"}) {
    QFile file(QString(":/res/%1.bmp").arg(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    // Thirty bytes reach just past the bits-per-pixel field, which a BMP keeps little-endian at
    // offset 28, so for 24 the low byte alone tells.
    const QByteArray header = file.read(30);
    ASSERT_EQ(header.left(2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(header[28]), 24) << name;
  }
}

TEST(KitError, CannotCreateIsALienzoErrorThatMayBeRetried) {
  std::vector<rt::ErrorRecord> raised;
  int answers = 0;
  rt::ErrorHandler previous = rt::setErrorHandler([&](rt::ErrorRecord& e) {
    raised.push_back(e);
    // True makes createOrRaise call the maker again, false makes it give up and return false. The
    // maker would succeed only on its sixth call, so two attempts show that the answers end the
    // loop.
    return rt::Value(++answers == 1);  // retry once, then default
  });
  int attempts = 0;
  EXPECT_FALSE(kit::createOrRaise("TMdiFrame", [&] { return ++attempts > 5; }));
  // The handler refers to this test's locals, so it is replaced before a failed assertion can
  // leave the function.
  rt::setErrorHandler(previous);

  EXPECT_EQ(attempts, 2);
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_ERROR_FIELDS(raised[0], .subSystem = "Lienzo", .genCode = rt::EG_CREATE,
                      .description = "Cannot create window or control", .operation = "TMdiFrame",
                      .canRetry = true, .canDefault = true);
}

}  // namespace
