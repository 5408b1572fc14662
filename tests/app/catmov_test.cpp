// The record dialog on the catalog: what it shows, what it writes to the
// server and when, and what the user sees when the write cannot be made.

#include <QLineEdit>
#include <QMessageBox>

#include "catalog_edit.h"
#include "tests/kit/typing.h"

using browtest::catalogRecno;
using browtest::CatalogTest;
using catedit::stored;
using kittest::press;
using kittest::typeText;

namespace {
::testing::Environment* const env =
    ::testing::AddGlobalTestEnvironment(new browtest::Environment("catmov_t"));

const std::string kBlanks30(30, ' ');

// A record in the form stored() returns. The description is padded to 30, so "CAJA CHICA" gets 20
// blanks; it must not be longer than 30, because the subtraction is unsigned. Key parts are taken
// as given, so a blank inside one has to be spelled out, as in "234 ".
std::vector<std::string> row(const std::string& a, const std::string& b, const std::string& c,
                             const std::string& d, const std::string& description) {
  return {a, b, c, d, description + std::string(30 - description.size(), ' '), "false"};
}

// Runs CatMov with the keys pressed in its dialog; notes the dialog's
// caption, what its fields show, and the locks held on the catalog meanwhile.
struct Seen {
  QString caption;
  // The texts of controls 101 to 105 in that order: the four key parts, then the description.
  std::vector<std::string> shown;
  // Stays -1 if the dialog never came up, so a check for 0 locks fails then as well.
  int locksWhileOpen = -1;
};
// The callback is armed first because CatMov returns only once its dialog is closed. It reads the
// caption, fields and locks before it runs the keys, so they show the dialog as it opened. CatMov
// is expected to return true however the dialog ends, so callers have to look at the stored rows
// to learn whether anything was written.
Seen catMov(bool add, const std::function<void(kit::TDialog*)>& keys) {
  Seen run;
  catedit::whenShown<kit::TDialog>([&](kit::TDialog* d) {
    run.caption = d->windowTitle();
    for (int id : {101, 102, 103, 104, 105})
      run.shown.push_back(static_cast<QLineEdit*>(d->control(id))->text().toStdString());
    run.locksWhileOpen = catedit::catalogLocks();
    keys(d);
  });
  EXPECT_TRUE(CatMov(add));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  return run;
}

TEST_F(CatalogTest, EnterAtOnceAddsTheBlankAccountOrWritesTheShownOneBack) {
  const long current = catalogRecno();
  const std::vector<std::string> before = stored(current);
  const long last = catedit::lastRecno();

  Seen added = catMov(true, [](kit::TDialog*) { press(Qt::Key_Return); });
  EXPECT_EQ(added.caption, "Nuevo Registro / New Record");
  EXPECT_EQ(added.shown, (std::vector<std::string>{"0000", "0000", "0000", "0000", kBlanks30}));
  EXPECT_EQ(added.locksWhileOpen, 0) << "nothing locked while the dialog is open";
  const long recno = catalogRecno();
  EXPECT_GT(recno, last) << "the appended record is current";
  EXPECT_EQ(stored(recno), row("0000", "0000", "0000", "0000", ""));
  EXPECT_EQ(catedit::catalogLocks(), 0) << "unlocked after the commit";

  // The append left the new record current, so the cursor goes back to the original one before it
  // is modified.
  rdd::WITH(cCatCue, [&] { rdd::DBGOTO(current); });
  Seen modified = catMov(false, [](kit::TDialog*) { press(Qt::Key_Return); });
  EXPECT_EQ(modified.caption, QString::fromUtf8("Modificación / Modify Record"));
  EXPECT_EQ(modified.shown[0], before[0]);
  EXPECT_EQ(modified.shown[4], before[4]);
  EXPECT_EQ(stored(current), before);
  EXPECT_EQ(catalogRecno(), current);
  EXPECT_EQ(catedit::catalogLocks(), 0);
}

TEST_F(CatalogTest, WhatIsTypedIsWrittenThroughThePictures) {
  // Each case appends a record of its own, so the parts start as "0000" and whatever is not typed
  // stays that way.
  const struct {
    const char* name;
    std::function<void()> keys;  // from "Aceptar", where the focus starts
    std::vector<std::string> written;
  } cases[] = {
      {"every part typed, Enter from the description on to Aceptar",
       [] {
         press(Qt::Key_Tab, {}, 2);
         // Sixteen digits fill the four parts of four, and each full part passes the focus on, so
         // the letters land in the description, which turns them to upper case. The first Return
         // then moves to Aceptar and the second presses it.
         typeText("1234567890123456caja chica");
         press(Qt::Key_Return, {}, 2);
       },
       row("1234", "5678", "9012", "3456", "CAJA CHICA")},
      {"letters, blanks and signs in a key part change nothing",
       [] {
         press(Qt::Key_Tab, {}, 2);
         // Only the 7 is accepted, and it overwrites the first zero: "0000" becomes "7000". Five
         // Returns walk from there to Aceptar and the sixth presses it.
         typeText("a -+x.7");
         press(Qt::Key_Return, {}, 6);
       },
       row("7000", "0000", "0000", "0000", "")},
      {"Delete at the first position writes the blank that enters",
       [] {
         press(Qt::Key_Tab, {}, 2);
         typeText("1234");
         // The fourth digit moved the focus to the second part, so one step back is needed. Delete
         // at the first position then shifts "1234" left to "234 ".
         press(Qt::Key_Backtab, Qt::ShiftModifier);
         press(Qt::Key_Home);
         press(Qt::Key_Delete);
         // Four Tabs reach the description and the fifth Aceptar, which Space presses.
         press(Qt::Key_Tab, {}, 5);
         press(Qt::Key_Space);
       },
       row("234 ", "0000", "0000", "0000", "")},
      {"accented letters keep their case",
       [] {
         press(Qt::Key_Backtab, Qt::ShiftModifier);
         // The description is stored with one byte a letter: F1 is ñ and FA is ú, both still lower
         // case among the raised ASCII letters. The expected literal is split because an A
         // straight after \xF1 would be read as another hex digit.
         typeText(QString::fromUtf8("ñandú año"));
         press(Qt::Key_Tab);
         press(Qt::Key_Return);
       },
       row("0000", "0000", "0000", "0000",
           "\xF1"
           "AND\xFA"
           " A\xF1O")},
  };
  for (const auto& c : cases) {
    // Read again for each case, as the case before has added a record. A higher number afterwards
    // shows that the row compared is the new one.
    const long last = catedit::lastRecno();
    catMov(true, [&](kit::TDialog*) { c.keys(); });
    EXPECT_GT(catalogRecno(), last) << c.name;
    EXPECT_EQ(stored(catalogRecno()), c.written) << c.name;
  }
}

TEST_F(CatalogTest, AStoredLowerCaseDescriptionIsWrittenBackAsStoredUnlessItHadTheFocus) {
  const long recno = catalogRecno();
  // Stores the lower-case text through the program's own cursor: lock, put, commit, and unlock
  // only after the commit.
  const auto storeDescription = [&] {
    rdd::WITH(cCatCue, [] {
      rdd::RLOCK();
      rdd::FIELDPUT("DESCRIPCIO", rt::Value("caja chica"));
      rdd::DBCOMMIT();
      rdd::DBUNLOCK();
    });
  };
  storeDescription();
  const std::vector<std::string> before = stored(recno);
  // Without lower case on the server the rest of the test would prove nothing.
  ASSERT_EQ(before[4], "caja chica" + std::string(20, ' '));

  // Return on Aceptar never enters the description. The field shows capitals, yet the stored text
  // has to come back unchanged.
  Seen untouched = catMov(false, [](kit::TDialog*) { press(Qt::Key_Return); });
  EXPECT_EQ(untouched.shown[4], "CAJA CHICA" + std::string(20, ' '));
  EXPECT_EQ(stored(recno), before);

  catMov(false, [](kit::TDialog*) {
    // One step back enters the description and Tab leaves it again. Nothing is typed; having had
    // the focus is enough for the capitals to be written.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
  });
  EXPECT_EQ(stored(recno)[4], "CAJA CHICA" + std::string(20, ' '));
}

TEST_F(CatalogTest, EveryEndButAceptarWritesAndLocksNothing) {
  using End = std::function<void(kit::TDialog*)>;
  const struct {
    const char* name;
    End end;
  } ends[] = {
      {"Cancelar", [](kit::TDialog* d) { QTest::mouseClick(d->control(802), Qt::LeftButton); }},
      {"Escape", [](kit::TDialog*) { press(Qt::Key_Escape); }},
      {"close box", [](kit::TDialog* d) { d->windowHandle()->close(); }},
  };
  const long current = catalogRecno();
  const std::vector<std::string> before = stored(current);
  // An unwanted append would show in this count, an unwanted change in the stored row.
  const long count = catedit::records();
  for (bool add : {true, false}) {
    for (const auto& e : ends) {
      // Keys are typed before each end, so there is an edit in the dialog to throw away.
      const Seen run = catMov(add, [&](kit::TDialog* d) {
        press(Qt::Key_Tab, {}, 2);
        typeText("98");
        press(Qt::Key_Tab, {}, 3);
        typeText("xyz");
        e.end(d);
      });
      EXPECT_EQ(run.locksWhileOpen, 0) << e.name;
      EXPECT_EQ(catedit::records(), count) << e.name;
      EXPECT_EQ(stored(current), before) << e.name;
      EXPECT_EQ(catalogRecno(), current) << e.name;
      EXPECT_EQ(catedit::catalogLocks(), 0) << e.name;
    }
  }
}

TEST_F(CatalogTest, ARefusedAppendWritesNothingAndSaysSo) {
  const long current = catalogRecno();
  const std::vector<std::string> before = stored(current);
  const long count = catedit::records();
  // The server takes no new record while this check stands.
  testdb::exec("ALTER TABLE " + catedit::table() + " ADD CONSTRAINT no_new CHECK (_recno <= " +
               std::to_string(catedit::lastRecno()) + ")");
  // Remains null if the dialog never opens, hence the test of both the pointer and its flag below.
  std::shared_ptr<catedit::BoxSeen> box;
  catMov(true, [&](kit::TDialog*) {
    // Armed while the dialog is still open, because the message comes up before CatMov returns.
    box = catedit::answerNextBox();
    press(Qt::Key_Tab, {}, 2);
    typeText("4321");
    press(Qt::Key_Tab, {}, 4);
    press(Qt::Key_Space);
  });
  // Dropped ahead of the assertions, so that one that fails cannot leave the table closed to new
  // records.
  testdb::exec("ALTER TABLE " + catedit::table() + " DROP CONSTRAINT no_new");
  ASSERT_TRUE(box && box->shown);
  EXPECT_EQ(box->caption, "Nuevo Registro / New Record");
  EXPECT_TRUE(box->text.contains("The account was not added")) << box->text.toStdString();
  EXPECT_EQ(catedit::records(), count);
  // The typed 4321 must not end up in the old record just because there is no new one to take it.
  EXPECT_EQ(stored(current), before) << "not written into the record current before";
  EXPECT_EQ(catalogRecno(), current);
  EXPECT_EQ(catedit::catalogLocks(), 0);
}

TEST_F(CatalogTest, AModifyWhileAnotherClientHoldsTheLockWritesNothingAndSaysSo) {
  const long current = catalogRecno();
  const std::vector<std::string> before = stored(current);
  catedit::OtherClient other(testdb::createClientUser(browtest::Environment::schema()));
  ASSERT_TRUE(other.catalog->goTo(current) == client::OK);
  ASSERT_TRUE(other.catalog->lock());

  std::shared_ptr<catedit::BoxSeen> box;
  catMov(false, [&](kit::TDialog*) {
    box = catedit::answerNextBox();
    press(Qt::Key_Tab, {}, 2);
    typeText("9");
    // A single digit does not fill the part, so the focus is still there and two steps back undo
    // the two Tabs, ending on Aceptar.
    press(Qt::Key_Backtab, Qt::ShiftModifier, 2);
    press(Qt::Key_Return);
  });
  ASSERT_TRUE(box && box->shown) << "the user is told";
  EXPECT_EQ(box->caption, QString::fromUtf8("Modificación / Modify Record"));
  EXPECT_TRUE(box->text.contains("Another user is changing this account; nothing was saved"))
      << box->text.toStdString();
  EXPECT_EQ(stored(current), before) << "nothing written over the other client's lock";
  // The count takes in the locks of other sessions too, so 1 means that the program kept none.
  EXPECT_EQ(catedit::catalogLocks(), 1) << "the other client's lock alone";
  EXPECT_TRUE(other.catalog->holdsLock(current));

  other.catalog->unlockAll();
  catMov(false, [&](kit::TDialog*) {
    press(Qt::Key_Tab, {}, 2);
    typeText("9");
    press(Qt::Key_Backtab, Qt::ShiftModifier, 2);
    press(Qt::Key_Return);
  });
  // Only the first character is replaced: "1234" would become "9234".
  EXPECT_EQ(stored(current)[0], "9" + before[0].substr(1)) << "once the lock is free";
}

TEST_F(CatalogTest, AnotherClientsChangeMeanwhileIsWrittenOverButItsDeletionIsNot) {
  const long current = catalogRecno();
  const std::vector<std::string> before = stored(current);
  catedit::OtherClient other(testdb::createClientUser(browtest::Environment::schema()));
  ASSERT_EQ(other.catalog->goTo(current), client::OK);
  // Changes the first character of the key and accepts, so that both halves of the test make the
  // same edit.
  const auto typeAndAccept = [](kit::TDialog*) {
    press(Qt::Key_Tab, {}, 2);
    typeText("8");
    press(Qt::Key_Backtab, Qt::ShiftModifier, 2);
    press(Qt::Key_Return);
  };

  catMov(false, [&](kit::TDialog* d) {
    // Committed after the dialog has read the record, so its fields still hold the old
    // description.
    ASSERT_EQ(other.catalog->putField("DESCRIPCIO", rt::Value("CHANGED MEANWHILE")), client::OK);
    ASSERT_EQ(other.catalog->commit(), client::OK);
    typeAndAccept(d);
  });
  // The whole record is written, so the old description replaces the other client's. It is trimmed
  // here because row() pads it again; for an all-blank one npos + 1 wraps to 0 and leaves an empty
  // string.
  EXPECT_EQ(stored(current), row("8" + before[0].substr(1), before[1], before[2], before[3],
                                 before[4].substr(0, before[4].find_last_not_of(' ') + 1)))
      << "the last writer wins";

  // Taken anew, since the first half has changed the record.
  const std::vector<std::string> written = stored(current);
  std::shared_ptr<catedit::BoxSeen> box;
  catMov(false, [&](kit::TDialog* d) {
    ASSERT_TRUE(other.catalog->deleteRecord());
    box = catedit::answerNextBox();
    typeAndAccept(d);
  });
  ASSERT_TRUE(box && box->shown);
  EXPECT_TRUE(box->text.contains("Another user deleted this account; nothing was saved"))
      << box->text.toStdString();
  std::vector<std::string> deleted = written;
  // Apart from the deleted flag, the row must equal the one before the dialog.
  deleted.back() = "true";
  EXPECT_EQ(stored(current), deleted) << "nothing written into the hidden record";
  EXPECT_EQ(catedit::catalogLocks(), 0);
  testdb::query("UPDATE " + catedit::table() + " SET _deleted = false WHERE _recno = $1",
                {std::to_string(current)});
  rdd::WITH(cCatCue, [] { rdd::DBGOTOP(); });
}

TEST_F(CatalogTest, ModifyOnAnEmptyCatalogRaisesVariableDoesNotExistForCuentaWithRetry) {
  const long count = catedit::records();
  testdb::exec("UPDATE " + catedit::table() + " SET _deleted = true WHERE NOT _deleted");
  rdd::WITH(cCatCue, [] { rdd::DBGOTOP(); });
  ASSERT_TRUE(rdd::WITH(cCatCue, [] { return rdd::Eof(); }));

  // Thrown by the error handler to get out of CatMov, which would otherwise go on retrying.
  struct Quit {};
  std::vector<rt::ErrorRecord> raised;
  // The first error is answered with Retry and the second ends the run, so exactly two records
  // show that the retry met the same error.
  rt::ErrorHandler previous = rt::setErrorHandler([&](rt::ErrorRecord& e) -> rt::Value {
    raised.push_back(e);
    if (raised.size() == 1) return rt::Value(true);  // Retry, which fails again
    throw Quit{};
  });
  Seen run;
  // catMov() is not used here, as it expects CatMov to return and this call ends in an exception.
  catedit::whenShown<kit::TDialog>([&](kit::TDialog* d) {
    for (int id : {101, 105})
      run.shown.push_back(static_cast<QLineEdit*>(d->control(id))->text().toStdString());
    press(Qt::Key_Return);
  });
  EXPECT_THROW(CatMov(false), Quit);
  // The handler refers to locals of this test, so it is taken out before anything else can raise
  // an error.
  rt::setErrorHandler(previous);
  testdb::exec("UPDATE " + catedit::table() + " SET _deleted = false");
  rdd::WITH(cCatCue, [] {
    // The exception cut CatMov short, so a lock it may have taken is released here.
    rdd::DBUNLOCK();
    rdd::DBGOTOP();
  });

  // With no record to read, the key part shows blanks and not the "0000" of a new account.
  EXPECT_EQ(run.shown, (std::vector<std::string>{"    ", kBlanks30}));
  ASSERT_EQ(raised.size(), 2u);
  for (const rt::ErrorRecord& e : raised) {
    EXPECT_EQ(e.Description, "Variable does not exist");
    EXPECT_EQ(e.Operation, "CUENTA");
    EXPECT_TRUE(e.CanRetry);
    EXPECT_FALSE(e.CanDefault);
  }
  EXPECT_EQ(catedit::records(), count) << "nothing added";
}

}  // namespace
