/*
 * Gives tests SQL access to one PostgreSQL server and builds dictionary schemas there from script
 * files. server() takes the settings from the environment, and connection() keeps a shared
 * administrator connection that is used under connectionMutex; connectError and execAs open
 * short-lived connections instead. Script text flows from scripts() through
 * substituteDictionaryName, which puts in the schema name, to runUtf8, which switches the client
 * encoding for that one run. createClientUser adds a role to a group it does not create, so the
 * group must exist first.
 */
#include "tests/support/testdb.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tests/support/files.h"

namespace testdb {
namespace {

namespace fs = std::filesystem;

// Guards adminConnection and every statement run on it. The mutex is not recursive: code that
// already holds it must call execLocked, since exec() would lock it again.
std::mutex connectionMutex;

struct ConnectionCloser {
  void operator()(PGconn* c) const { PQfinish(c); }
};
std::unique_ptr<PGconn, ConnectionCloser> adminConnection;

struct ResultClearer {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

std::string requireEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    std::string message = std::string(name) +
                          " is not set: database tests run against the private "
                          "test server that scripts/test.sh starts";
    // Recording the failure as well as throwing makes the test fail even if a caller catches the
    // exception.
    ADD_FAILURE() << message;
    throw std::runtime_error(message);
  }
  return value;
}

using Connection = std::unique_ptr<PGconn, ConnectionCloser>;

Connection connectTo(const std::string& user, const std::string& password) {
  const Server& s = server();
  const char* keys[] = {
      "host",    "port", "dbname", "user", "password", "client_encoding", "application_name",
      "options", nullptr};
  const char* values[] = {
      s.host.c_str(),   s.port.c_str(), s.database.c_str(), user.c_str(),
      password.c_str(), "WIN1252",      "ais-testdb",       "-c client_min_messages=warning",
      nullptr};
  // The result may be a failed connection, so callers must check PQstatus; the object is kept
  // because it holds the error message. The final 0 makes libpq take dbname as a plain name, not
  // as a connection string.
  return Connection(PQconnectdbParams(keys, values, 0));
}

// The administrator connection; the caller holds connectionMutex.
PGconn* connection() {
  // PQstatus tells what libpq last noticed and does not ask the server. After a lost connection,
  // the statement that notices it fails and the next call reconnects, without any earlier session
  // settings.
  if (adminConnection && PQstatus(adminConnection.get()) == CONNECTION_OK) {
    return adminConnection.get();
  }
  adminConnection = connectTo(server().adminUser, server().adminPassword);
  if (PQstatus(adminConnection.get()) != CONNECTION_OK) {
    // The text must be copied before reset(), because PQerrorMessage points into the connection.
    std::string message = "cannot connect to the test server: ";
    message += PQerrorMessage(adminConnection.get());
    adminConnection.reset();
    throw std::runtime_error(message);
  }
  return adminConnection.get();
}

void check(PGconn* c, const Result& r, const std::string& what) {
  ExecStatusType status = PQresultStatus(r.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    // libpq can return a null result, for which PQresultStatus reports a fatal error; the reason
    // is then found only on the connection.
    std::string message = r ? PQresultErrorMessage(r.get()) : PQerrorMessage(c);
    throw std::runtime_error(what + ": " + message);
  }
}

void execLocked(PGconn* c, const std::string& sql) {
  // The text may hold several statements. PQexec stops at the first that fails and returns only
  // the last result, so one check covers them all.
  Result r(PQexec(c, sql.c_str()));
  check(c, r, "SQL failed");
}

struct Scripts {
  std::vector<std::pair<std::string, std::string>> dictionary;  // file name, text
  std::string demo;
};

// The dictionary's scripts, read once per process.
const Scripts& scripts() {
  // Later changes to the files are not seen by this process, as the text is kept until it ends.
  static const Scripts loaded = [] {
    Scripts s;
    fs::path root = AIS_SOURCE_DIR;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root / "server" / "sql")) {
      if (entry.path().extension() == ".sql") files.push_back(entry.path());
    }
    // Directory order is unspecified, so the run order comes from this sort. It compares text, not
    // numbers: 10.sql would run before 2.sql.
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
      s.dictionary.emplace_back(f.filename().string(), testfiles::readFile(f));
    fs::path demo = root / "server" / "demo" / "demo-data.sql";
    // A missing demo file leaves the text empty; runDemoData and createDictionary throw only when
    // they need it.
    if (fs::exists(demo)) s.demo = testfiles::readFile(demo);
    return s;
  }();
  return loaded;
}

