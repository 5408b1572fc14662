// A move or seek that the server refuses for another reason than a lost
// connection raises "Read error" with the client's code; "Retry" repeats it,
// and a move that is given up leaves the record where it was.

#include <functional>

#include "client/status.h"
#include "tests/rdd/rdd_fixture.h"
#include "tests/support/error_fields.h"

namespace {

using rddtest::ErrorRecorder;

const std::string kSchema = "t_rdd_navigation_errors";

// Another session holds the catalog exclusively until release().
struct ExclusiveHolder {
  ExclusiveHolder() {
    testdb::exec("BEGIN; LOCK TABLE " + rddtest::table(kSchema, "CATCUE") +
                 " IN ACCESS EXCLUSIVE MODE");
  }
  ~ExclusiveHolder() { release(); }
  void release() {
    if (held) testdb::exec("COMMIT");
    held = false;
  }
  bool held = true;
};

TEST(NavigationErrorsTest, AReadRefusedByTheServerRaisesReadErrorAndRetryRepeatsIt) {
  rddtest::connectFresh(kSchema);
  rddtest::addAccounts(kSchema, {{"1000", "0000", "0000", "0000", "ONE"},
                                 {"2000", "0000", "0000", "0000", "TWO"},
                                 {"3000", "0000", "0000", "0000", "THREE"},
                                 {"4000", "0000", "0000", "0000", "FOUR"}});
  ASSERT_TRUE(rddtest::open("CATCUE", "CATCUE"));
  rdd::ORDSETFOCUS("NUMCUENTA");
  struct Case {
    const char* command;
    std::function<void()> run;
    long recnoAfterRetry;
  } cases[] = {
      {"DBGOTO", [] { rdd::DBGOTO(3); }, 3},
      {"DBGOTOP", [] { rdd::DBGOTOP(); }, 1},
      {"DBGOBOTTOM", [] { rdd::DBGOBOTTOM(); }, 4},
      {"DBSEEK", [] { rdd::DBSEEK(rt::Value("2000")); }, 2},
      // Past the neighbours that going to record 2 brought along.
      {"DBSKIP", [] { rdd::DBSKIP(2); }, 4},
  };
  for (const Case& c : cases) {
    rdd::DBGOTO(2);
    {
      ExclusiveHolder holder;
      ErrorRecorder given_up;
      c.run();
      ASSERT_EQ(given_up.errors.size(), 1u) << c.command << " passed in silence";
      const rt::ErrorRecord& e = given_up.errors[0];
      EXPECT_ERROR_FIELDS(e, .subSystem = "ADSADT", .genCode = rt::EG_READ,
                          .subCode = client::TABLE_BUSY, .description = "Read error",
                          .operation = c.command, .fileName = "CATCUE")
          << c.command;
      EXPECT_TRUE(e.CanRetry && e.CanDefault);
      EXPECT_EQ(rdd::RECNO(), 2) << c.command << ": given up, the record stays";

      ErrorRecorder retried;
      retried.retries = 1;
      retried.beforeRetry = [&] { holder.release(); };
      c.run();
      EXPECT_EQ(retried.errors.size(), 1u);
    }
    EXPECT_EQ(rdd::RECNO(), c.recnoAfterRetry) << c.command << " after Retry";
  }
  rdd::DBCLOSEALL();
}

}  // namespace
