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
#include "tests/support/scripted_driver.h"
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

// The scripted libpq driver of the test support.
using testpq::lostConnection;
using testpq::Script;
using testpq::ScriptedDriver;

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
