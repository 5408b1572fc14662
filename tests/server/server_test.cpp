// The private server and the dictionary's roles: who may log in, from where,
// what a user may do, and that text passes as Windows-1252 byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/testdb.h"

namespace {

// Reads one setting as the test's own session sees it. The name travels as a bound parameter, so
// it needs no quoting. PostgreSQL's current_setting raises an error for an unknown name, so a
// misspelled one fails the test and does not come back as a blank value.
std::string setting(const std::string& name) {
  return testdb::query("SELECT current_setting($1)", {name}).at(0).at(0).value();
}

TEST(Server, ListensOnLoopbackOnlyAndAdmitsOnlyScramLogins) {
  EXPECT_EQ(setting("listen_addresses"), "127.0.0.1");
  EXPECT_EQ(setting("unix_socket_directories"), "");
  EXPECT_EQ(setting("password_encryption"), "scram-sha-256");
  // PostgreSQL builds this view from pg_hba.conf as it stands on disk, one row per rule, and puts
  // a parse failure in the error column. The coalesce calls turn NULL into a blank, so a row of
  // another kind fails with a plain mismatch.
  auto rules = testdb::query(
      "SELECT type, coalesce(address, ''), coalesce(netmask, ''), coalesce(auth_method, ''), "
      "coalesce(error, '') FROM pg_hba_file_rules");
  // With no rows the loop below would check nothing and the test would pass.
  ASSERT_FALSE(rules.empty());
  for (const auto& r : rules) {
    EXPECT_EQ(r[0], "host") << "only TCP lines, no socket or other kind";
    EXPECT_EQ(r[1], "127.0.0.1");
    EXPECT_EQ(r[2], "255.255.255.255");
    EXPECT_EQ(r[3], "scram-sha-256");
    EXPECT_EQ(r[4], "");
  }
}

// Two timers are needed. Keepalive probes find a dead peer on a quiet connection, after idle +
// interval * count seconds: 10 + 5 * 4 = 30 would just pass. The user timeout covers a connection
// where sent data stays unacknowledged. Each value must be above zero, because zero leaves the
// choice to the operating system, whose idle default is commonly two hours.
TEST(Server, EndsTheSessionOfAVanishedClientWithinThirtySeconds) {
  int idle = std::stoi(setting("tcp_keepalives_idle"));
  int interval = std::stoi(setting("tcp_keepalives_interval"));
  int count = std::stoi(setting("tcp_keepalives_count"));
  // The setting column carries no unit, so the number is in milliseconds, the base unit of
  // tcp_user_timeout, and is compared with 30000 where the keepalive sum is compared with 30.
  auto timeout =
      testdb::query("SELECT setting::int FROM pg_settings WHERE name = 'tcp_user_timeout'");
  EXPECT_GT(idle, 0);
  EXPECT_GT(interval, 0);
  EXPECT_GT(count, 0);
  EXPECT_LE(idle + interval * count, 30);
  int userTimeoutMs = std::stoi(*timeout.at(0).at(0));
  EXPECT_GT(userTimeoutMs, 0);
  EXPECT_LE(userTimeoutMs, 30000);
}

// At panic, an ordinary failed statement leaves its error message in the log but not its text.
// With log_statement at none, successful statements are not written either. Both are needed, since
// a CREATE ROLE or ALTER ROLE may hold a password whether it fails or succeeds.
TEST(Server, LogsErrorsWithoutTheStatementThatMayCarryAPassword) {
  EXPECT_EQ(setting("log_min_error_statement"), "panic");
  EXPECT_EQ(setting("log_statement"), "none");
}

TEST(Server, DatabaseIsWindows1252WithByteOrderCollation) {
  auto rows = testdb::query(
      "SELECT pg_encoding_to_char(encoding), datcollate, datctype FROM pg_database "
      "WHERE datname = current_database()");
  EXPECT_EQ(rows.at(0).at(0), "WIN1252");
  EXPECT_EQ(rows.at(0).at(1), "C");
  EXPECT_EQ(rows.at(0).at(2), "C");
}

TEST(Roles, WrongPasswordIsRefusedAndTheRightOneAccepted) {
  testdb::createDictionary("srv_passwords", false);
  auto user = testdb::createClientUser("srv_passwords");
  // The wrong password contains the right one, so the search for user.password below catches the
  // reason quoting either of them.
  std::string refused = testdb::connectError(user.user, user.password + "x");
  EXPECT_NE(refused.find("password authentication failed"), std::string::npos) << refused;
  EXPECT_EQ(refused.find(user.password), std::string::npos) << "the reason shows no password";
  EXPECT_NE(testdb::connectError(user.user, ""), "");
  EXPECT_NE(testdb::connectError("ais_no_such_user", user.password), "");
  // connectError gives an empty string when the login succeeds. This check shows that the refusals
  // above came from the credentials and not from a user who cannot log in at all.
  EXPECT_EQ(testdb::connectError(user.user, user.password), "");

  auto stored = testdb::query("SELECT rolpassword FROM pg_authid WHERE rolname = $1", {user.user});
  EXPECT_EQ(stored.at(0).at(0)->rfind("SCRAM-SHA-256$", 0), 0u) << "stored as a SCRAM verifier";
}

TEST(Roles, ClientsReadAddAndChangeRecordsButNeverDeleteOrAlter) {
  testdb::createDictionary("srv_roles", true);
  auto user = testdb::createClientUser("srv_roles");
  // One failing statement makes the whole batch throw, so this covers every right in it. A record
  // is deleted by setting _deleted, which needs only the right to update.
  EXPECT_NO_THROW(testdb::execAs(user, R"(
    SELECT key_expr FROM srv_roles.ais_tags;
    SELECT srv_roles.xb_str("NUMPOLI", 4, 0) FROM srv_roles."POLENE";
    INSERT INTO srv_roles."CATCUE" ("CUENTA", "SUBCUENTA", "SSUBCUENTA", "AUXILIAR")
      VALUES ('9000', '0000', '0000', '0000');
    UPDATE srv_roles."CATCUE" SET _deleted = true WHERE "CUENTA" = '9000';
    INSERT INTO srv_roles."ENEPOL" DEFAULT VALUES;
    INSERT INTO srv_roles."POLENE" DEFAULT VALUES;
    SELECT pg_advisory_lock(1, 2); SELECT pg_advisory_unlock(1, 2);
  )"));
  const char* refused[] = {
      R"(DELETE FROM srv_roles."CATCUE")",
      R"(TRUNCATE srv_roles."POLENE")",
      R"(DROP TABLE srv_roles."ENEPOL")",
      R"(ALTER TABLE srv_roles."CATCUE" ADD COLUMN x int)",
      R"(CREATE TABLE srv_roles.x (a int))",
      R"(INSERT INTO srv_roles.ais_tags VALUES ('CATCUE', 'X', 'CUENTA'))",
      R"(UPDATE srv_roles.ais_tags SET key_expr = 'CUENTA')",
      R"(INSERT INTO srv_roles."CATCUE" (_recno) OVERRIDING SYSTEM VALUE VALUES (1))",
  };
  // Each statement runs in a call of its own, so one refusal cannot hide another that went
  // through.
  for (const char* sql : refused) {
    EXPECT_THROW(testdb::execAs(user, sql), std::runtime_error) << sql;
  }
}

TEST(Roles, RecordNumbersAreAssignedByTheServerAloneAndNeverChange) {
  testdb::createDictionary("srv_recno", false);
  auto user = testdb::createClientUser("srv_recno");
  // The two inserts take numbers 1 and 2. The UPDATE has no WHERE, so it rewrites both records,
  // and the final check shows that they kept their numbers.
  EXPECT_NO_THROW(testdb::execAs(user, R"(
    INSERT INTO srv_recno."CATCUE" DEFAULT VALUES;
    INSERT INTO srv_recno."CATCUE" ("CUENTA") VALUES ('1000');
    UPDATE srv_recno."CATCUE" SET "CUENTA" = '2000', _deleted = false;
  )"));
  // Naming _recno is enough to be refused, even with DEFAULT as its value. OVERRIDING SYSTEM VALUE
  // is the clause that lets an explicit number into an identity column generated always, so it is
  // tried too.
  const char* refused[] = {
      R"(INSERT INTO srv_recno."CATCUE" (_recno) OVERRIDING SYSTEM VALUE VALUES (900000))",
      R"(INSERT INTO srv_recno."CATCUE" (_recno, "CUENTA") VALUES (DEFAULT, '3000'))",
      R"(UPDATE srv_recno."CATCUE" SET _recno = DEFAULT)",
  };
  for (const char* sql : refused) {
    EXPECT_THROW(testdb::execAs(user, sql), std::runtime_error) << sql;
  }
  EXPECT_THROW(testdb::exec(R"(UPDATE srv_recno."CATCUE" SET _recno = DEFAULT)"),
               std::runtime_error)
      << "not even the owner renumbers a record";
  // Ordered by the number itself, not its text. The result also shows that no refused insert left
  // a record behind.
  EXPECT_EQ(testdb::query(R"(SELECT string_agg(_recno::text, ',' ORDER BY _recno)
                             FROM srv_recno."CATCUE")")[0][0],
            "1,2");
}

TEST(Roles, EachDictionaryHasAGroupOfItsOwnAndItsUsersReadNoOtherDictionary) {
  const std::string mine = testdb::createDictionary("srv_rights_mine", true);
  const std::string other = testdb::createDictionary("srv_rights_other", true);
  EXPECT_EQ(testdb::query("SELECT count(*) FROM pg_roles WHERE rolname IN "
                          "('srv_rights_mine_client', 'srv_rights_other_client')")[0][0],
            "2");
  auto user = testdb::createClientUser("srv_rights_mine");
  EXPECT_NO_THROW(testdb::execAs(user, R"(SELECT * FROM srv_rights_mine."CATCUE")"));
  // The last statement reads no table: xb_dtos gives eight blanks for NULL, so an error there can
  // only come from missing rights on the other dictionary.
  const char* refused[] = {
      R"(SELECT * FROM srv_rights_other."CATCUE")",
      R"(SELECT * FROM srv_rights_other.ais_tags)",
      R"(INSERT INTO srv_rights_other."POLENE" DEFAULT VALUES)",
      R"(SELECT srv_rights_other.xb_dtos(NULL))",
  };
  for (const char* sql : refused) {
    EXPECT_THROW(testdb::execAs(user, sql), std::runtime_error) << sql;
  }
}

TEST(Encoding, AccentedTextRoundTripsByteForByte) {
  testdb::createDictionary("srv_encoding", false);
  // Á Ó Ñ ñ é ü ¿ and the euro sign (0x80), padded to the field's 30 bytes.
  const std::string text =
      std::string("\xC1\xD3\xD1\xF1\xE9\xFC\xBF\x80") + " ACUMULADA" + std::string(12, ' ');
  // 8 accented bytes + 10 for " ACUMULADA" + 12 blanks = 30. The field refuses a shorter value, so
  // a miscount would fail the insert for the wrong reason.
  ASSERT_EQ(text.size(), 30u);
  auto user = testdb::createClientUser("srv_encoding");
  testdb::execAs(user,
                 "INSERT INTO srv_encoding.\"CATCUE\" (\"DESCRIPCIO\") VALUES ('" + text + "')");
  auto rows = testdb::query(
      "SELECT \"DESCRIPCIO\", octet_length(\"DESCRIPCIO\")::text, "
      "encode(convert_to(\"DESCRIPCIO\", 'UTF8'), 'hex') FROM srv_encoding.\"CATCUE\"");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], text);
  EXPECT_EQ(rows[0][1], "30");
  // 32 hex digits are 16 bytes of UTF-8: seven characters of two bytes each, then e282, the first
  // two of the euro sign's three. Read as Latin-1, the byte 0x80 would give c280 instead.
  EXPECT_EQ(rows[0][2]->substr(0, 32), "c381c393c391c3b1c3a9c3bcc2bfe282")
      << "the server takes the bytes as Windows-1252";

  // The insert above sent the text inside the statement; this sends the same bytes as a bound
  // parameter, which must compare equal to the stored field.
  auto bound =
      testdb::query("SELECT $1::varchar(30) = \"DESCRIPCIO\" FROM srv_encoding.\"CATCUE\"", {text});
  EXPECT_EQ(bound.at(0).at(0), "t");
}

// The expected order is that of the byte values: 0x20, 0x42, 0x5A, 0x61, 0xC1. A linguistic
// collation would put a before B and the accented letter beside a.
TEST(Encoding, KeysCompareByteForByte) {
  auto rows = testdb::query(
      "SELECT string_agg(v, ',' ORDER BY v) FROM (VALUES ('a'), ('Z'), ('\xC1'), ('B'), (' ')) "
      "AS t(v)");
  EXPECT_EQ(rows.at(0).at(0), " ,B,Z,a,\xC1");
}

}  // namespace
