// A private server of the test's own: its port survives a restart of the
// same folder, and a user's password set by the server-side tool never
// reaches the server's log, even with every statement logged.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

using testfiles::readFile;

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A server in a folder under /tmp (where the server's own user can reach it),
// stopped and removed at the end.
class PrivateServer : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/ais-pgserver-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    ASSERT_EQ(pgserver("start --ephemeral " + dir_ + " ais_t"), 0);
  }
  void TearDown() override {
    pgserver("stop " + dir_);
    fs::remove_all(dir_);
  }
  int pgserver(const std::string& args) {
    return run("bash " + std::string(AIS_SOURCE_DIR) + "/server/pgserver.sh " + args +
               " >/dev/null");
  }
  std::string port() { return readFile(dir_ + "/port"); }
  // A command with the administrator's libpq environment of this server.
  std::string asAdmin(const std::string& command) {
    return "eval \"$(bash " + std::string(AIS_SOURCE_DIR) + "/server/pgserver.sh env " + dir_ +
           ")\" && " + command;
  }
  std::string dir_;
};

TEST_F(PrivateServer, KeepsItsPortAcrossRestartsWhileThePortIsFree) {
  const std::string first = port();
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(pgserver("stop " + dir_), 0);
  ASSERT_EQ(pgserver("start " + dir_), 0);
  EXPECT_EQ(port(), first) << "a client can reconnect to the same address";

  // Taken by someone else meanwhile: another port.
  ASSERT_EQ(pgserver("stop " + dir_), 0);
  const int blocker = socket(AF_INET, SOCK_STREAM, 0);
  const int reuse = 1;  // the stopped server's connections may linger in TIME_WAIT
  setsockopt(blocker, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(uint16_t(std::stoi(first)));
  ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(blocker, 1), 0);
  ASSERT_EQ(pgserver("start " + dir_), 0);
  close(blocker);
  EXPECT_NE(port(), first);
}

TEST_F(PrivateServer, APasswordSetByTheToolNeverReachesTheServersLog) {
  const std::string password = "pw-" + std::to_string(getpid()) + "-never-logged";
  ASSERT_EQ(run(asAdmin("psql -X -q -c 'CREATE ROLE t_group NOLOGIN'")), 0);
  const std::string tool = std::string(AIS_BINARY_DIR) + "/server/tools/ais-set-password";
  for (int i = 0; i < 2; ++i) {  // created, then changed
    ASSERT_EQ(run(asAdmin("echo '" + password + "' | PGOPTIONS='-c log_statement=all' " + tool +
                          " t_user t_group")),
              0);
  }
  const std::string log = readFile(dir_ + "/log/server.log");
  EXPECT_NE(log.find("CREATE ROLE \"t_user\""), std::string::npos) << "statements were logged";
  EXPECT_NE(log.find("ALTER ROLE \"t_user\""), std::string::npos);
  EXPECT_EQ(log.find(password), std::string::npos) << "the password is in the log";
  EXPECT_EQ(run(asAdmin("PGUSER=t_user PGPASSFILE=/dev/null PGPASSWORD='" + password +
                        "' psql -X -q -c 'SELECT 1' >/dev/null")),
            0)
      << "the user logs in with the password";
  EXPECT_EQ(run(asAdmin("psql -X -At -c \"SELECT pg_has_role('t_user', 't_group', 'member')\" | "
                        "grep -qx t")),
            0);
}

}  // namespace
