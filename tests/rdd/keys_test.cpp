// Seek values and scope limits are data: quotes, semicolons and backslashes
// change which records match and nothing else; text that Windows-1252 does
// not define is refused with an error of its own.

#include "tests/rdd/rdd_fixture.h"
#include "tests/support/error_fields.h"

namespace {

using rddtest::ErrorRecorder;

// Checks that seek values and scope limits are compared with the keys character by character,
// whatever punctuation they hold. Each test gets a freshly opened CATCUE in NUMCUENTA order, whose
// key starts with CUENTA and SUBCUENTA. Results are read back through DESCRIPCIO, from the current
// record or from a walk over the whole area.
const std::string kSchema = "t_rdd_keys";

class KeysTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rddtest::connectFresh(kSchema);
    rddtest::addAccounts(kSchema, {{"1000", "0000", "0000", "0000", "PLAIN"},
                                   {"O'Br", "0000", "0000", "0000", "QUOTE"},
                                   {"a;b", "0000", "0000", "0000", "SEMICOLON"},
                                   {"\\';-", "0000", "0000", "0000", "BACKSLASH"},
                                   {"2000", "0000", "0000", "0000", "OTHER"}});
  }
  void SetUp() override {
    ASSERT_TRUE(rddtest::open("CATCUE", "CATCUE"));
    rdd::ORDSETFOCUS("NUMCUENTA");
  }
  void TearDown() override { rdd::DBCLOSEALL(); }

  // Cuts the padding blanks. At end of table the field is all blanks, find_last_not_of gives npos,
  // npos + 1 wraps to 0 and the result is empty, which is what a case without a match expects.
  static std::string description() {
    const std::string d = rddtest::str(rdd::FIELDGET("DESCRIPCIO"));
    return d.substr(0, d.find_last_not_of(' ') + 1);
  }
  // The descriptions of every record the area shows from its top.
  static std::vector<std::string> listed() {
    std::vector<std::string> out;
    for (rdd::DBGOTOP(); !rdd::Eof(); rdd::DBSKIP(1)) out.push_back(description());
    return out;
  }
};

TEST_F(KeysTest, SeekAndScopeTreatHostileTextAsKeys) {
  struct Case {
    std::string key;
    const char* found;  // "" when nothing begins with the key
  };
  // Matching is by prefix: O' finds the key that starts O'Br0000. A doubled quote is two
  // characters of data, so O''Br matches nothing.
  const Case cases[] = {
      {"O'Br0000", "QUOTE"},
      {"O'", "QUOTE"},
      {"a;b ", "SEMICOLON"},
      {"\\';-", "BACKSLASH"},
      {"'; DROP TABLE x; --", ""},
      {"\\", "BACKSLASH"},
      {"O''Br", ""},
  };
  ErrorRecorder recorder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(rdd::DBSEEK(c.key), *c.found != '\0');
    EXPECT_EQ(description(), c.found);
    EXPECT_EQ(rdd::Eof(), *c.found == '\0');

    rdd::ORDSCOPE(0, c.key);
    // The same key as both limits keeps the records whose key begins with it, so the scope must
    // show exactly what the seek found.
    rdd::ORDSCOPE(1, c.key);
    const std::vector<std::string> inScope = listed();
    if (*c.found)
      EXPECT_EQ(inScope, std::vector<std::string>{c.found});
    else
      EXPECT_TRUE(inScope.empty());
    rdd::ORDSCOPE(0, rt::Value());
    rdd::ORDSCOPE(1, rt::Value());
  }
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_EQ(listed().size(), 5u) << "cleared limits show every record";
}

TEST_F(KeysTest, ScopeLimitsOfAnotherTypeOrWithoutAnOrderSetNothing) {
  ErrorRecorder recorder;
  rdd::ORDSCOPE(0, "2");
  rdd::ORDSCOPE(1, 2000);  // numeric on a character key: ignored
  // By character code the order is 2, O, backslash, a, and 1000 lies below the limit. Had the
  // numeric limit 2000 counted, OTHER alone would be left.
  EXPECT_EQ(listed(), (std::vector<std::string>{"OTHER", "QUOTE", "BACKSLASH", "SEMICOLON"}));

  // An empty name selects natural order, where neither the limit set on NUMCUENTA nor a new one
  // hides records.
  rdd::ORDSETFOCUS("");
  rdd::ORDSCOPE(0, "2000");
  EXPECT_EQ(listed().size(), 5u) << "natural order: no scope";
  EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(KeysTest, TextOutsideWindows1252IsRefusedNotSought) {
  ErrorRecorder recorder;
  const std::string undefined = std::string("O") + char(0x81);
  EXPECT_FALSE(rdd::DBSEEK(undefined));
  rdd::ORDSCOPE(0, undefined);
  ASSERT_EQ(recorder.errors.size(), 2u);
  for (const rt::ErrorRecord& e : recorder.errors) {
    EXPECT_ERROR_FIELDS(e, .subSystem = "ADSADT", .description = "Text outside Windows-1252",
                        .canDefault = true);
  }
  EXPECT_EQ(recorder.errors[0].Operation, "DBSEEK");
  EXPECT_EQ(recorder.errors[1].Operation, "ORDSCOPE");
  EXPECT_EQ(listed().size(), 5u) << "the refused limit set nothing";
}

}  // namespace
