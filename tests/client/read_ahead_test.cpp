// The read-ahead window without a server: how pages start and extend it,
// where it is trimmed, which edges it knows, and which hidden records it drops.
#include "client/read_ahead.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using client::ReadAhead;
using client::Record;

// A window as "|1 2 [3] 4h~": '|' where the order ends (before the first,
// after the last record), '~' where more may follow; the current record in
// brackets; 'h' after a record this cursor hid.
std::string describe(const ReadAhead& w) {
  std::ostringstream out;
  out << (w.atStart() ? '|' : '~');
  for (size_t i = 0; i < w.size(); ++i) {
    const Record& r = w.at(i);
    const bool cur = i == w.index();
    out << (i ? " " : "") << (cur ? "[" : "") << r.recno << (r.hidden ? "h" : "")
        << (cur ? "]" : "");
  }
  out << (w.atEnd() ? '|' : '~');
  return out.str();
}

// Records a..b in the order they were read (b < a: read backward).
std::vector<Record> page(int a, int b) {
  std::vector<Record> out;
  for (int i = a;; i += (b >= a ? 1 : -1)) {
    Record r;
    r.recno = i;
    out.push_back(r);
    if (i == b) break;
  }
  return out;
}

// One step on the window and the window it must leave.
struct Step {
  std::string op;  // top/bottom/seek/next/prev A B, move N, hide, start, single A
  std::string expected;
};

void run(int pageSize, const std::vector<Step>& steps) {
  ReadAhead w;
  w.setPageSize(pageSize);
  for (const Step& s : steps) {
    std::istringstream in(s.op);
    std::string op;
    int64_t a = 0, b = 0;
    in >> op >> a >> b;
    if (op == "top")
      w.startForward(page(int(a), int(b)), true);
    else if (op == "seek")
      w.startForward(page(int(a), int(b)), false);
    else if (op == "bottom")
      w.startBackward(page(int(a), int(b)), true);
    else if (op == "back")
      w.startBackward(page(int(a), int(b)), false);
    else if (op == "next")
      w.extendForward(page(int(a), int(b)));
    else if (op == "prev")
      w.extendBackward(page(int(a), int(b)));
    else if (op == "single")
      w.single(page(int(a), int(a))[0]);
    else if (op == "around")  // a: the record; b: neighbours before and after (tens, units)
      w.around(b / 10 ? page(int(a - b / 10), int(a) - 1) : std::vector<Record>{},
               page(int(a), int(a))[0],
               b % 10 ? page(int(a) + 1, int(a + b % 10)) : std::vector<Record>{});
    else if (op == "hide")
      w.current().hidden = true;
    else if (op == "start")
      w.reachStart();
    else if (op == "move")
      EXPECT_TRUE(w.move(a)) << s.op;
    else
      FAIL() << "unknown step " << s.op;
    EXPECT_EQ(describe(w), s.expected) << "after \"" << s.op << "\" (page size " << pageSize << ")";
  }
}

TEST(ReadAheadTest, FreshPagesKnowTheEdgeTheyWereReadTowards) {
  run(3, {{"top 1 3", "|[1] 2 3~"},              // full page from the start
          {"top 1 2", "|[1] 2|"},                // short: the whole order
          {"seek 5 7", "~[5] 6 7~"},             // full page from a key
          {"seek 5 6", "~[5] 6|"},               // short: it reached the end
          {"bottom 9 7", "~7 8 [9]|"},           // read backward, the last current
          {"bottom 9 8", "|8 [9]|"},             // short backward: the whole order
          {"back 6 4", "~4 5 [6]~"},             // a long skip back
          {"back 6 5", "|5 [6]~"},               // ... that reached the start
          {"single 42", "~[42]~"},               // a record alone knows no edge
          {"around 5 33", "~2 3 4 [5] 6 7 8~"},  // three on each side: full pages
          {"around 5 23", "|3 4 [5] 6 7 8~"},    // two before: the start
          {"around 5 31", "~2 3 4 [5] 6|"},      // one after: the end
          {"around 5 0", "|[5]|"}});             // alone in the order
}

TEST(ReadAheadTest, ExtendingForwardKeepsTwoPagesAndTrimsTheFarEdge) {
  run(3, {{"top 1 3", "|[1] 2 3~"},
          {"move 2", "|1 2 [3]~"},
          {"next 4 6", "|1 2 3 [4] 5 6~"},  // two pages: nothing trimmed
          {"move 2", "|1 2 3 4 5 [6]~"},
          {"next 7 9", "~4 5 6 [7] 8 9~"},  // the first page goes, and the start
          {"move 2", "~4 5 6 7 8 [9]~"},
          {"next 10 10", "~5 6 7 8 9 [10]|"},  // a short page reaches the end
          {"move -3", "~5 6 [7] 8 9 10|"}});
}

TEST(ReadAheadTest, ExtendingBackwardKeepsTwoPagesAndTrimsTheFarEdge) {
  run(3, {{"bottom 12 10", "~10 11 [12]|"},
          {"move -2", "~[10] 11 12|"},
          {"prev 9 7", "~7 8 [9] 10 11 12|"},  // read backward: 9 nearest
          {"move -2", "~[7] 8 9 10 11 12|"},
          {"prev 6 4", "~4 5 [6] 7 8 9~"},  // the last page goes, and the end
          {"move -2", "~[4] 5 6 7 8 9~"},
          {"prev 3 2", "|2 [3] 4 5 6 7~"},  // a short page reaches the start
          {"move -1", "|[2] 3 4 5 6 7~"}});
}

TEST(ReadAheadTest, AHiddenRecordStaysWhileCurrentAndGoesWhenTheWindowGrows) {
  run(3, {{"top 1 3", "|[1] 2 3~"},
          {"move 2", "|1 2 [3]~"},
          {"hide", "|1 2 [3h]~"},
          {"next 4 6", "|1 2 [4] 5 6~"},  // 3 dropped once 4 is current
          {"move -1", "|1 [2] 4 5 6~"},
          {"hide", "|1 [2h] 4 5 6~"},
          {"prev 0 0", "|[0] 1 4 5 6~"}});  // dropped going back as well
  // Every hidden record goes, however many; dropping them is no trim, so the
  // start stays known.
  run(2, {{"top 1 2", "|[1] 2~"},
          {"hide", "|[1h] 2~"},
          {"move 1", "|1h [2]~"},
          {"hide", "|1h [2h]~"},
          {"next 3 4", "|[3] 4~"}});
}

TEST(ReadAheadTest, MovesStayInsideTheWindowAndMeasureTheGapOutside) {
  ReadAhead w;
  w.setPageSize(5);
  w.startForward(page(1, 5), false);
  ASSERT_TRUE(w.move(2));  // on 3
  struct Case {
    int64_t n;
    bool inside;
    int64_t gap;  // past the last (n > 0) or before the first (n < 0)
  };
  const Case cases[] = {{2, true, 0},  {-2, true, 0},  {3, false, 1}, {-3, false, 1},
                        {7, false, 5}, {-7, false, 5}, {0, true, 0}};
  for (const Case& c : cases) {
    ReadAhead copy = w;
    EXPECT_EQ(copy.move(c.n), c.inside) << "move " << c.n;
    if (!c.inside) {
      EXPECT_EQ(copy.gap(c.n), c.gap) << "gap of " << c.n;
      EXPECT_EQ(copy.index(), 2u) << "a move outside must not move";
    }
  }
  w.reachStart();
  EXPECT_EQ(describe(w), "|[1] 2 3 4 5~");
}

}  // namespace
