// The data side of the program's actions, through the table-cursor layer as
// the browses use it, beside plain libpq doing the same reads: the same rows
// and columns, in the same pages of 50, with prepared statements.
//
//   bench_rdd_bench //HOST:PORT/DATABASE/NAME.dd USER PASSWORD [ROUNDS]
//
// Every action runs once untimed on both sides (warm-up), then ROUNDS times
// (default 7) on each, the two sides taking turns at going first. Printed per
// action: median [minimum .. maximum] in ms of each side, the ratio of the
// medians, and the round trips of one run. A screen is 25 rows; the keys
// sought and scoped are taken from the data. Peak memory closes the report.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_support.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"

namespace {

// The sizes fit together: 40 Page Downs of 25 rows are 1,000 rows, or 20 plain pages of 50, and
// the 1,000 journal lines are 20 pages as well.
constexpr int kScreen = 25;
constexpr int kPage = 50;
constexpr int kPageDowns = 40;
constexpr int kLines = 1000;

const char* const kCatFields[] = {"CUENTA", "SUBCUENTA", "SSUBCUENTA", "AUXILIAR", "DESCRIPCIO"};

// A screen row as the catalog's browse reads it.
void readCatalogRow() {
  for (const char* f : kCatFields) (void)rdd::FIELDGET(f);
}

// One user action done twice, through the cursor layer and by plain libpq, with separate samples.
// The constructor takes just the name and the two functions; the samples start empty. The
// functions may hold references to locals of main, so an action must not outlive them.
struct Action {
  Action(const char* n, std::function<void()> l, std::function<void()> p)
      : name(n), layer(std::move(l)), plain(std::move(p)) {}
  const char* name;
  std::function<void()> layer;
  std::function<void()> plain;
  bench::Samples layerTimes, plainTimes;
};

}  // namespace

