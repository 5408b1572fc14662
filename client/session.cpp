#include "client/session.h"

#include <libpq-fe.h>

#include <mutex>

namespace client {

namespace {

class PqSession : public Session {
 public:
  explicit PqSession(PGconn* conn) : conn_(conn) {}
  ~PqSession() override { PQfinish(conn_); }

  QueryResult exec(const std::string& sql, const std::vector<Param>& params) override {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
    PGresult* res = PQexecParams(conn_, sql.c_str(), int(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0);
    QueryResult out;
    ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
      int n = PQntuples(res), m = PQnfields(res);
      out.rows.resize(n);
      for (int i = 0; i < n; ++i) {
        Row& row = out.rows[i];
        row.reserve(m);
        for (int j = 0; j < m; ++j) {
          if (PQgetisnull(res, i, j))
            row.emplace_back();
          else
            row.emplace_back(std::string(PQgetvalue(res, i, j), PQgetlength(res, i, j)));
        }
      }
    } else if (PQstatus(conn_) == CONNECTION_BAD) {
      out.status = QueryResult::Status::ConnectionLost;
      out.message = PQerrorMessage(conn_);
    } else {
      out.status = QueryResult::Status::Error;
      const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
      out.sqlState = state ? state : "";
      out.message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
    }
    if (res) PQclear(res);
    return out;
  }

 private:
  PGconn* conn_;
};

class PqDriver : public Driver {
 public:
  std::unique_ptr<Session> open(const ConnectParams& params, std::string& error) override {
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : params) {
      keys.push_back(k.c_str());
      values.push_back(v.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn) {
      error = "out of memory";
      return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
      error = PQerrorMessage(conn);
      PQfinish(conn);
      return nullptr;
    }
    return std::make_unique<PqSession>(conn);
  }
};

std::mutex driverMutex;
std::shared_ptr<Driver>& currentDriver() {
  static std::shared_ptr<Driver> driver = libpqDriver();
  return driver;
}

}  // namespace

std::shared_ptr<Driver> libpqDriver() {
  static std::shared_ptr<Driver> driver = std::make_shared<PqDriver>();
  return driver;
}

std::shared_ptr<Driver> setDefaultDriver(std::shared_ptr<Driver> driver) {
  std::lock_guard lock(driverMutex);
  std::swap(currentDriver(), driver);
  return driver;
}

std::shared_ptr<Driver> defaultDriver() {
  std::lock_guard lock(driverMutex);
  return currentDriver();
}

}  // namespace client
