#pragma once
// A connection to a data dictionary on the server. The dictionary path is
// //HOST[:PORT]/DATABASE/NAME.dd (backslashes are taken as slashes); NAME is
// the dictionary's schema. Only the internet server type (4) is served: TCP to
// HOST:PORT, TLS when the server offers it (sslmode=prefer), client encoding
// WIN1252, TCP keepalives and a user timeout on both ends so that a vanished
// client's session, and so its locks, end within 30 seconds.
//
// The connection owns the tables opened through it: shutdown() closes every
// one of them (their cursors then answer TABLE_CLOSED) and ends the session.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "client/session.h"
#include "client/table.h"

namespace client {

class Cursor;

struct DictionaryPath {
  std::string host;
  std::string port;  // empty: libpq's default
  std::string database;
  std::string schema;
};
// Parses a dictionary path; nullopt when it is not of the form above.
std::optional<DictionaryPath> parseDictionaryPath(const std::string& path);

constexpr int SERVER_INTERNET = 4;

// Round trips of every connection of the process since it started.
uint64_t totalRoundTrips();

class Connection {
 public:
  explicit Connection(std::shared_ptr<Driver> driver = defaultDriver());
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects (after shutting down any earlier connection of this object);
  // false on any refusal (bad path, a server type without 4, the
  // server's refusal, a missing dictionary), with the reason on standard
  // error and never the password.
  bool connect(const std::string& dictionaryPath, int serverType, const std::string& user,
               const std::string& password);
  bool connected() const { return session_ != nullptr; }
  // The server types the last connect was asked for.
  int serverType() const { return serverType_; }
  // True after an operation found the session lost, until reconnect().
  bool lost() const { return lost_; }
  // Opens a new session with the same settings. Every lock of the old session
  // is gone; cursors learn that through generation() and re-read their
  // position on their next operation. false when the server refuses.
  bool reconnect();
  // Closes every open table and ends the session.
  void shutdown();

  // Opens a table of the dictionary and returns its cursor on the first
  // record in natural order, or null with the refusal in code (OPEN_DENIED,
  // OPEN_IN_USE, TABLE_NOT_FOUND, ...). hideDeleted: the cursor starts with
  // deleted records hidden.
  std::unique_ptr<Cursor> open(const std::string& table, bool hideDeleted, int& code);

  // Round trips of this connection.
  uint64_t roundTrips() const { return roundTrips_; }
  // Bumped by every reconnect.
  uint64_t generation() const { return generation_; }
  const std::string& schema() const { return path_.schema; }

  // One round trip; a lost session marks the connection lost. Used by the
  // cursors. The statement is prepared on its first run in each session and
  // reused after; execOnce() is for a text that will not come again.
  QueryResult exec(const std::string& sql, const std::vector<Param>& params = {});
  QueryResult execOnce(const std::string& sql, const std::vector<Param>& params = {});

 private:
  friend class Cursor;
  void attach(Cursor* cursor) { cursors_.insert(cursor); }
  void detach(Cursor* cursor) { cursors_.erase(cursor); }
  std::shared_ptr<const TableInfo> tableInfo(const std::string& table, int& code);
  bool openSession(std::string& error);
  QueryResult run(bool prepared, const std::string& sql, const std::vector<Param>& params);

  std::shared_ptr<Driver> driver_;
  std::unique_ptr<Session> session_;
  DictionaryPath path_;
  int serverType_ = 0;
  std::string user_, password_;  // kept in memory only, for reconnect()
  bool lost_ = false;
  uint64_t roundTrips_ = 0;
  uint64_t generation_ = 0;
  // Bumped by every write, append and deletion through this connection: a
  // cursor's read-ahead window older than that is read again.
  uint64_t writes_ = 0;
  std::set<Cursor*> cursors_;
  std::vector<std::shared_ptr<const TableInfo>> tables_;
};

}  // namespace client
