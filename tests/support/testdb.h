#pragma once
// Access to the private test server for database tests.
//
// The test command starts a private PostgreSQL server and passes it to the
// test programs through AIS_TEST_HOST, AIS_TEST_PORT, AIS_TEST_DATABASE,
// AIS_TEST_ADMIN_USER and AIS_TEST_ADMIN_PASSWORD. A missing variable fails
// the calling test (a GoogleTest failure plus std::runtime_error): database
// tests never skip.
//
// Every call runs on one administrator connection per process, opened on
// first use with client encoding WIN1252, so text passes byte for byte.

#include <optional>
#include <string>
#include <vector>

namespace testdb {

struct Server {
  std::string host;
  std::string port;
  std::string database;
  std::string adminUser;
  std::string adminPassword;
};

// The test server from the environment.
const Server& server();

// A field of a result row: std::nullopt is SQL NULL.
using Field = std::optional<std::string>;
using Row = std::vector<Field>;

// Runs one or more statements as the administrator. Throws
// std::runtime_error with the server's message on failure.
void exec(const std::string& sql);

// Runs one statement with bound text parameters ($1, $2, ...; std::nullopt
// binds NULL) and returns its rows, every value in text form.
std::vector<Row> query(const std::string& sql, const std::vector<Field>& params = {});

// Drops schema `name` when it exists and creates the dictionary anew from
// server/sql/*.sql (in lexical order), plus server/demo/demo-data.sql when
// demoData is true. Returns the dictionary path //host:port/database/name.dd.
// Test programs run in parallel: each should use names of its own.
std::string createDictionary(const std::string& name, bool demoData = true);

// Runs server/sql/*.sql for schema `name` once more, over whatever is there,
// as an administrator would who re-runs them with psql.
void runDictionaryScripts(const std::string& name);

// Runs server/demo/demo-data.sql for schema `name` once more.
void runDemoData(const std::string& name);

// The text of server/sql/*.sql for schema `name`, as createDictionary runs it.
std::string dictionarySql(const std::string& name);

struct Credentials {
  std::string user;
  std::string password;
};

// The client group of a dictionary: <dictionary>_client.
std::string clientGroup(const std::string& dictionary);

// A fresh LOGIN role in the dictionary's client group with a random SCRAM
// password. The dictionary must exist.
Credentials createClientUser(const std::string& dictionary);

// Opens a connection of its own as `user` and closes it again: the empty
// string when the server accepts it, else the server's reason.
std::string connectError(const std::string& user, const std::string& password);

// Runs statements on a connection of its own as that user (client encoding
// WIN1252). Throws std::runtime_error with the server's message on failure.
void execAs(const Credentials& who, const std::string& sql);

// The SQL scripts with the psql variables :"dd" and :'dd' replaced by the
// quoted schema name, outside quotes and comments only, as psql does.
// Throws std::runtime_error on a psql meta-command, which only psql runs.
std::string substituteDictionaryName(const std::string& script, const std::string& name);

}  // namespace testdb
