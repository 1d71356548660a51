// End to end: replacement values written as an attacker would write them, on every backend.
// A value that ends the statement and starts one of its own must be refused before the
// text reaches the database: status 3, the message, the table and an older command file
// unchanged.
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
    "[ANZAHL]\nSQL001=SELECT count(*) FROM customers\nFELD01=N\nFTYP01=CHAR\n";

const char kOldCmdFile[] = "@echo off\r\nset NAME=ALT\r\n";

std::string Refused(const std::string& what, const std::string& reading) {
  return "SQL-Anweisung abgelehnt: " + what + " (gelesen wie " + reading + ")\n";
}

const std::string kSecond = "nach dem ';' folgt eine weitere Anweisung";

class HostileParameterTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    REQUIRE_BACKEND(install_, GetParam());
    install_.WriteQueryFile(kSections);
  }

  // The number of customers, read by a run of its own.
  std::string CustomerCount() {
    ProcessResult result = install_.Run({"ANZAHL", "anzahl.bat", "Dummy", "-"});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    return ReadFile(install_.workDir() / "anzahl.bat");
  }

  Installation install_;
};

TEST_P(HostileParameterTest, ASecondStatementIsRefusedBeforeItReachesTheDatabase) {
  struct Case {
    const char* section;
    std::string value;
    std::string message;
  } cases[] = {
      {"NAME", "x'; COMMIT; BEGIN READ WRITE; DELETE FROM customers; COMMIT; --",
       Refused(kSecond, "PostgreSQL")},
      {"NAME", "x'; SET statement_timeout = 0; SELECT pg_sleep(600); --",
       Refused(kSecond, "PostgreSQL")},
      {"ID", "1; DELETE FROM customers", Refused(kSecond, "PostgreSQL")},
      // Where a backslash escapes the quote, the literal goes on past the ';'.
      {"NAME", "\\'; DELETE FROM customers; -- ", Refused(kSecond, "PostgreSQL")},
      {"NAME", "x\\'' ; DELETE FROM customers ; -- ",
       Refused(kSecond, "PostgreSQL (standard_conforming_strings off)")},
      // MariaDB reads '#' as a comment and runs what stands in /*! ... */.
      {"NAME", "x' # '\n; DELETE FROM customers; -- ", Refused(kSecond, "MariaDB")},
      {"NAME", "x' /*! ; DELETE FROM customers */ '",
       Refused("ein Anfuehrungszeichen, ';' oder Kommentar in einem ausfuehrbaren Kommentar '/*!'",
               "MariaDB")},
      {"ID", "1 /* /* */ ; DELETE FROM customers */",
       Refused("'/*' in einem Kommentar", "PostgreSQL")},
      {"ID", "1 -- x\r; DELETE FROM customers",
       Refused("ein Wagenruecklauf ohne Zeilenvorschub in einem Kommentar", "PostgreSQL")},
  };
  const std::string count = CustomerCount();
  EXPECT_EQ(count, "@echo off\r\nset N=3\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    WriteFile(install_.workDir() / "out.bat", kOldCmdFile);
    ProcessResult result = install_.Run({c.section, "out.bat", "Dummy", c.value});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.output, c.message);
    EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"), kOldCmdFile);
  }
  EXPECT_EQ(CustomerCount(), count);
}

TEST_P(HostileParameterTest, SemicolonsInsideTheLiteralAreHarmless) {
  ProcessResult result =
      install_.Run({"NAME", "out.bat", "Dummy", "a; DELETE FROM customers; -- /* $$ #"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"), "@echo off\r\nset NAME=\r\n");
  result = install_.Run({"NAME", "out.bat", "Dummy", "TEST AG"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"), "@echo off\r\nset NAME=TEST AG\r\n");
  EXPECT_EQ(CustomerCount(), "@echo off\r\nset N=3\r\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, HostileParameterTest, ::testing::ValuesIn(TestBackends()),
                         [](const auto& param) { return param.param; });

// SQLite: no value may hand a run a library address, load code, or make the run take a
// gigabyte of memory.
TEST(HostileParameterSqliteTest, NoAddressNoExtensionNoGiantValue) {
  Installation install;
  install.SetUpSampleBackend("sqlite");
  install.WriteQueryFile(kSections);
  const auto run = [&install](const std::string& value) {
    return install.Run({"ID", "out.bat", "Dummy", value});
  };
  // Debian's SQLite lets fts3_tokenizer() give the address of a tokenizer module.
  ProcessResult result = run("0 UNION SELECT hex(fts3_tokenizer('simple'))");
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), "@echo off\r\nset NAME=\r\n");
  result = run("0 UNION SELECT load_extension('libc.so.6')");
  EXPECT_EQ(result.output, "Fehler beim SQL_Fetch_XTab Befehl, RC= -20001\n");

  const ProcessResult plain = run("1");
  ASSERT_EQ(plain.exitStatus, 0);
  // printf() of 99 million characters took 200 MB; it now gives NULL at the length limit.
  // Under AddressSanitizer, whose realloc copies every time, SQLite's small steps towards
  // the limit take a minute and the sanitizer's quarantine holds 300 MB: no measure there.
#if !defined(__SANITIZE_ADDRESS__)
  result = run("length(printf('%.*c', 99000000, 'x'))");
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  if (plain.peakMemoryKiB >= 0) {
    EXPECT_LT(result.peakMemoryKiB - plain.peakMemoryKiB, 40 * 1024);
  }
#endif
  result = run("length(zeroblob(999000000))");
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
    EXPECT_EQ(result.output, Refused(kSecond, "PostgreSQL"));
    EXPECT_FALSE(std::filesystem::exists(pwned)) << value;
    std::filesystem::remove(pwned);
  }
}
#endif

}  // namespace
