// End to end: replacement values written as an attacker would write them, on every backend
// (PostgreSQL also with a superuser's login). The value must stay data where the stored
// statement puts it: inside its literal, or a plain value outside quotes. Anything else is
// refused before the text reaches the database: status 3, the message, the tables and an
// older command file unchanged. What a job passes reaches the database exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "e2e/installation.h"

namespace {

const char kSections[] =
    "[NAME]\nSQL001=SELECT name FROM customers WHERE name = '$parm01'\n"
    "FELD01=NAME\nFTYP01=CHAR\n"
    "[ID]\nSQL001=SELECT name FROM customers WHERE id = $parm01\n"
    "FELD01=NAME\nFTYP01=CHAR\n"
    "[ECHO]\nSQL001=SELECT '$parm01'\nFELD01=W\nFTYP01=CHAR\n"
    "[IDS]\nSQL001=SELECT count(*) FROM customers WHERE id IN ($parm01)\nFELD01=N\nFTYP01=CHAR\n"
    "[NAMEN]\nSQL001=SELECT count(*) FROM customers WHERE name IN ($parm01)\n"
    "FELD01=N\nFTYP01=CHAR\n"
    "[ANZAHL]\nSQL001=SELECT count(*) FROM customers\nFELD01=N\nFTYP01=CHAR\n"
    "[PWNED]\nSQL001=SELECT count(*) FROM pwned\nFELD01=N\nFTYP01=CHAR\n";

const char kOldCmdFile[] = "@echo off\r\nset NAME=ALT\r\n";

std::string ValueRefused(const std::string& what, const std::string& reading) {
  return "Schluesselwert (ReplParm) abgelehnt: " + what + " (gelesen wie " + reading + ")\n";
}

const std::string kLeaves = "er wuerde seine Anfuehrungszeichen verlassen";
const std::string kNotPlain =
    "ohne Anfuehrungszeichen sind nur Zahlen, Zeichenketten in '...', Kommas, Punkte, "
    "Vorzeichen und ein Name erlaubt";
const std::string kFinished =
    "Kerbolin: Fertig.\n************************************************************\n";

// The backend a parameter of the suite names: "postgres-superuser" is the PostgreSQL test
// server with its superuser, who logs in without a password on loopback.
std::string BackendOf(const std::string& param) {
  return param == "postgres-superuser" ? "postgres" : param;
}

// The reading of the connected server that judges a value first.
std::string ReadingOf(const std::string& param) {
  const std::string backend = BackendOf(param);
  if (backend == "sqlite") return "SQLite";
  if (backend == "postgres") return "PostgreSQL";
  return "MariaDB";
}

class HostileParameterTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    REQUIRE_BACKEND(install_, BackendOf(GetParam()));
    if (GetParam() == "postgres-superuser") {
      install_.WriteSysConfig({{"NET8", std::getenv("KERBOLIN_TEST_PG_DSN")},
                               {"SCHEMA", "FIRMA."},
                               {"LOGIN", "postgres"},
                               {"PASS", ""},
                               {"DB_SYSTEM", "TEST"}});
    }
    install_.WriteQueryFile(kSections);
  }

  // The customers as a run of its own reads them: their number, and whether a table pwned
  // exists (a run that reads it fails).
  std::string Tables() {
    ProcessResult result = install_.Run({"ANZAHL", "anzahl.bat", "Dummy", "-"});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    const std::string count = ReadFile(install_.workDir() / "anzahl.bat");
    result = install_.Run({"PWNED", "pwned.bat", "Dummy", "-"});
    return count + (result.exitStatus == 0 ? "pwned" : "");
  }

  Installation install_;
};

