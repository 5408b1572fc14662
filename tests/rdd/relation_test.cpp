// The relation from the journal lines to the look-up cursor on the catalog:
// the same outcomes whether the server holds it or the layer seeks itself,
// and the fall-back seeks lazily, once per read however often the parent
// moved.

#include "tests/rdd/rdd_fixture.h"

namespace {

using rddtest::ErrorRecorder;

const std::string kSchema = "t_rdd_relation";
const char* kKeyText = "numcta+numsubcta+numssubcta+numauxil";

// The tests take their outcomes from one table for all modes and use serverHolds just where the
// number of round trips or key evaluations differs.
struct Mode {
  const char* name;
  const char* keyText;
  bool serverHolds;
};

class RelationTest : public ::testing::TestWithParam<Mode> {
 protected:
  static void SetUpTestSuite() {
    rddtest::connectFresh(kSchema);
    rddtest::addAccounts(kSchema, {{"1000", "0000", "0000", "0000", "CASH"},
                                   {"2000", "0000", "0000", "0000", "DUPLICATE FIRST"},
                                   {"2000", "0000", "0000", "0000", "DUPLICATE SECOND"},
                                   {"3000", "0000", "0000", "0000", "DELETED"}});
    testdb::exec("UPDATE " + rddtest::table(kSchema, "CATCUE") +
                 " SET _deleted = true WHERE \"DESCRIPCIO\" LIKE 'DELETED%'");
    // Lines 1-4 show the cases; 30 more give the parent room to move.
    const std::vector<std::string> accounts = {"1000", "9999", "3000", "2000"};
    std::string sql = "INSERT INTO " + rddtest::table(kSchema, "POLENE") +
                      " (\"NUMCTA\", \"NUMSUBCTA\", \"NUMSSUBCTA\", \"NUMAUXIL\") VALUES ";
    for (int i = 0; i < 34; ++i)
      sql += std::string(i ? "," : "") + "('" + (i < 4 ? accounts[i] : "1000") +
             "', '0000', '0000', '0000')";
    testdb::exec(sql);
  }

  void SetUp() override {
    // The order of opening matters: NUMCUENTA is set while CAT1 is the selected area, and POLENE
    // is opened last so that the relation is attached to it as the parent.
    ASSERT_TRUE(rddtest::open("CATCUE", "CAT1"));
    rdd::ORDSETFOCUS("NUMCUENTA");
    ASSERT_TRUE(rddtest::open("POLENE", "POLENE"));
    // A read-ahead of 50 is larger than the 34 lines, which lets the tests move the parent without
    // a round trip of its own.
    rdd::ADSCACHERECORDS(50);
    rdd::DBSETRELATION(
        "CAT1",
        [this] {
          // The block writes into the fixture, so it must not run after the fixture is gone;
          // TearDown closes all areas before that.
          keyAliases.push_back(rdd::ALIAS());
          return rt::Value(
              rddtest::str(rdd::FIELDGET("NUMCTA")) + rddtest::str(rdd::FIELDGET("NUMSUBCTA")) +
              rddtest::str(rdd::FIELDGET("NUMSSUBCTA")) + rddtest::str(rdd::FIELDGET("NUMAUXIL")));
        },
        GetParam().keyText, false);
  }
  void TearDown() override { rdd::DBCLOSEALL(); }

  // Reading the field inside CAT1 is also what settles the child. For an all-blank field
  // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an empty string.
  static std::string description() {
    std::string d = rddtest::str(rdd::WITH("CAT1", [] { return rdd::FIELDGET("DESCRIPCIO"); }));
    return d.substr(0, d.find_last_not_of(' ') + 1);
  }