int main(int argc, char** argv) {
  const bench::LayerArgs args = bench::openLayer(argc, argv, 7);
  const std::string &path = args.path, &user = args.user, &password = args.password;
  const int rounds = args.rounds;

  const auto parsed = client::parseDictionaryPath(path);
  bench::Plain plain(*parsed, user, password);
  const std::string s = "\"" + parsed->schema + "\"";
  const std::string cat = s + ".\"CATCUE\"", pol = s + ".\"POLENE\"";
  const std::string K =
      "(((t.\"CUENTA\" || t.\"SUBCUENTA\") || t.\"SSUBCUENTA\") || t.\"AUXILIAR\")";
  // The entry key as the journal is ordered: the type followed by the number as text, made with
  // width 4 and no decimals.
  const std::string P = "(t.\"TIPOPOLI\" || " + s + ".xb_str(t.\"NUMPOLI\", 4, 0))";
  // The columns the layer reads: record number, key and every field.
  const auto columns = [&](const std::string& table, const std::string& key) {
    // Puts the record number in column 0 and the key in column 1, which the paging below relies on
    // when it passes them back as parameters. The remaining columns are asked of the server's own
    // catalog, in table order, so the plain side transfers every field without a list kept here.
    // The two bookkeeping columns are left out of that list.
    return "t._recno AS r, " + key + " AS k, " +
           plain.value(
               "SELECT string_agg('t.' || quote_ident(attname), ', ' ORDER BY attnum) FROM "
               "pg_attribute WHERE attrelid = '" +
               table +
               "'::regclass AND attnum > 0 AND NOT attisdropped AND attname NOT IN "
               "('_recno', '_deleted')");
  };
  const std::string catCols = columns(cat, K), polCols = columns(pol, P);
  const std::string limit = " LIMIT " + std::to_string(kPage);
  const std::string catFrom = "SELECT " + catCols + " FROM " + cat + " t WHERE NOT t._deleted";
  plain.prepare("first", catFrom + " ORDER BY " + K + ", t._recno" + limit);
  // Compares key and record number as a pair. With the key alone, rows sharing the key of a page's
  // last row would be lost at the page boundary.
  plain.prepare("next", catFrom + " AND (" + K + ", t._recno) > ($1::text, $2::bigint) ORDER BY " +
                            K + ", t._recno" + limit);
  // Both columns descend, so the rows arrive last first, the order in which the layer reads them
  // when it skips backwards from the bottom.
  plain.prepare("last", catFrom + " ORDER BY " + K + " DESC, t._recno DESC" + limit);
  plain.prepare("seek",
                catFrom + " AND " + K + " >= $1::text ORDER BY " + K + ", t._recno" + limit);
  const std::string polFrom = "SELECT " + polCols + " FROM " + pol + " t WHERE NOT t._deleted";
  // Lines with the first visible account whose key begins with the line's.
  const std::string A =
      "(((p.\"NUMCTA\" || p.\"NUMSUBCTA\") || p.\"NUMSSUBCTA\") || p.\"NUMAUXIL\")";
  // The inner query cuts the page to 50 lines before the join, so at most 50 accounts are looked
  // up. For each line the lateral part takes the first account key not below the line's, and
  // starts_with then decides whether it counts: for 1001, a first key of 10010 matches, while 1002
  // leaves the account columns null and the line is still returned. The outer ORDER BY makes the
  // last row the one to continue from.
  const std::string lines = "SELECT p.*, c0.* FROM (" + polFrom + "%s ORDER BY " + P +
                            ", t._recno" + limit + ") p LEFT JOIN LATERAL (SELECT " + catCols +
                            " FROM " + cat + " t WHERE NOT t._deleted AND " + K + " >= " + A +
                            " ORDER BY " + K + ", t._recno LIMIT 1) c0 ON starts_with(c0.k, " + A +
                            ") ORDER BY p.k, p.r";
  // Works on a copy, so the template keeps its %s for the next call. The condition lands inside
  // the inner query, before its LIMIT.
  auto withWhere = [&](const std::string& where) {
    std::string out = lines;
    out.replace(out.find("%s"), 2, where);
    return out;
  };
  plain.prepare("lines", withWhere(""));
  // A half-open range, from the scope key up to but not including the end key computed below.
  plain.prepare("scope", withWhere(" AND " + P + " >= $1::text AND " + P + " < $2::text"));
  plain.prepare("lines_next", withWhere(" AND (" + P + ", t._recno) > ($1::text, $2::bigint)"));

  // Keys from the data: the account in the middle of the catalog, the entry
  // in the middle of the journal.
  const std::string seekKey = plain.value("SELECT k FROM (" + catFrom + " ORDER BY " + K +
                                          ", t._recno) x OFFSET (SELECT "
                                          "count(*) / 2 FROM " +
                                          cat + " WHERE NOT _deleted) LIMIT 1");
  // The middle is taken by record number, halfway between the lowest and the highest, and the
  // first undeleted entry from there on is used. With records 1 to 1,000 the search starts at 500.
  const std::string scopeKey = plain.value(
      "SELECT \"TIPOPOLI2\" || " + s + ".xb_str(\"NUMPOLI2\", 4, 0) FROM " + s +
      ".\"ENEPOL\" WHERE NOT _deleted AND _recno >= (SELECT (min(_recno) + max(_recno)) / 2 FROM " +
      s + ".\"ENEPOL\") ORDER BY _recno LIMIT 1");
  std::string scopeEnd = scopeKey;
  // Raising the last character gives the upper bound of the range: a key ending in 2 gets an end
  // key ending in 3. An empty key has no last character and is left as it is.
  if (!scopeEnd.empty()) scopeEnd.back() = char(scopeEnd.back() + 1);
  std::printf("%s: seek key \"%s\", scope key \"%s\", %d rounds\n", path.c_str(), seekKey.c_str(),
              scopeKey.c_str(), rounds);

  std::vector<Action> actions;
  // Filled by the plain side of the first action and read by that of the second, so those two must
  // stay in this order.
  std::vector<std::vector<std::string>> firstPage;
  actions.push_back({"first screen (25 rows)",
                     [] {
                       rdd::WITH(cCatCue, [] {
                         rdd::DBGOTOP();
                         for (int i = 0; i < kScreen; ++i) {
                           readCatalogRow();
                           // 25 rows need 24 skips. The cursor stays on the last row of the
                           // screen, where the Page Down action picks it up.
                           if (i + 1 < kScreen) rdd::DBSKIP(1);
                         }
                       });
                     },
                     [&] { firstPage = plain.run("first", {}); }});
  actions.push_back({"40 Page Downs (25 rows each) from the top",
                     [] {
                       rdd::WITH(cCatCue, [] {
                         // There is no DBGOTOP here: it goes on from the row the first action
                         // left, which has been read already, so each pass skips before it reads.
                         for (int i = 0; i < kPageDowns * kScreen && !rdd::Eof(); ++i) {
                           rdd::DBSKIP(1);
                           readCatalogRow();
                         }
                       });
                     },
                     [&] {
                       // On from the first screen's page, as the layer goes on
                       // from its window.
                       auto page = firstPage;
                       // 40 times 25 rows over 50 per page gives 20 pages, fewer if the catalog
                       // runs out.
                       for (int i = 0; i < kPageDowns * kScreen / kPage && !page.empty(); ++i)
                         page = plain.run("next", {page.back()[1], page.back()[0]});
                     }});
  actions.push_back({"End (last 25 rows)",
                     [] {
                       rdd::WITH(cCatCue, [] {
                         rdd::DBGOBOTTOM();
                         for (int i = 0; i < kScreen; ++i) {
                           readCatalogRow();
                           if (i + 1 < kScreen) rdd::DBSKIP(-1);
                         }
                       });
                     },
                     [&] { plain.run("last", {}); }});
  actions.push_back({"seek (and its 25 rows)",
                     [&] {
                       rdd::WITH(cCatCue, [&] {
                         // The rows are read on from wherever the seek lands, as the plain query
                         // returns the page starting at the key.
                         rdd::DBSEEK(seekKey);
                         for (int i = 0; i < kScreen; ++i) {
                           readCatalogRow();
                           if (i + 1 < kScreen) rdd::DBSKIP(1);
                         }
                       });
                     },
                     [&] { plain.run("seek", {seekKey}); }});
  actions.push_back({"scope change (one entry's lines)",
                     [&] {
                       rdd::WITH(cPolEne, [&] {
                         // The loop starts from where this call leaves the cursor and runs to the
                         // end of the scope, so its length depends on the entry chosen.
                         QUICKSCOPE(scopeKey);
                         while (!rdd::Eof()) {
                           (void)rdd::FIELDGET("DEBE");
                           (void)rdd::FIELDGET("HABER");
                           rdd::DBSKIP(1);
                         }
                       });
                     },
                     [&] {
                       plain.run("scope", {scopeKey, scopeEnd});
                     }});
  actions.push_back({"1,000 lines with their account description",
                     [] {
                       rdd::WITH(cPolEne, [] {
                         // Called without a key because the previous action left the journal
                         // scoped to one entry; the 1,000 lines are to come from the whole of it.
                         QUICKSCOPE();
                         rdd::DBGOTOP();
                       });
                       for (int i = 0; i < kLines && !rdd::WITH(cPolEne, [] { return rdd::Eof(); });
                            ++i) {
                         // Nothing in this loop moves cCat1 itself: the description is right only
                         // as long as that cursor follows cPolEne. The skip comes after the read,
                         // so line and account belong together.
                         rdd::WITH(cCat1, [] { return rdd::FIELDGET("DESCRIPCIO"); });
                         rdd::WITH(cPolEne, [] { rdd::DBSKIP(1); });
                       }
                     },
                     [&] {
                       auto page = plain.run("lines", {});
                       // The first page is already read, so counting starts at 1: 19 more make 20
                       // pages, or 1,000 lines.
                       for (int i = 1; i < kLines / kPage && !page.empty(); ++i)
                         page = plain.run("lines_next", {page.back()[1], page.back()[0]});
                     }});

  // Both sides of an action finish before the next action begins, which keeps the cursor positions
  // and the shared first page valid whichever side goes first.
  for (int round = -1; round < rounds; ++round) {
    for (Action& a : actions) {
      const auto runLayer = [&] {
        const uint64_t before = rdd::roundTrips();
        const double ms = bench::millis(a.layer);
        if (round >= 0) a.layerTimes.ms.push_back(ms);
        // The layer's counter keeps running, so the trips are a difference; the plain side's is
        // set to zero before each run instead.
        a.layerTimes.trips = rdd::roundTrips() - before;
      };
      const auto runPlain = [&] {
        plain.trips = 0;
        const double ms = bench::millis(a.plain);
        if (round >= 0) a.plainTimes.ms.push_back(ms);
        a.plainTimes.trips = plain.trips;
      };
      // In the warm-up, -1 % 2 is -1, so plain goes first; round 0 then starts with the layer and
      // the two alternate from there.
      if (round % 2 == 0) {
        runLayer();
        runPlain();
      } else {
        runPlain();
        runLayer();
      }
    }
  }

  std::printf("%-44s %-32s %-32s %6s %11s\n", "action", "layer ms: median [min .. max]",
              "plain libpq, prepared", "ratio", "trips");
  // The ratio is the layer's median over the plain one, so 2.00 means the layer took twice as
  // long. A plain median of zero prints 0.00 instead of dividing by it.
  for (const Action& a : actions)
    std::printf("%-44s %-32s %-32s %6.2f %5.0f/%-5.0f\n", a.name,
                bench::summary(a.layerTimes).c_str(), bench::summary(a.plainTimes).c_str(),
                a.plainTimes.median() > 0 ? a.layerTimes.median() / a.plainTimes.median() : 0.0,
                a.layerTimes.trips, a.plainTimes.trips);
  std::printf("peak memory (maximum resident set) %ld kB\n", bench::peakKilobytes());
  rdd::DBCLOSEALL();
  return 0;
}
