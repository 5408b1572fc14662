// Benchmark of the database client on a dictionary (server/generate.sh for a
// large one): time and round trips of the navigation the program does, the
// peak memory, and plain libpq keyset pages beside it.
//
//   AIS_USER=... AIS_PASSWORD=... bench_client_bench //HOST:PORT/DATABASE/NAME.dd [ROUNDS]
//
// Every step runs once untimed (warm-up), then ROUNDS times (default 7);
// printed: median [minimum .. maximum] in ms and the round trips of one run.
// The key sought and the entry scoped are taken from the data itself.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "client/connection.h"
#include "client/cursor.h"

namespace {

// One timed action. Its function works on cursors owned by main and leaves them where it stops, so
// the order of the steps is part of what they measure.
struct Step {
  const char* name;
  std::function<void()> run;
  bench::Samples times;
};

// Gives a string field's value, or an empty string when the field can't be read or isn't a string,
// so keys can be joined without checking each part.
std::string text(client::Cursor& c, const char* field) {
  auto v = c.field(field);
  return v && v->isString() ? v->str() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  const char* user = std::getenv("AIS_USER");
  const char* password = std::getenv("AIS_PASSWORD");
  if (argc < 2 || argc > 3 || !user || !password) {
    std::fprintf(stderr,
                 "usage: AIS_USER=... AIS_PASSWORD=... %s //HOST:PORT/DATABASE/NAME.dd [ROUNDS]\n",
                 argv[0]);
    return 2;
  }
  // A count that is zero, negative or not a number becomes 1, so there is at least one sample for
  // the median.
  const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 7;
  client::Connection conn;
  if (!conn.connect(argv[1], client::SERVER_INTERNET, user, password)) return 1;
  int code = 0;
  auto cat = conn.open("CATCUE", true, code);
  // A second cursor on the same table: the relation and the per-line seeks move this one, while
  // the walks and the key seek move the first.
  auto cat1 = conn.open("CATCUE", true, code);
  auto lines = conn.open("POLENE", true, code);
  if (!cat || !cat1 || !lines) {
    std::fprintf(stderr, "open refused: %s\n", client::codeText(code).c_str());
    return 1;
  }
  // Fifty rows, the same as the LIMIT of the plain libpq pages.
  cat->setCacheSize(50);
  cat->setOrder("NUMCUENTA");
  cat1->setOrder("NUMCUENTA");
  lines->setCacheSize(50);
  lines->setOrder("POLIZA");

  // A key and an entry from the middle of the data.
  cat->goToPosition(0.5);
  // Two of the four fields that make up the full account key, so the value sought is shorter than
  // that key.
  const std::string seekKey = text(*cat, "CUENTA") + text(*cat, "SUBCUENTA");
  lines->goToPosition(0.5);
  // The number is padded on the left to four characters: 12 gives two spaces and then 12. A
  // missing number counts as 0.
  const std::string entry = text(*lines, "TIPOPOLI") + [&] {
    char buf[16];
    auto n = lines->field("NUMPOLI");
    std::snprintf(buf, sizeof buf, "%4.0f", n ? n->num() : 0.0);
    return std::string(buf);
  }();
  std::printf("%s: about %lld accounts, %lld lines; seek \"%s\", entry \"%s\", %d rounds\n",
              argv[1], static_cast<long long>(cat->estimatedRecords()),
              static_cast<long long>(lines->estimatedRecords()), seekKey.c_str(), entry.c_str(),
              rounds);

  const auto plainPages = [&] {
    const auto p = *client::parseDictionaryPath(argv[1]);
    // Made on the first call, which falls in the warm-up round, so connecting and preparing stay
    // out of the timed rounds.
    static bench::Plain* plain = nullptr;
    if (!plain) {
      plain = new bench::Plain(p, user, password);
      const std::string t = "\"" + p.schema + "\".\"CATCUE\"";
      const std::string key = "(((\"CUENTA\" || \"SUBCUENTA\") || \"SSUBCUENTA\") || \"AUXILIAR\")";
      const std::string cols = "_recno, " + key +
                               ", \"CUENTA\", \"SUBCUENTA\", \"SSUBCUENTA\", "
                               "\"AUXILIAR\", \"DESCRIPCIO\", \"TIPO\", \"SUBTIPO\"";
      plain->prepare("first", "SELECT " + cols + " FROM " + t + " WHERE NOT _deleted ORDER BY " +
                                  key + ", _recno LIMIT 50");
      // Each page goes on after the last key and record number seen. The record number breaks
      // ties, so accounts with equal keys are neither skipped nor read twice.
      plain->prepare("next", "SELECT " + cols + " FROM " + t + " WHERE NOT _deleted AND (" + key +
                                 ", _recno) > ($1::text, $2::bigint) ORDER BY " + key +
                                 ", _recno LIMIT 50");
    }
    auto page = plain->run("first", {});
    // One first page and up to 199 more make 200 pages of 50, or 10,000 rows; an empty page ends
    // the walk early. Column 1 is the key and column 0 the record number, in the order of the
    // parameters.
    for (int i = 1; i < 200 && !page.empty(); ++i)
      page = plain->run("next", {page.back()[1], page.back()[0]});
  };

  std::vector<Step> steps = {
      {"go top (NUMCUENTA, cache 50)", [&] { cat->goTop(); }, {}},
      {"10,000 skips forward, reading DESCRIPCIO",
       [&] {
         for (int i = 0; i < 10000 && !cat->eof(); ++i) {
           cat->skip(1);
           (void)cat->field(4);
         }
       },
       {}},
      {"10,000 skips back, reading DESCRIPCIO",
       [&] {
         // Starts where the forward walk stopped, so the two steps cover the same stretch of the
         // catalog in opposite directions.
         for (int i = 0; i < 10000 && !cat->bof(); ++i) {
           cat->skip(-1);
           (void)cat->field(4);
         }
       },
       {}},
      {"plain libpq, prepared: 10,000 rows forward in pages of 50", plainPages, {}},
      {"seek a key from the middle (found)", [&] { cat->seek(seekKey); }, {}},
      {"scope POLENE to one entry, read its lines",
       [&] {
         lines->setScope(entry, entry);
         lines->goTop();
         for (int i = 0; i < 50 && !lines->eof(); ++i) {
           (void)lines->field("DEBE");
           lines->skip(1);
         }
       },
       {}},
      {"1,000 lines with their account, relation held by the server",
       [&] {
         // The step before left the cursor scoped to one entry; without this reset the loop would
         // end after that entry's lines.
         lines->setScope(rt::Value(), rt::Value());
         lines->setRelation(*cat1, "numcta+numsubcta+numssubcta+numauxil");
         lines->goTop();
         for (int i = 0; i < 1000 && !lines->eof(); ++i) {
           (void)cat1->field("DESCRIPCIO");
           lines->skip(1);
         }
         // Dropped so that in the next step cat1 moves by its seeks alone.
         lines->clearRelations();
       },
       {}},
      {"1,000 lines with their account, a seek per line",
       [&] {
         lines->goTop();
         for (int i = 0; i < 1000 && !lines->eof(); ++i) {
           cat1->seek(text(*lines, "NUMCTA") + text(*lines, "NUMSUBCTA") +
                      text(*lines, "NUMSSUBCTA") + text(*lines, "NUMAUXIL"));
           (void)cat1->field("DESCRIPCIO");
           lines->skip(1);
         }
       },
       {}},
  };
  // Round -1 is the warm-up: its times are dropped.
  for (int round = -1; round < rounds; ++round)
    for (Step& s : steps) {
      const uint64_t before = client::totalRoundTrips();
      const double ms = bench::millis(s.run);
      if (round >= 0) s.times.ms.push_back(ms);
      // Overwritten each round, so the report shows the trips of the last one.
      s.times.trips = double(client::totalRoundTrips() - before);
    }
  for (const Step& s : steps)
    std::printf("%-60s %s ms %6.0f round trips\n", s.name, bench::summary(s.times).c_str(),
                s.times.trips);
  std::printf("peak resident memory: %ld kB\n", bench::peakKilobytes());
  return 0;
}
