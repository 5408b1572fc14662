// ais-set-password ROLE GROUP
//
// Reads a password from the first line of standard input and makes ROLE a
// login role in GROUP with that password, creating the role when it is
// missing. The connection is libpq's usual one (PGHOST, PGPORT, PGUSER,
// PGPASSFILE, ...), as an administrator. Only the SCRAM-SHA-256 verifier,
// computed here, reaches the server, so the password appears in no server
// log, whatever the server logs. Exit code 0 on success, 1 on failure (the
// reason on standard error), 2 on wrong usage.
#include <libpq-fe.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct Closer {
  void operator()(PGconn* c) const { PQfinish(c); }
  void operator()(PGresult* r) const { PQclear(r); }
  void operator()(char* s) const { PQfreemem(s); }
};

bool run(PGconn* conn, const std::string& sql) {
  std::unique_ptr<PGresult, Closer> r(PQexec(conn, sql.c_str()));
  if (PQresultStatus(r.get()) == PGRES_COMMAND_OK || PQresultStatus(r.get()) == PGRES_TUPLES_OK)
    return true;
  std::cerr << "ais-set-password: " << PQresultErrorMessage(r.get());
  return false;
}

std::string quoted(PGconn* conn, const std::string& text, bool identifier) {
  std::unique_ptr<char, Closer> q(identifier ? PQescapeIdentifier(conn, text.c_str(), text.size())
                                             : PQescapeLiteral(conn, text.c_str(), text.size()));
  return q ? std::string(q.get()) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ais-set-password ROLE GROUP  (the password on standard input)\n";
    return 2;
  }
  const std::string role = argv[1], group = argv[2];
  std::string password;
  std::getline(std::cin, password);
  if (password.empty()) {
    std::cerr << "ais-set-password: no password on standard input\n";
    return 1;
  }
  std::unique_ptr<PGconn, Closer> conn(PQconnectdb(""));
  if (PQstatus(conn.get()) != CONNECTION_OK) {
    std::cerr << "ais-set-password: " << PQerrorMessage(conn.get());
    return 1;
  }
  std::unique_ptr<char, Closer> verifier(
      PQencryptPasswordConn(conn.get(), password.c_str(), role.c_str(), "scram-sha-256"));
  password.assign(password.size(), '\0');
  if (!verifier) {
    std::cerr << "ais-set-password: " << PQerrorMessage(conn.get());
    return 1;
  }
  const std::string name = quoted(conn.get(), role, true);
  const std::string secret = quoted(conn.get(), verifier.get(), false);
  const std::string member = quoted(conn.get(), group, true);
  if (name.empty() || secret.empty() || member.empty()) {
    std::cerr << "ais-set-password: " << PQerrorMessage(conn.get());
    return 1;
  }
  const char* values[] = {role.c_str()};
  std::unique_ptr<PGresult, Closer> found(PQexecParams(conn.get(),
                                                       "SELECT 1 FROM pg_roles WHERE rolname = $1",
                                                       1, nullptr, values, nullptr, nullptr, 0));
  if (PQresultStatus(found.get()) != PGRES_TUPLES_OK) {
    std::cerr << "ais-set-password: " << PQresultErrorMessage(found.get());
    return 1;
  }
  const std::string verb = PQntuples(found.get()) > 0 ? "ALTER" : "CREATE";
  if (!run(conn.get(), "SET client_min_messages = warning") ||
      !run(conn.get(), verb + " ROLE " + name + " LOGIN PASSWORD " + secret) ||
      !run(conn.get(), "GRANT " + member + " TO " + name))
    return 1;
  return 0;
}