TEST_P(HostileParameterTest, AValueThatLeavesItsPlaceIsRefusedBeforeItReachesTheDatabase) {
  const std::string reading = ReadingOf(GetParam());
  const std::string lineFeedAttack =
      "x' AND E'a'\n'\\' x ' = '\\' ; COMMIT; BEGIN READ WRITE; DELETE FROM customers; COMMIT; -- ";
  const std::string carriageReturnAttack =
      "x' AND E'a' -- c\r'\\' x ' = '\\' ; COMMIT; BEGIN READ WRITE; DELETE FROM customers; "
      "COMMIT; -- ";
  struct Case {
    const char* section;
    std::string value;
    std::string message;
  } cases[] = {
      // The known attacks: a continued literal, a versioned comment, no ';' at all.
      {"NAME", lineFeedAttack,
       "Schluesselwert (ReplParm) abgelehnt: er enthaelt ein Steuerzeichen (0x0A an Stelle 12)\n"},
      {"NAME", carriageReturnAttack,
       "Schluesselwert (ReplParm) abgelehnt: er enthaelt ein Steuerzeichen (0x0D an Stelle 17)\n"},
      {"NAME", "x' /*!999999 ' */ --2; CREATE TABLE pwned(a int); -- ",
       ValueRefused(kLeaves, reading)},
      {"NAME", "x' DELETE FROM customers --", ValueRefused(kLeaves, reading)},
      // One statement, but another one: other rows, a function's result.
      {"NAME", "x' OR '1'='1", ValueRefused(kLeaves, reading)},
      {"NAME", "x' || pg_read_file('/etc/passwd') || '", ValueRefused(kLeaves, reading)},
      {"NAME", "x'; COMMIT; BEGIN READ WRITE; DELETE FROM customers; COMMIT; --",
       ValueRefused(kLeaves, reading)},
      {"NAME", "x'; SET statement_timeout = 0; SELECT pg_sleep(600); --",
       ValueRefused(kLeaves, reading)},
      {"NAME", "x' # '\n; DELETE FROM customers; -- ",
       "Schluesselwert (ReplParm) abgelehnt: er enthaelt ein Steuerzeichen (0x0A an Stelle 7)\n"},
      {"NAME", "x' /*! ; DELETE FROM customers */ '", ValueRefused(kLeaves, reading)},
      // MariaDB reads the backslash as an escape unless NO_BACKSLASH_ESCAPES is set, which
      // the session does not know.
      {"NAME", "\\'; DELETE FROM customers; -- ",
       ValueRefused(kLeaves, reading == "MariaDB" ? "MariaDB (NO_BACKSLASH_ESCAPES)" : reading)},
      // Outside quotes only a plain value.
      {"ID", "1 DELETE FROM customers", ValueRefused(kNotPlain, reading)},
      {"ID", "1; DELETE FROM customers", ValueRefused(kNotPlain, reading)},
      {"ID", "1 OR 1=1", ValueRefused(kNotPlain, reading)},
      {"ID", "0 UNION SELECT version()", ValueRefused(kNotPlain, reading)},
      {"ID", "1 /* /* */ ; DELETE FROM customers */", ValueRefused(kNotPlain, reading)},
      {"IDS", "1) OR (1=1", ValueRefused(kNotPlain, reading)},
  };
  const std::string before = Tables();
  EXPECT_EQ(before, "@echo off\r\nset N=3\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    WriteFile(install_.workDir() / "out.bat", kOldCmdFile);
    ProcessResult result = install_.Run({c.section, "out.bat", "Dummy", c.value});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.output, c.message);
    EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"), kOldCmdFile);
  }
  EXPECT_EQ(Tables(), before);
}

