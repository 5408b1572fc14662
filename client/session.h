#pragma once
// The seam at the libpq boundary. Everything the client sends to the server
// goes through a Session; a Driver opens sessions. The real driver speaks
// libpq; tests wrap it to script a dropped connection or a lock that is not
// granted.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace client {

// A bound parameter (text form) or SQL NULL.
using Param = std::optional<std::string>;
using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;

struct QueryResult {
  enum class Status { Ok, Error, ConnectionLost };
  Status status = Status::Ok;
  std::string sqlState;  // the server's SQLSTATE on Error
  std::string message;   // the server's or libpq's message on failure
  std::vector<Row> rows;

  bool ok() const { return status == Status::Ok; }
  bool lost() const { return status == Status::ConnectionLost; }
};

// One server session. exec() is one round trip: the SQL text carries no data,
// every value arrives through params ($1, $2, ...), in text form.
class Session {
 public:
  virtual ~Session() = default;
  virtual QueryResult exec(const std::string& sql, const std::vector<Param>& params) = 0;
  // The same through a statement this session prepares the first time it
  // sees the text and reuses after (parsed and planned once per session;
  // preparing costs no round trip of its own). A session that prepares
  // nothing runs it as exec() does.
  virtual QueryResult execPrepared(const std::string& sql, const std::vector<Param>& params) {
    return exec(sql, params);
  }
};

// Connection keywords and values, as libpq's PQconnectdbParams takes them.
using ConnectParams = std::vector<std::pair<std::string, std::string>>;

class Driver {
 public:
  virtual ~Driver() = default;
  // Opens a session, or returns null with the reason in error (never the
  // password).
  virtual std::unique_ptr<Session> open(const ConnectParams& params, std::string& error) = 0;
};

// The libpq driver.
std::shared_ptr<Driver> libpqDriver();

// The driver that later Connections use by default (libpq unless a test set
// another); returns the previous one.
std::shared_ptr<Driver> setDefaultDriver(std::shared_ptr<Driver> driver);
std::shared_ptr<Driver> defaultDriver();

}  // namespace client