  // One entry per run of the key block: the values tell in which area it ran, the size how often.
  std::vector<std::string> keyAliases;
};

TEST_P(RelationTest, EachLineFindsItsAccountOrReadsBlanks) {
  ErrorRecorder recorder;
  struct Case {
    long line;
    const char* description;
    bool eof;
  };
  const Case cases[] = {
      {1, "CASH", false},
      {2, "", true},                  // no such account
      {3, "", true},                  // only a deleted one
      {4, "DUPLICATE FIRST", false},  // the first of two in NUMCUENTA order
      {1, "CASH", false},
  };
  for (const Case& c : cases) {
    rdd::DBGOTO(c.line);
    EXPECT_EQ(description(), c.description) << "line " << c.line;
    EXPECT_EQ(rdd::WITH("CAT1", [] { return rdd::Eof(); }), c.eof) << "line " << c.line;
    // description() trims, so it cannot tell a blank field from an empty one; the raw read checks
    // the full width of 30.
    if (c.eof) {
      const std::string blank =
          rddtest::str(rdd::WITH("CAT1", [] { return rdd::FIELDGET("DESCRIPCIO"); }));
      EXPECT_EQ(blank, std::string(30, ' '));
    }
  }
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_EQ(rdd::ALIAS(), "POLENE");
  for (const std::string& a : keyAliases) EXPECT_EQ(a, "POLENE") << "the key runs in the parent";
}

TEST_P(RelationTest, ManyParentMovesCostAtMostOnePositioningAtTheChildsNextRead) {
  rdd::DBGOTOP();
  // This read settles the child and fills the read-ahead, so that the counts below start from a
  // quiet state.
  description();
  keyAliases.clear();

  const uint64_t before = rdd::roundTrips();
  for (int i = 0; i < 20; ++i) rdd::DBSKIP(1);
  EXPECT_EQ(rdd::roundTrips(), before) << "the parent moves inside its read-ahead";
  EXPECT_TRUE(keyAliases.empty()) << "nothing is positioned before the child is read";

  EXPECT_EQ(description(), "CASH");
  const uint64_t afterRead = rdd::roundTrips();
  // When the server holds the relation, the child's row costs neither a trip nor a run of the
  // block; otherwise the twenty moves together cost one of each.
  EXPECT_EQ(afterRead - before, GetParam().serverHolds ? 0u : 1u);
  EXPECT_EQ(keyAliases.size(), GetParam().serverHolds ? 0u : 1u);

  description();
  rdd::WITH("CAT1", [] { return rdd::Found(); });
  EXPECT_EQ(rdd::roundTrips(), afterRead) << "a settled child is read without positioning";
}

TEST_P(RelationTest, ClearingTheRelationLeavesTheChildWhereItIs) {
  rdd::DBGOTO(4);
  EXPECT_EQ(description(), "DUPLICATE FIRST");
  rdd::DBCLEARRELATION();
  rdd::DBGOTO(1);
  EXPECT_EQ(description(), "DUPLICATE FIRST");
}

TEST_P(RelationTest, AChainOfRelationsPositionsEachChildOnce) {
  // CAT1 drives a third area on the catalog by the account's first part.
  ASSERT_TRUE(rddtest::open("CATCUE", "CAT2"));
  // CAT2 is the selected area after its opening, so the order applies to it. The relation is then
  // set from within CAT1, and POLENE must be selected again before the moves below.
  rdd::ORDSETFOCUS("NUMCUENTA");
  rdd::WITH("CAT1", [] {
    rdd::DBSETRELATION(
        "CAT2", [] { return rt::Value(rddtest::str(rdd::FIELDGET("CUENTA"))); }, "", false);
  });
  rdd::selectArea("POLENE");
  rdd::DBGOTO(4);
  rdd::DBSKIP(-3);

  const uint64_t before = rdd::roundTrips();
  const std::string third =
      rddtest::str(rdd::WITH("CAT2", [] { return rdd::FIELDGET("DESCRIPCIO"); }));
  EXPECT_EQ(third.substr(0, 4), "CASH");
  const uint64_t settled = rdd::roundTrips();
  // The second relation has no key text, so CAT2 costs a seek in each mode; CAT1 adds another
  // unless the server holds it.
  EXPECT_EQ(settled - before, GetParam().serverHolds ? 1u : 2u) << "one seek per child";
  EXPECT_EQ(description(), "CASH");
  rdd::WITH("CAT2", [] { return rdd::FIELDGET("DESCRIPCIO"); });
  EXPECT_EQ(rdd::roundTrips(), settled) << "both children stay settled";
}

// An empty text and a text that is refused must both end in the layer's own seek, with the same
// results as the held relation.
INSTANTIATE_TEST_SUITE_P(
    Modes, RelationTest,
    ::testing::Values(Mode{"ServerHeld", kKeyText, true}, Mode{"NoText", "", false},
                      Mode{"RefusedText", "numcta+'x'); DROP TABLE t; --", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A scoped relation restricts the child to the keys that match.
class ScopedRelationTest : public RelationTest {};

TEST_P(ScopedRelationTest, RestrictsTheChildToTheMatchingKeys) {
  // The fixture's unscoped relation goes first, so that the scoped one is the relation left on
  // CAT1.
  rdd::DBCLEARRELATION();
  rdd::DBSETRELATION(
      "CAT1", [] { return rt::Value(rddtest::str(rdd::FIELDGET("NUMCTA"))); }, kKeyText, true);
  rdd::DBGOTO(4);
  std::vector<std::string> matched;
  rdd::WITH("CAT1", [&] {
    for (; !rdd::Eof(); rdd::DBSKIP(1)) {
      const std::string d = rddtest::str(rdd::FIELDGET("DESCRIPCIO"));
      matched.push_back(d.substr(0, d.find_last_not_of(' ') + 1));
    }
  });
  EXPECT_EQ(matched, (std::vector<std::string>{"DUPLICATE FIRST", "DUPLICATE SECOND"}));
}

INSTANTIATE_TEST_SUITE_P(TextGiven, ScopedRelationTest,
                         ::testing::Values(Mode{"ServerHeld", kKeyText, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