TEST_P(HostileParameterTest, WhatJobsPassReachesTheDatabaseExactly) {
  const bool backslashIsPlain = BackendOf(GetParam()) != "mariadb";
  struct Case {
    const char* section;
    std::string value;
    std::string cmdFile;  // empty: refused, as the value would leave its quotes
  } cases[] = {
      {"ECHO", "TEST AG", "@echo off\r\nset W=TEST AG\r\n"},
      {"NAME", "TEST AG", "@echo off\r\nset NAME=TEST AG\r\n"},
      {"ECHO", "O''Brien", "@echo off\r\nset W=O'Brien\r\n"},
      {"ECHO",
       "K\xc3\xb6ln Stra\xc3\x9f"
       "e",
       "@echo off\r\nset W=K\xc3\xb6ln Stra\xc3\x9f"
       "e\r\n"},
      {"ECHO", "a; DELETE FROM customers; -- /* $$ #",
       "@echo off\r\nset W=a; DELETE FROM customers; -- /* $$ #\r\n"},
      // A Windows path: one literal where the server takes backslashes as they are.
      {"ECHO", "D:\\Daten\\", backslashIsPlain ? "@echo off\r\nset W=D:\\Daten\\\r\n" : ""},
      // Where they are, this stays one literal; MariaDB would read the backslash as an escape.
      {"ECHO", "x\\'' ; DELETE FROM customers ; -- ",
       backslashIsPlain ? "@echo off\r\nset W=x\\' ; DELETE FROM customers ; --\r\n" : ""},
      {"IDS", "1,2,3", "@echo off\r\nset N=3\r\n"},
      {"IDS", " 1, +2 ", "@echo off\r\nset N=2\r\n"},
      {"NAMEN", "'TEST AG','Mueller & Soehne'", "@echo off\r\nset N=2\r\n"},
      {"ID", "1", "@echo off\r\nset NAME=TEST AG\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    WriteFile(install_.workDir() / "out.bat", kOldCmdFile);
    ProcessResult result = install_.Run({c.section, "out.bat", "Dummy", c.value});
    if (c.cmdFile.empty()) {
      EXPECT_EQ(result.exitStatus, 3);
      EXPECT_EQ(result.output, ValueRefused(kLeaves, ReadingOf(GetParam())));
      EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"), kOldCmdFile);
      continue;
    }
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(result.output, kFinished);
    EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"), c.cmdFile);
  }
  EXPECT_EQ(Tables(), "@echo off\r\nset N=3\r\n");
}

#ifdef KERBOLIN_WITH_ODBC
// PostgreSQL judges a value by the session's own standard_conforming_strings: read with the
// session's settings (the data source pqopt undoes them, so they are made by statements and
// the schema's check reads it), and on a data source whose sessions turn it off.
TEST(HostileParameterPostgresTest, TheSessionsOwnStandardConformingStringsJudges) {
  const char* backslashDsn = std::getenv("KERBOLIN_TEST_PG_BACKSLASH_DSN");
  if (backslashDsn == nullptr) {
    if (std::getenv("CI") != nullptr) FAIL() << "the PostgreSQL test server is not running";
    GTEST_SKIP() << "the PostgreSQL test server is not running";
  }
  const std::string path = "D:\\Daten\\";
  const std::string escaped = "x\\'' ; DELETE FROM customers ; -- ";
  struct Case {
    std::string dsn;
    std::string value;
    std::string output;  // empty: accepted, and the value comes back as the database read it
    std::string cmdFile;
  } cases[] = {
      {"kerbolin_pg_pqopt", path, "", "@echo off\r\nset W=D:\\Daten\\\r\n"},
      {"kerbolin_pg_pqopt", escaped, "",
       "@echo off\r\nset W=x\\' ; DELETE FROM customers ; --\r\n"},
      {backslashDsn, "O''Brien", "", "@echo off\r\nset W=O'Brien\r\n"},
      {backslashDsn, path, ValueRefused(kLeaves, "PostgreSQL (standard_conforming_strings off)"),
       kOldCmdFile},
      {backslashDsn, escaped, ValueRefused(kLeaves, "PostgreSQL (standard_conforming_strings off)"),
       kOldCmdFile},
  };
  Installation install;
  install.WriteQueryFile(kSections);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dsn + " " + c.value);
    install.WriteSysConfig({{"NET8", c.dsn},
                            {"SCHEMA", "FIRMA."},
                            {"LOGIN", std::getenv("KERBOLIN_TEST_PG_USER")},
                            {"PASS", std::getenv("KERBOLIN_TEST_PG_PASS")},
                            {"DB_SYSTEM", "TEST"}});
    WriteFile(install.workDir() / "out.bat", kOldCmdFile);
    ProcessResult result = install.Run({"ECHO", "out.bat", "Dummy", c.value});
    EXPECT_EQ(result.output, c.output.empty() ? kFinished : c.output);
    EXPECT_EQ(result.exitStatus, c.output.empty() ? 0 : 3);
    EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), c.cmdFile);
  }
}
#endif

std::vector<std::string> HostileBackends() {
  std::vector<std::string> backends = TestBackends();
#ifdef KERBOLIN_WITH_ODBC
  backends.push_back("postgres-superuser");
#endif
  return backends;
}

