#pragma once
// Shared pieces of the table-cursor layer's tests: a dictionary of the test's
// own with the layer connected to it, and an error handler that records what
// was raised and answers as the test tells it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rdd/rdd.h"
#include "runtime/launcher.h"
#include "tests/support/testdb.h"

namespace rddtest {

// Thrown by the recording handler to leave an error that allows neither
// Retry nor Default (the road "Quit" takes in the program).
struct Abandoned {
  rt::ErrorRecord error;
};

// Records every raised error. Answers "Retry" while retries remain (and the
// error allows it), after running beforeRetry; else "Default" when allowed;
// else throws Abandoned.
class ErrorRecorder {
 public:
  ErrorRecorder() {
    previous_ = rt::setErrorHandler([this](rt::ErrorRecord& e) -> rt::Value {
      errors.push_back(e);
      if (e.CanRetry && retries > 0) {
        --retries;
        if (beforeRetry) beforeRetry();
        return rt::Value(true);
      }
      if (e.CanDefault) return rt::Value(false);
      throw Abandoned{e};
    });
  }
  ~ErrorRecorder() { rt::setErrorHandler(previous_); }
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;

  std::vector<rt::ErrorRecord> errors;
  int retries = 0;
  std::function<void()> beforeRetry;

 private:
  rt::ErrorHandler previous_;
};

// Schema-qualified, quoted name of a table of the dictionary.
inline std::string table(const std::string& schema, const std::string& name) {
  return "\"" + schema + "\".\"" + name + "\"";
}

// Creates the dictionary (empty tables unless demoData) and connects the
// layer to it as a fresh client user, with deleted records hidden. Returns
// the dictionary path.
inline std::string connectFresh(const std::string& schema, bool demoData = false) {
  const std::string path = testdb::createDictionary(schema, demoData);
  const testdb::Credentials who = testdb::createClientUser(schema);
  rdd::SET(rdd::SET_DELETED, "ON");
  EXPECT_TRUE(rdd::ADSCONNECT60(path, 4, who.user, who.password));
  return path;
}

// Inserts catalog accounts: {CUENTA, SUBCUENTA, SSUBCUENTA, AUXILIAR, DESCRIPCIO}.
inline void addAccounts(const std::string& schema,
                        const std::vector<std::vector<std::string>>& rows) {
  for (const auto& r : rows)
    testdb::query("INSERT INTO " + table(schema, "CATCUE") +
                      " (\"CUENTA\", \"SUBCUENTA\", \"SSUBCUENTA\", \"AUXILIAR\", \"DESCRIPCIO\")"
                      " VALUES (rpad($1, 4), rpad($2, 4), rpad($3, 4), rpad($4, 4), rpad($5, 30))",
                  {r[0], r[1], r[2], r[3], r[4]});
}

// Opens the table under the alias, shared and read-write.
inline bool open(const std::string& table, const std::string& alias) {
  return rdd::DBUSEAREA(true, "", table, alias, true, false);
}

inline std::string str(const rt::Value& v) {
  return v.isString() ? v.str() : std::string("<not text>");
}

}  // namespace rddtest
