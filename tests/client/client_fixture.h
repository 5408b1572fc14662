#pragma once
// Shared set-up of the client tests: a dictionary of the test's own on the
// private server, a client user, and connections as that user.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/connection.h"
#include "client/cursor.h"
#include "tests/support/testdb.h"

namespace clienttest {

inline std::unique_ptr<client::Connection> connect(const std::string& path,
                                                   const testdb::Credentials& who) {
  auto c = std::make_unique<client::Connection>();
  EXPECT_TRUE(c->connect(path, client::SERVER_INTERNET, who.user, who.password))
      << "could not connect to " << path;
  return c;
}

inline std::unique_ptr<client::Cursor> open(client::Connection& c, const std::string& table,
                                            bool hideDeleted = false) {
  int code = 0;
  auto cursor = c.open(table, hideDeleted, code);
  EXPECT_TRUE(cursor) << "open " << table << " refused with " << code << ": "
                      << client::codeText(code);
  return cursor;
}

// A driver over libpq whose sessions log every statement and let a test
// answer one in the server's place (a lost connection, a lock not granted).
struct Script {
  std::vector<std::string> log;
  std::function<std::optional<client::QueryResult>(const std::string& sql)> intercept;
};

class ScriptedDriver : public client::Driver {
 public:
  explicit ScriptedDriver(std::shared_ptr<Script> script) : script_(std::move(script)) {}
  std::unique_ptr<client::Session> open(const client::ConnectParams& params,
                                        std::string& error) override {
    auto real = client::libpqDriver()->open(params, error);
    if (!real) return nullptr;
    return std::make_unique<Session>(std::move(real), script_);
  }

 private:
  struct Session : client::Session {
    Session(std::unique_ptr<client::Session> real, std::shared_ptr<Script> script)
        : real_(std::move(real)), script_(std::move(script)) {}
    client::QueryResult exec(const std::string& sql,
                             const std::vector<client::Param>& params) override {
      script_->log.push_back(sql);
      if (script_->intercept)
        if (auto r = script_->intercept(sql)) return *r;
      return real_->exec(sql, params);
    }
    std::unique_ptr<client::Session> real_;
    std::shared_ptr<Script> script_;
  };
  std::shared_ptr<Script> script_;
};

inline client::QueryResult lostConnection() {
  client::QueryResult r;
  r.status = client::QueryResult::Status::ConnectionLost;
  r.message = "server closed the connection unexpectedly";
  return r;
}

inline std::string str(client::Cursor& c, const std::string& field) {
  auto v = c.field(field);
  return v && v->isString() ? v->str() : "<no such field>";
}

// Four 4-byte parts of an account key and a description, padded.
inline std::string catcueRow(const std::string& key16, const std::string& descr) {
  std::string d = descr + std::string(30 - descr.size(), ' ');
  return "('" + key16.substr(0, 4) + "','" + key16.substr(4, 4) + "','" + key16.substr(8, 4) +
         "','" + key16.substr(12, 4) + "','" + d + "')";
}

}  // namespace clienttest
