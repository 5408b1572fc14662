#include "client/session.h"

#include <libpq-fe.h>

#include <map>
#include <mutex>

namespace client {

namespace {

// Statements this session keeps prepared, at most: the client's statements
// are a small set of texts; past that, texts run unprepared.
constexpr size_t kMaxPrepared = 256;

// Whether the server refused to reuse a prepared statement because a table
// it reads has changed shape since (the next preparation plans it afresh).
bool stalePlan(const QueryResult& r) {
  return r.status == QueryResult::Status::Error && r.sqlState == "0A000";
}

class PqSession : public Session {
 public:
  explicit PqSession(PGconn* conn) : conn_(conn) {}
  ~PqSession() override { PQfinish(conn_); }

  QueryResult exec(const std::string& sql, const std::vector<Param>& params) override {
    const std::vector<const char*> values = pointers(params);
    return take(PQexecParams(conn_, sql.c_str(), int(values.size()), nullptr, values.data(),
                             nullptr, nullptr, 0));
  }

  QueryResult execPrepared(const std::string& sql, const std::vector<Param>& params) override {
    const std::vector<const char*> values = pointers(params);
    auto known = prepared_.find(sql);
    if (known != prepared_.end()) {
      QueryResult r = take(PQexecPrepared(conn_, known->second.c_str(), int(values.size()),
                                          values.data(), nullptr, nullptr, 0));
      if (!stalePlan(r)) return r;
      // Planned again under a new name; the old statement stays unused.
      prepared_.erase(known);
    }
    if (prepared_.size() >= kMaxPrepared) return exec(sql, params);
    const std::string name = "ais_" + std::to_string(++named_);
    // The preparation and the first execution in one round trip.
    if (PQenterPipelineMode(conn_) != 1) return exec(sql, params);
    const bool sent =
        PQsendPrepare(conn_, name.c_str(), sql.c_str(), int(values.size()), nullptr) == 1 &&
        PQsendQueryPrepared(conn_, name.c_str(), int(values.size()), values.data(), nullptr,
                            nullptr, 0) == 1 &&
        PQpipelineSync(conn_) == 1;
    QueryResult prepare, run;
    if (sent) {
      prepare = take(PQgetResult(conn_));
      drainNull();
      run = take(PQgetResult(conn_));
      drainNull();
      PGresult* sync = PQgetResult(conn_);  // the pipeline's end
      if (sync) PQclear(sync);
    }
    leavePipeline();
    if (!sent || PQstatus(conn_) == CONNECTION_BAD) return lostOr(run);
    if (!prepare.ok()) return prepare;
    prepared_.emplace(sql, name);
    return run;
  }

 private:
  static std::vector<const char*> pointers(const std::vector<Param>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
    return values;
  }

  // Back to ordinary mode, reading whatever a broken pipeline left unread.
  void leavePipeline() {
    for (int tries = 0; PQexitPipelineMode(conn_) != 1 && tries < 8; ++tries) {
      if (PQstatus(conn_) == CONNECTION_BAD) return;
      drainNull();
      if (PGresult* r = PQgetResult(conn_)) PQclear(r);
    }
  }

  // Reads the end of one statement's results in a pipeline.
  void drainNull() {
    while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
  }

  QueryResult lostOr(QueryResult r) {
    if (PQstatus(conn_) == CONNECTION_BAD) {
      r = QueryResult{};
      r.status = QueryResult::Status::ConnectionLost;
      r.message = PQerrorMessage(conn_);
    }
    return r;
  }

  // The result as the client sees it; frees res.
  QueryResult take(PGresult* res) {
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

  PGconn* conn_;
  std::map<std::string, std::string> prepared_;  // SQL text -> statement name
  uint64_t named_ = 0;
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