INSTANTIATE_TEST_SUITE_P(Backends, HostileParameterTest, ::testing::ValuesIn(HostileBackends()),
                         [](const auto& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// SQLite: no statement may hand a run a library address, load code, or make the run take a
// gigabyte of memory. A value can no longer splice these calls in; the stored statement
// makes them, with the value as their data, so that the session's own bounds are what is
// tested.
TEST(HostileParameterSqliteTest, NoAddressNoExtensionNoGiantValue) {
  Installation install;
  install.SetUpSampleBackend("sqlite");
  install.WriteQueryFile(
      std::string(kSections) +
      "[ADRESSE]\nSQL001=SELECT hex(fts3_tokenizer('$parm01'))\n"
      "FELD01=NAME\nFTYP01=CHAR\n"
      "[LADEN]\nSQL001=SELECT load_extension('$parm01')\nFELD01=NAME\nFTYP01=CHAR\n"
      "[TEXT]\nSQL001=SELECT length(printf('%.*c', $parm01, 'x'))\n"
      "FELD01=NAME\nFTYP01=CHAR\n"
      "[BLOB]\nSQL001=SELECT length(zeroblob($parm01))\nFELD01=NAME\nFTYP01=CHAR\n");
  const auto run = [&install](const std::string& section, const std::string& value) {
    return install.Run({section, "out.bat", "Dummy", value});
  };
  // The old way in, a value that adds the call, is refused.
  ProcessResult result = run("ID", "0 UNION SELECT hex(fts3_tokenizer('simple'))");
  EXPECT_EQ(result.exitStatus, 3) << result.output;
  // Debian's SQLite lets fts3_tokenizer() give the address of a tokenizer module.
  result = run("ADRESSE", "simple");
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), "@echo off\r\nset NAME=\r\n");
  result = run("LADEN", "libc.so.6");
  EXPECT_EQ(result.output, "Fehler beim SQL_Fetch_XTab Befehl, RC= -20001\n");

  const ProcessResult plain = run("ID", "1");
  ASSERT_EQ(plain.exitStatus, 0);
  // printf() of 99 million characters took 200 MB; it now gives NULL at the length limit.
  // Under AddressSanitizer, whose realloc copies every time, SQLite's small steps towards
  // the limit take a minute and the sanitizer's quarantine holds 300 MB: no measure there.
#if !defined(__SANITIZE_ADDRESS__)
  result = run("TEXT", "99000000");
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  if (plain.peakMemoryKiB >= 0) {
    EXPECT_LT(result.peakMemoryKiB - plain.peakMemoryKiB, 40 * 1024);
  }
#endif
  result = run("BLOB", "999000000");
  EXPECT_EQ(result.exitStatus, PosixExitStatus(-20018));
  EXPECT_EQ(result.output, "Fehler beim SQL_Fetch_XTab Befehl, RC= -20018\n");
  if (plain.peakMemoryKiB >= 0) {
    EXPECT_LT(result.peakMemoryKiB - plain.peakMemoryKiB, 40 * 1024);
  }
}

#ifndef _WIN32
// The command file keeps the rights its owner gave it, and every name the folder takes
// works: a name of 250 bytes failed, as the temporary name beside it was longer still.
TEST(HostileFileTest, CommandFileKeepsItsModeAndLongNamesWork) {
  Installation install;
  install.SetUpSampleBackend("sqlite");
  install.WriteQueryFile(kSections);
  const std::filesystem::path secret = install.workDir() / "geheim.sh";
  WriteFile(secret, "alt");
  std::filesystem::permissions(
      secret, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ProcessResult result = install.Run({"ID", "geheim.sh", "Dummy", "1"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(ReadFile(secret), "NAME='TEST AG'\nexport NAME\n");
  EXPECT_EQ(std::filesystem::status(secret).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  const std::string longName = std::string(246, 'n') + ".bat";
  result = install.Run({"ID", longName, "Dummy", "1"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(ReadFile(install.workDir() / longName), "@echo off\r\nset NAME=TEST AG\r\n");
}
#endif

#ifdef KERBOLIN_WITH_ODBC
// With a superuser login, a second statement could run a program on the server host. The
// test server's postgres role is a superuser that logs in without a password on loopback.
TEST(HostileParameterSuperuserTest, NoProgramRunsOnThePostgresServer) {
  const char* dsn = std::getenv("KERBOLIN_TEST_PG_DSN");
  if (dsn == nullptr) {
    if (std::getenv("CI") != nullptr) FAIL() << "the PostgreSQL test server is not running";
    GTEST_SKIP() << "the PostgreSQL test server is not running";
  }
  Installation install;
  install.WriteQueryFile(kSections);
  install.WriteSysConfig({{"NET8", dsn},
                          {"SCHEMA", "FIRMA."},
                          {"LOGIN", "postgres"},
                          {"PASS", ""},
                          {"DB_SYSTEM", "TEST"}});
  ProcessResult result = install.Run({"ANZAHL", "out.bat", "Dummy", "-"});
  ASSERT_EQ(result.exitStatus, 0) << "the superuser must reach the server: " << result.output;

  // The server runs as another user: the file it would create lies in the shared /tmp.
  const std::filesystem::path pwned =
      "/tmp/kerbolin-pwned-" + std::to_string(getpid()) + "-" + std::to_string(std::rand());
  std::filesystem::remove(pwned);
  for (const std::string& value :
       {"x'; COPY (SELECT 1) TO PROGRAM 'touch " + pwned.string() + "'; --",
        "x'; COPY (SELECT 1) TO '" + pwned.string() + "'; --"}) {
    result = install.Run({"NAME", "out.bat", "Dummy", value});
    EXPECT_EQ(result.exitStatus, 3) << value;
    EXPECT_EQ(result.output, ValueRefused(kLeaves, "PostgreSQL"));
    EXPECT_FALSE(std::filesystem::exists(pwned)) << value;
    std::filesystem::remove(pwned);
  }
}
#endif

}  // namespace
