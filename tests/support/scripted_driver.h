#pragma once
// A driver at the libpq boundary that tests script: it wraps the real driver,
// logs every statement its sessions send, lets a test answer a statement in
// the server's place (a lost connection, a lock not granted), and can end a
// session as a dead network would.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/session.h"

namespace testpq {

struct Script {
  // Every statement sent, in order, by every session of the driver.
  std::vector<std::string> log;
  // Answers a statement in the server's place when it returns a result.
  std::function<std::optional<client::QueryResult>(const std::string& sql)> intercept;
};

// The answer of a session whose connection is gone.
inline client::QueryResult lostConnection() {
  client::QueryResult r;
  r.status = client::QueryResult::Status::ConnectionLost;
  r.message = "server closed the connection unexpectedly";
  return r;
}

class ScriptedDriver : public client::Driver {
 public:
  explicit ScriptedDriver(std::shared_ptr<Script> script = std::make_shared<Script>())
      : script_(std::move(script)) {}

  std::unique_ptr<client::Session> open(const client::ConnectParams& params,
                                        std::string& error) override {
    auto real = client::libpqDriver()->open(params, error);
    if (!real) return nullptr;
    last_ = std::make_shared<Link>(Link{std::move(real)});
    return std::make_unique<Session>(last_, script_);
  }

  // Ends the newest session: the server sees it go, and every later call on
  // it reports the loss. Sessions opened afterwards work.
  void dropLastSession() {
    if (last_) last_->real.reset();
  }

  Script& script() { return *script_; }

 private:
  // The real session, shared with the driver so that it can be dropped.
  struct Link {
    std::unique_ptr<client::Session> real;
  };

  struct Session : client::Session {
    Session(std::shared_ptr<Link> link, std::shared_ptr<Script> script)
        : link_(std::move(link)), script_(std::move(script)) {}
    client::QueryResult exec(const std::string& sql,
                             const std::vector<client::Param>& params) override {
      script_->log.push_back(sql);
      if (!link_->real) return lostConnection();
      if (script_->intercept)
        if (auto r = script_->intercept(sql)) return *r;
      return link_->real->exec(sql, params);
    }
    std::shared_ptr<Link> link_;
    std::shared_ptr<Script> script_;
  };

  std::shared_ptr<Script> script_;
  std::shared_ptr<Link> last_;
};

}  // namespace testpq