// Doubles the quote character inside the text: a'b in single quotes becomes 'a''b'.
std::string quoteAs(const std::string& text, char quote) {
  std::string out(1, quote);
  for (char ch : text) {
    out += ch;
    if (ch == quote) out += ch;
  }
  out += quote;
  return out;
}

// Bytes from 0x80 up count as letters, so a name with non-ASCII UTF-8 characters is not split in
// the middle.
bool isIdentChar(char ch) {
  return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' ||
         static_cast<unsigned char>(ch) >= 0x80;
}

// Each byte gives two digits, 0xAF becoming "af", so randomHex(16) is 32 characters long.
std::string randomHex(size_t bytes) {
  static thread_local std::random_device device;
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    unsigned v = device() & 0xFF;
    out += digits[v >> 4];
    out += digits[v & 0xF];
  }
  return out;
}

// Runs UTF-8 SQL text: the server converts it to the database's WIN1252.
void runUtf8(PGconn* c, const std::string& sql, const std::string& what) {
  execLocked(c, "SET client_encoding = 'UTF8'");
  Result r(PQexec(c, sql.c_str()));
  // The encoding is restored before the result is checked. If check() threw first, the shared
  // connection would stay in UTF8 and later calls would exchange text in the wrong encoding.
  execLocked(c, "SET client_encoding = 'WIN1252'");
  check(c, r, what);
}

}  // namespace

const Server& server() {
  static std::mutex m;
  static std::optional<Server> cached;
  std::lock_guard lock(m);
  // cached is set only after all five variables are read, so a missing one throws again on the
  // next call instead of leaving a half-filled Server.
  if (!cached) {
    Server s;
    s.host = requireEnv("AIS_TEST_HOST");
    s.port = requireEnv("AIS_TEST_PORT");
    s.database = requireEnv("AIS_TEST_DATABASE");
    s.adminUser = requireEnv("AIS_TEST_ADMIN_USER");
    s.adminPassword = requireEnv("AIS_TEST_ADMIN_PASSWORD");
    cached = std::move(s);
  }
  return *cached;
}

void exec(const std::string& sql) {
  std::lock_guard lock(connectionMutex);
  execLocked(connection(), sql);
}

