// Several clients at once, each a process of its own, through the layer as
// the program uses it: go to a record, lock it, read a counter, write it plus
// one, commit, unlock. No increment may be lost, on a numeric field or on a
// character one.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/rdd/rdd_fixture.h"

namespace {

const std::string kSchema = "t_rdd_concurrency";
constexpr int kProcesses = 4;
constexpr int kCycles = 200;
constexpr int kRecords = 10;

struct Counter {
  const char* table;
  const char* field;
  bool text;
};

// One client's share of the increments; the process's exit code is the
// number of run-time errors it met (capped), so that none passes unseen.
int incrementLoop(const std::string& path, const testdb::Credentials& who, const Counter& counter,
                  long firstRecno, int seed) {
  int errors = 0;
  rt::setErrorHandler([&](rt::ErrorRecord&) -> rt::Value {
    ++errors;
    return rt::Value(false);
  });
  rdd::SET(rdd::SET_DELETED, "ON");
  if (!rdd::ADSCONNECT60(path, 4, who.user, who.password)) return 100;
  if (!rddtest::open(counter.table, "AREA")) return 101;
  rdd::ADSCACHERECORDS(50);
  for (int i = 0; i < kCycles && errors == 0; ++i) {
    rdd::DBGOTO(firstRecno + (i * 7 + seed) % kRecords);
    while (!rdd::RLOCK()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const rt::Value v = rdd::FIELDGET(counter.field);
    if (counter.text) {
      const int n = std::stoi(v.str()) + 1;
      rdd::FIELDPUT(counter.field, rt::Value(std::to_string(n)));
    } else {
      rdd::FIELDPUT(counter.field, rt::Value(v.num() + 1, 2));
    }
    rdd::DBCOMMIT();
    rdd::DBUNLOCK();
  }
  rdd::DBCLOSEALL();
  return std::min(errors, 99);
}

long sumOf(const Counter& c) {
  const std::string value =
      c.text ? "trim(\"" + std::string(c.field) + "\")::int" : "\"" + std::string(c.field) + "\"";
  return std::stol(*testdb::query("SELECT sum(" + value + ")::bigint FROM " +
                                  rddtest::table(kSchema, c.table))[0][0]);
}

TEST(ConcurrencyTest, ManyClientsIncrementingUnderLocksLoseNoIncrement) {
  const std::string path = testdb::createDictionary(kSchema, false);
  const Counter counters[] = {{"ENEPOL", "TOTAL", false}, {"CATCUE", "DESCRIPCIO", true}};
  for (const Counter& c : counters) {
    const std::string zero = c.text ? "rpad('0', 30)" : "0";
    testdb::exec("INSERT INTO " + rddtest::table(kSchema, c.table) + " (\"" + c.field +
                 "\") SELECT " + zero + " FROM generate_series(1, " + std::to_string(kRecords) +
                 ")");
  }
  const testdb::Credentials who = testdb::createClientUser(kSchema);
  for (const Counter& c : counters) {
    const long first = std::stol(
        *testdb::query("SELECT min(_recno) FROM " + rddtest::table(kSchema, c.table))[0][0]);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
      std::fflush(nullptr);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      // The child shares no connection of the parent's and leaves without
      // running the parent's destructors, which would close them.
      if (pid == 0) _exit(incrementLoop(path, who, c, first, p * 3));
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << c.table << ": a client met run-time errors";
    }
    EXPECT_EQ(sumOf(c), long(kProcesses) * kCycles)
        << c.table << "." << c.field << ": increments lost";
  }
}

}  // namespace
