/*
 * Parses a dictionary path, opens a session on its database and hands out cursors on the tables of
 * its schema. connect() and reconnect() both go through openSession(), and every statement goes
 * through run(), which counts it and notices a lost session. open() describes a table once through
 * tableInfo(), keeps the description in tables_ until shutdown(), and tries a first read before it
 * gives the cursor away. Once lost_ is set, statements fail at once until a new session is opened.
 */
#include "client/connection.h"

#include <atomic>
#include <cstdlib>
#include <iostream>

#include "client/cursor.h"
#include "client/status.h"

namespace client {

namespace {

// Shared by all connections of the process, beside each one's own roundTrips_; atomic so that
// connections on different threads can add to it.
std::atomic<uint64_t> processRoundTrips{0};

// The session settings, sent with the connection request (no extra round
// trip): a bounded wait for any lock (a lock held by another client, a table
// held exclusively), ISO dates, catalog-only search path, and keepalives on
// the server's end of the socket, and one plan per prepared statement, made
// once: the client's statements are keyset reads whose index does not depend
// on the values bound, so planning them afresh at each execution (the
// server's default at first, and whenever it guesses a custom plan cheaper)
// would only add its cost to every read.
constexpr const char* kSessionOptions =
    "-c lock_timeout=2000 -c DateStyle=ISO -c search_path=pg_catalog "
    "-c tcp_keepalives_idle=5 -c tcp_keepalives_interval=2 -c tcp_keepalives_count=3 "
    "-c tcp_user_timeout=10000 -c plan_cache_mode=force_generic_plan";

}  // namespace

uint64_t totalRoundTrips() {
  return processRoundTrips.load();
}

// For example, //srv:6262/demo/cat.dd gives host srv, port 6262, database demo and schema cat.
// Host, database and schema must not be empty; the port may be left out.
std::optional<DictionaryPath> parseDictionaryPath(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (c == '\\') c = '/';
  if (s.size() < 2 || s[0] != '/' || s[1] != '/') return std::nullopt;
  s = s.substr(2);
  size_t a = s.find('/');
  if (a == std::string::npos) return std::nullopt;
  size_t b = s.find('/', a + 1);
  // After the leading slashes there must be exactly two more, so a deeper path is refused instead
  // of being cut short.
  if (b == std::string::npos || s.find('/', b + 1) != std::string::npos) return std::nullopt;
  DictionaryPath p;
  std::string hostPort = s.substr(0, a);
  p.database = s.substr(a + 1, b - a - 1);
  std::string file = s.substr(b + 1);
  size_t colon = hostPort.rfind(':');
  if (colon != std::string::npos) {
    p.port = hostPort.substr(colon + 1);
    hostPort = hostPort.substr(0, colon);
    // A colon promises a port: srv: with nothing after it is refused, whereas srv alone leaves the
    // port empty.
    if (p.port.empty() || p.port.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
  }
  p.host = hostPort;
  if (file.size() <= 3) return std::nullopt;
  std::string ext = file.substr(file.size() - 3);
  if (ext != ".dd" && ext != ".DD") return std::nullopt;
  p.schema = file.substr(0, file.size() - 3);
  if (p.host.empty() || p.database.empty() || p.schema.empty()) return std::nullopt;
  return p;
}

Connection::Connection(std::shared_ptr<Driver> driver) : driver_(std::move(driver)) {}

Connection::~Connection() {
  shutdown();
}

bool Connection::connect(const std::string& dictionaryPath, int serverType, const std::string& user,
                         const std::string& password) {
  // The earlier connection ends before the arguments are checked, so a refused connect() still
  // closes its tables.
  shutdown();
  auto refuse = [](const std::string& why) {
    std::cerr << "connection refused: " << why << "\n";
    return false;
  };
  auto path = parseDictionaryPath(dictionaryPath);
  if (!path) return refuse("the dictionary path is not //HOST[:PORT]/DATABASE/NAME.dd");
  // A bit test, not an equality: 4 and 6 pass, 3 does not.
  if (!(serverType & SERVER_INTERNET))
    return refuse("server type " + std::to_string(serverType) +
                  " is not available; only the internet server type (4) is served");
  if (user.empty()) return refuse("no user name");
  // Stored before the attempt because openSession() takes its settings from these members, as it
  // does again for reconnect().
  path_ = *path;
  serverType_ = serverType;
  user_ = user;
  password_ = password;
  std::string error;
  if (!openSession(error)) {
    password_.clear();
    return refuse(error);
  }
  return true;
}

bool Connection::openSession(std::string& error) {
  ConnectParams params = {{"host", path_.host},
                          {"dbname", path_.database},
                          {"user", user_},
                          {"password", password_},
                          {"client_encoding", "WIN1252"},
                          {"application_name", "aisdemo"},
                          {"connect_timeout", "10"},
                          {"keepalives", "1"},
                          {"keepalives_idle", "5"},
                          {"keepalives_interval", "2"},
                          {"keepalives_count", "3"},
                          {"tcp_user_timeout", "10000"},
                          {"options", kSessionOptions}};
  if (!path_.port.empty()) params.push_back({"port", path_.port});
  // TLS when the server offers it, unless the user's own settings ask more.
  if (!std::getenv("PGSSLMODE")) params.push_back({"sslmode", "prefer"});
  auto session = driver_->open(params, error);
  if (!session) return false;
  // The session must be in place and lost_ cleared before the exec() below, since run() refuses to
  // send anything otherwise.
  session_ = std::move(session);
  lost_ = false;
  // A schema counts as a dictionary when it has an ais_tags table. to_regclass gives NULL for a
  // missing name instead of an error, so a wrong name and a failed query can be reported apart.
  QueryResult r =
      exec("SELECT to_regclass(format('%I.ais_tags', $1::text)) IS NOT NULL", {path_.schema});
  if (!r.ok() || r.rows.size() != 1 || r.rows[0][0] != std::optional<std::string>("t")) {
    error = r.ok() ? "no data dictionary " + path_.schema + ".dd in database " + path_.database
                   : r.message;
    session_.reset();
    return false;
  }
  return true;
}

bool Connection::reconnect() {
  if (path_.schema.empty()) return false;
  session_.reset();
  // Raised before the attempt, so even a failed one tells the cursors that their old session and
  // its locks are gone.
  ++generation_;
  std::string error;
  if (!openSession(error)) {
    // Set again because openSession() clears it before looking for the dictionary, and can still
    // fail after that.
    lost_ = true;
    std::cerr << "reconnection refused: " << error << "\n";
    return false;
  }
  return true;
}

void Connection::shutdown() {
  // Walks a copy, so a cursor that detaches itself in closed() cannot invalidate the loop. The
  // cursor objects belong to the callers of open() and are not deleted here.
  for (Cursor* c : std::set<Cursor*>(cursors_)) c->closed();
  cursors_.clear();
  tables_.clear();
  session_.reset();
  lost_ = false;
}

QueryResult Connection::exec(const std::string& sql, const std::vector<Param>& params) {
  return run(true, sql, params);
}

QueryResult Connection::execOnce(const std::string& sql, const std::vector<Param>& params) {
  return run(false, sql, params);
}

QueryResult Connection::run(bool prepared, const std::string& sql,
                            const std::vector<Param>& params) {
  if (!session_ || lost_) {
    QueryResult r;
    r.status = QueryResult::Status::ConnectionLost;
    r.message = "not connected";
    return r;
  }
  // Counted before sending, so failed statements count too; those refused above never leave the
  // process and do not.
  ++roundTrips_;
  ++processRoundTrips;
  QueryResult r = prepared ? session_->execPrepared(sql, params) : session_->exec(sql, params);
  if (r.lost()) lost_ = true;
  return r;
}

// Sets code only on failure; open() has already set it to OK. A cached description is returned
// without asking the server, so a change to the table's structure shows only after shutdown().
std::shared_ptr<const TableInfo> Connection::tableInfo(const std::string& table, int& code) {
  for (const auto& t : tables_)
    if (t->name == table) return t;
  // The table by its name as given, else in upper case, both found through
  // the catalog's index on names; only when neither exists, any table whose
  // name matches regardless of case (the one scan of the catalog).
  QueryResult r = exec(
      "WITH ns AS (SELECT oid FROM pg_namespace WHERE nspname = $1),"
      " hit AS (SELECT c.oid, c.relname FROM pg_class c, ns"
      "  WHERE c.relnamespace = ns.oid AND c.relname = ANY (ARRAY[$2::text, upper($2)]::name[])"
      "  AND c.relkind IN ('r', 'p')),"
      " rel AS (SELECT * FROM hit UNION ALL"
      "  SELECT c.oid, c.relname FROM pg_class c, ns"
      "  WHERE c.relnamespace = ns.oid AND c.relkind IN ('r', 'p')"
      "  AND upper(c.relname) = upper($2) AND NOT EXISTS (SELECT FROM hit))"
      " SELECT c.oid, c.relname, has_table_privilege(c.oid, 'SELECT'),"
      " has_any_column_privilege(c.oid, 'UPDATE'), has_any_column_privilege(c.oid, 'INSERT'),"
      " a.attname, t.typname, a.atttypmod"
      " FROM rel c"
      " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
      " JOIN pg_type t ON t.oid = a.atttypid"
      " ORDER BY c.relname = $2 DESC, c.oid, a.attnum",
      {path_.schema, table});
  if (!r.ok()) {
    code = r.lost() ? CONNECTION_LOST : DICTIONARY_ERROR;
    return nullptr;
  }
  if (r.rows.empty()) {
    code = TABLE_NOT_FOUND;
    return nullptr;
  }
  auto info = std::make_shared<TableInfo>();
  // The sort puts an exact name match first, then the lowest oid, so the first row decides which
  // table is meant.
  const std::string oid = *r.rows[0][0];
  info->oid = uint32_t(std::stoul(oid));
  info->name = *r.rows[0][1];
  info->sqlName = quoteIdent(path_.schema) + "." + quoteIdent(info->name);
  if (r.rows[0][2] != std::optional<std::string>("t")) {
    code = OPEN_DENIED;
    return nullptr;
  }
  info->canUpdate = r.rows[0][3] == std::optional<std::string>("t");
  info->canInsert = r.rows[0][4] == std::optional<std::string>("t");
  for (const Row& row : r.rows) {
    // Rows come one per column, grouped by table. If both Abc and ABC exist and Abc was asked for,
    // its columns come first and the loop stops at those of ABC.
    if (*row[0] != oid) break;
    const std::string& name = *row[5];
    if (name == "_recno" || name == "_deleted") continue;
    const std::string& type = *row[6];
    int mod = std::stoi(*row[7]);
    Field f{name, 'C', 0, 0, quoteIdent(name)};
    // The type modifier of a text column is its length plus 4, so varchar(30) arrives as 34. A
    // column declared without a length has -1 and ends in the refusal below.
    if ((type == "varchar" || type == "bpchar") && mod > 4) {
      f.width = mod - 4;
    } else if (type == "numeric" && mod > 4) {
      f.type = 'N';
      // Precision sits in the high 16 bits and scale in the low 16, after the same offset of 4:
      // numeric(10,2) arrives as 655366, and 655362 splits into 10 and 2.
      f.width = ((mod - 4) >> 16) & 0xffff;
      f.decimals = (mod - 4) & 0xffff;
    } else if (type == "int2" || type == "int4" || type == "int8") {
      f.type = 'N';
      // The most decimal digits each integer type can need, sign not counted.
      f.width = type == "int2" ? 5 : type == "int4" ? 10 : 19;
    } else if (type == "date") {
      f.type = 'D';
      f.width = 8;
    } else if (type == "bool") {
      f.type = 'L';
      f.width = 1;
    } else {
      // One column of an unsupported type refuses the whole table, so no cursor works with a
      // partial field list.
      code = DICTIONARY_ERROR;
      return nullptr;
    }
    info->fields.push_back(f);
  }
  // Looks up the name found in the catalog, not the one asked for, which may differ in case.
  QueryResult tags = exec("SELECT tag_name, key_expr FROM " + quoteIdent(path_.schema) +
                              ".ais_tags WHERE table_name = $1 ORDER BY tag_name",
                          {info->name});
  if (!tags.ok()) {
    code = tags.lost() ? CONNECTION_LOST : DICTIONARY_ERROR;
    return nullptr;
  }
  for (const Row& row : tags.rows) info->tags.push_back({row[0].value_or(""), row[1].value_or("")});
  // Cached only once both queries have succeeded, so a failed open leaves nothing behind and the
  // next one asks again.
  tables_.push_back(info);
  return info;
}

std::unique_ptr<Cursor> Connection::open(const std::string& table, bool hideDeleted, int& code) {
  code = OK;
  if (!session_) {
    code = NOT_CONNECTED;
    return nullptr;
  }
  if (lost_) {
    code = CONNECTION_LOST;
    return nullptr;
  }
  auto info = tableInfo(table, code);
  if (!info) return nullptr;
  std::unique_ptr<Cursor> cursor(new Cursor(this, info, hideDeleted));
  // The first read is the open's test of access: a missing privilege and a
  // table held exclusively by another session refuse the open.
  int rc = cursor->goTop();
  if (rc != OK) {
    // Read refusals become their open counterparts and other codes pass unchanged. The cursor is
    // destroyed on this return, so the caller never holds one that failed its first read.
    code = rc == READ_DENIED ? OPEN_DENIED : rc == TABLE_BUSY ? OPEN_IN_USE : rc;
    return nullptr;
  }
  return cursor;
}

}  // namespace client