std::vector<Row> query(const std::string& sql, const std::vector<Field>& params) {
  std::lock_guard lock(connectionMutex);
  PGconn* c = connection();
  std::vector<const char*> values;
  // The pointers borrow from params, which outlives the call; nullptr binds NULL.
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  // PQexecParams accepts a single statement. The null type list lets the server infer the
  // parameter types, and the final 0 asks for text results.
  Result r(PQexecParams(c, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                        nullptr, nullptr, 0));
  check(c, r, "query failed");
  std::vector<Row> rows;
  int n = PQntuples(r.get()), fields = PQnfields(r.get());
  for (int i = 0; i < n; ++i) {
    Row row;
    for (int j = 0; j < fields; ++j) {
      // NULL must be tested first, because PQgetvalue returns an empty string for it as well.
      if (PQgetisnull(r.get(), i, j)) {
        row.emplace_back(std::nullopt);
      } else {
        row.emplace_back(std::string(PQgetvalue(r.get(), i, j),
                                     static_cast<size_t>(PQgetlength(r.get(), i, j))));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Scans once, each turn taking one piece at i. Comments, quoted text and dollar-quoted bodies are
// copied whole, so a variable inside them stays as it is. With the name ais, CREATE SCHEMA :"dd"
// becomes CREATE SCHEMA "ais".
std::string substituteDictionaryName(const std::string& script, const std::string& name) {
  const std::string ident = quoteAs(name, '"'), literal = quoteAs(name, '\'');
  std::string out;
  out.reserve(script.size() + 256);
  size_t i = 0, n = script.size();
  bool lineStart = true;
  auto copyUntil = [&](size_t end) {
    out.append(script, i, end - i);
    i = end;
  };
  while (i < n) {
    char ch = script[i];
    // lineStart holds while only blanks have followed the line break. A backslash at a line start
    // inside a string or block comment does not get here, as those are consumed whole.
    if (lineStart && ch == '\\') {
      throw std::runtime_error("psql meta-command in a dictionary script: " +
                               script.substr(i, script.find('\n', i) - i));
    }
    if (ch == '\n') {
      lineStart = true;
      out += ch;
      ++i;
      continue;
    }
    if (ch != ' ' && ch != '\t' && ch != '\r') lineStart = false;
    if (ch == '-' && i + 1 < n && script[i + 1] == '-') {
      size_t end = script.find('\n', i);
      copyUntil(end == std::string::npos ? n : end);
    } else if (ch == '/' && i + 1 < n && script[i + 1] == '*') {
      size_t j = i + 2;
      int depth = 1;
      while (j < n && depth > 0) {
        if (script.compare(j, 2, "/*") == 0) {
          ++depth;
          j += 2;
        } else if (script.compare(j, 2, "*/") == 0) {
          --depth;
          j += 2;
        } else {
          ++j;
        }
      }
      copyUntil(j);
    } else if (ch == '\'' || ch == '"') {
      // Backslash escapes count only in E'...' strings, so E'it\'s' does not end at its second
      // quote. The E must stand alone: in date'...' it belongs to a longer word and the string is
      // a plain one.
      bool escapes = ch == '\'' && i > 0 && (script[i - 1] == 'E' || script[i - 1] == 'e') &&
                     (i < 2 || !isIdentChar(script[i - 2]));
      size_t j = i + 1;
      while (j < n) {
        if (escapes && script[j] == '\\') {
          j += 2;
        } else if (script[j] == ch) {
          if (j + 1 < n && script[j + 1] == ch) {
            j += 2;
          } else {
            ++j;
            break;
          }
        } else {
          ++j;
        }
      }
      // A backslash as the script's last character moves j one past the end, hence the min.
      copyUntil(std::min(j, n));
    } else if (ch == '$' && (i == 0 || !isIdentChar(script[i - 1]))) {
      // A tag cannot begin with a digit, so $1 is copied as ordinary text. A body opened by $body$
      // ends only at the next $body$, and a $$ within it is just content.
      size_t j = i + 1;
      while (j < n && isIdentChar(script[j]) &&
             !(j == i + 1 && std::isdigit(static_cast<unsigned char>(script[j])))) {
        ++j;
      }
      if (j < n && script[j] == '$') {
        std::string tag = script.substr(i, j - i + 1);
        size_t close = script.find(tag, j + 1);
        copyUntil(close == std::string::npos ? n : close + tag.size());
      } else {
        out += ch;
        ++i;
      }
    } else if (ch == ':' && script.compare(i, 5, ":\"dd\"") == 0) {
      out += ident;
      i += 5;
    } else if (ch == ':' && script.compare(i, 5, ":'dd'") == 0) {
      out += literal;
      // Both colons of a cast are taken together. Otherwise the second colon in x::"dd" would be
      // read as the start of the variable :"dd".
      i += 5;
    } else if (ch == ':' && i + 1 < n && script[i + 1] == ':') {
      out += "::";
      i += 2;
    } else {
      out += ch;
      ++i;
    }
  }
  return out;
}

void runDictionaryScripts(const std::string& name) {
  std::string sql = dictionarySql(name);
  std::lock_guard lock(connectionMutex);
  runUtf8(connection(), sql, "dictionary scripts for " + name + " failed");
}

void runDemoData(const std::string& name) {
  const std::string& demo = scripts().demo;
  if (demo.empty()) throw std::runtime_error("server/demo/demo-data.sql is missing");
  std::string sql = substituteDictionaryName(demo, name);
  std::lock_guard lock(connectionMutex);
  runUtf8(connection(), sql, "demo data for " + name + " failed");
}

std::string connectError(const std::string& user, const std::string& password) {
  auto c = connectTo(user, password);
  if (PQstatus(c.get()) == CONNECTION_OK) return {};
  std::string message = PQerrorMessage(c.get());
  // The fallback text keeps a refusal without a message distinct from the empty string that means
  // success.
  return message.empty() ? "refused" : message;
}

void execAs(const Credentials& who, const std::string& sql) {
  // This connection is local, so the mutex is not needed, and it closes on return and on a throw
  // alike.
  auto c = connectTo(who.user, who.password);
  if (PQstatus(c.get()) != CONNECTION_OK) {
    throw std::runtime_error(std::string("cannot connect as ") + who.user + ": " +
                             PQerrorMessage(c.get()));
  }
  execLocked(c.get(), sql);
}

std::string dictionarySql(const std::string& name) {
  std::string sql;
  for (const auto& [file, text] : scripts().dictionary) {
    // The added line break keeps a script that ends in a -- comment from swallowing the first line
    // of the next.
    sql += substituteDictionaryName(text, name) + "\n";
  }
  return sql;
}

std::string createDictionary(const std::string& name, bool demoData) {
  const Scripts& s = scripts();
  std::string sql = "DROP SCHEMA IF EXISTS " + quoteAs(name, '"') + " CASCADE;\n";
  sql += dictionarySql(name);
  if (demoData) {
    // Thrown before anything is sent, so an existing schema stays untouched when the demo file is
    // missing.
    if (s.demo.empty()) throw std::runtime_error("server/demo/demo-data.sql is missing");
    sql += substituteDictionaryName(s.demo, name) + "\n";
  }

  std::lock_guard lock(connectionMutex);
  PGconn* c = connection();
  // The scripts are UTF-8; the server converts them to the database's WIN1252.
  // The whole text is one implicit transaction: a failure leaves nothing.
  runUtf8(c, sql, "creating dictionary " + name + " failed");
  const Server& srv = server();
  return "//" + srv.host + ":" + srv.port + "/" + srv.database + "/" + name + ".dd";
}

std::string clientGroup(const std::string& dictionary) {
  return dictionary + "_client";
}

Credentials createClientUser(const std::string& dictionary) {
  static std::atomic<int> counter{0};
  Credentials cred;
  // The process id separates programs running in parallel, the counter separates calls within one,
  // and the random part guards against a process id used again.
  cred.user =
      "ais_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" + randomHex(3);
  cred.password = randomHex(16);

  std::lock_guard lock(connectionMutex);
  PGconn* c = connection();
  // Only the SCRAM verifier travels to the server, never the password itself.
  char* verifier =
      PQencryptPasswordConn(c, cred.password.c_str(), cred.user.c_str(), "scram-sha-256");
  if (verifier == nullptr) throw std::runtime_error(PQerrorMessage(c));
  std::string sql = "CREATE ROLE " + quoteAs(cred.user, '"') + " LOGIN PASSWORD " +
                    quoteAs(verifier, '\'') + " IN ROLE " + quoteAs(clientGroup(dictionary), '"');
  // quoteAs has already copied the verifier into sql, so libpq's memory can be released before the
  // statement runs.
  PQfreemem(verifier);
  execLocked(c, sql);
  return cred;
}

}  // namespace testdb
