// End to end through ODBC against the PostgreSQL test server: the ways of naming a data
// source, and the connect failures a night job meets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/installation.h"

#ifdef KERBOLIN_WITH_ODBC

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

const char kQuery[] =
    "[K]\nSQL001=SELECT name, city FROM customers WHERE id = $parm01\n"
    "FELD01=NAME\nFTYP01=CHAR\nFELD02=ORT\nFTYP02=CHAR\n";
const char kExpected[] = "@echo off\r\nset NAME=TEST AG\r\nset ORT=Berlin\r\n";

class OdbcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("KERBOLIN_TEST_PG_DSN").empty()) {
      if (std::getenv("CI") != nullptr) FAIL() << "the PostgreSQL test server is not running";
      GTEST_SKIP() << "the PostgreSQL test server is not running";
    }
    install_.WriteQueryFile(kQuery);
  }

  // A connection string that reaches the test server on `port`.
  static std::string ConnectionString(const std::string& port) {
    return "Driver=" + Env("KERBOLIN_TEST_PG_DRIVER") + ";Servername=127.0.0.1;Port=" + port +
           ";Database=firmendb";
  }

  void Configure(const std::string& net8, const std::string& pass,
                 const std::string& schema = "FIRMA.") {
    install_.WriteSysConfig({{"NET8", net8},
                             {"SCHEMA", schema},
                             {"LOGIN", Env("KERBOLIN_TEST_PG_USER")},
                             {"PASS", pass},
                             {"DB_SYSTEM", "TEST"}});
  }

  ProcessResult Run() { return install_.Run({"K", "out.bat", "Dummy", "1", "/D"}); }

  Installation install_;
};

TEST_F(OdbcTest, EveryWayOfNamingTheDataSourceReachesIt) {
  const std::string pass = Env("KERBOLIN_TEST_PG_PASS");
  for (const std::string& net8 :
       {Env("KERBOLIN_TEST_PG_DSN"), "odbc:" + Env("KERBOLIN_TEST_PG_DSN"),
        "odbc:" + ConnectionString(Env("KERBOLIN_TEST_PG_PORT"))}) {
    Configure(net8, pass);
    std::filesystem::remove(install_.workDir() / "out.bat");
    ProcessResult result = Run();
    EXPECT_EQ(result.exitStatus, 0) << net8 << "\n" << result.output;
    EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"), kExpected) << net8;
  }
}

TEST_F(OdbcTest, ConnectFailuresEndWithMinusOneAndLeaveTheCommandFile) {
  const std::string pass = Env("KERBOLIN_TEST_PG_PASS");
  const std::string dsn = Env("KERBOLIN_TEST_PG_DSN");
  struct Case {
    std::string why;
    std::string net8;
    std::string pass;
    std::string schema;
    int status;
    std::string databaseText;
  } cases[] = {
      // The PostgreSQL driver gives its own error number 101 for every failed connect.
      {"wrong password", dsn, "falsch", "FIRMA.", -101, "[08001]"},
      {"no server on the port", "odbc:" + ConnectionString("1"), pass, "FIRMA.", -101, "[08001]"},
      {"unknown data source", "keine_quelle", pass, "FIRMA.", -12154, "[IM002]"},
      {"unknown schema", dsn, pass, "NIRGENDS.", -1435, "unbekanntes Schema 'NIRGENDS'"},
  };
  for (const Case& c : cases) {
    Configure(c.net8, c.pass, c.schema);
    WriteFile(install_.workDir() / "out.bat", "old");
    ProcessResult result = Run();
    EXPECT_EQ(result.exitStatus, 255) << c.why;
    EXPECT_EQ(result.output.substr(0, result.output.find("benutzer")),
              "dbConnect fehlgeschlagen \ndbConnect_Status: " + std::to_string(c.status) + "\n")
        << c.why;
    EXPECT_NE(result.output.find("Datenbankmeldung: " + c.databaseText), std::string::npos)
        << c.why << "\n"
        << result.output;
    EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"), "old") << c.why;
  }
}

// The log-in carries PostgreSQL's session settings where the driver is known; a data source
// whose own settings undo them gets them by statements. Either way the query runs read-only,
// in the schema, under the server's own statement timeout of 300 seconds and in UTF-8, also
// under the C locale of a cron job, and a job's own PGOPTIONS stay where they do not clash.
TEST_F(OdbcTest, TheQueryRunsInTheSessionItAskedForWhateverTheDataSourceSays) {
  install_.WriteQueryFile(
      "[SITZUNG]\nSQL001=SELECT current_schema(), current_setting('transaction_read_only'),\n"
      "SQL002=current_setting('statement_timeout'), pg_client_encoding(),\n"
      "SQL003=current_setting('work_mem')\n"
      "FELD01=SCHEMA\nFTYP01=CHAR\nFELD02=NUR_LESEN\nFTYP02=CHAR\nFELD03=ZEITLIMIT\nFTYP03=CHAR\n"
      "FELD04=KODIERUNG\nFTYP04=CHAR\nFELD05=SPEICHER\nFTYP05=CHAR\n");
  struct Case {
    std::string dsn;
    std::string jobOptions;  // PGOPTIONS of the job's environment
    std::string workMem;
  } cases[] = {
      {Env("KERBOLIN_TEST_PG_DSN"), "", "4MB"},
      {Env("KERBOLIN_TEST_PG_DSN"), "-c work_mem=7MB -c default_transaction_read_only=off", "7MB"},
      // ConnSettings sets read-write after the log-in.
      {"kerbolin_pg_connsettings", "-c work_mem=7MB", "7MB"},
      // libpq takes the data source's options over the environment's.
      {"kerbolin_pg_pqopt", "-c work_mem=7MB", "4MB"},
  };
  ASSERT_EQ(Env("KERBOLIN_TEST_PG_UNDOING_DSNS"), "kerbolin_pg_connsettings kerbolin_pg_pqopt");
  const std::string savedOptions = Env("PGOPTIONS");
  const std::string savedLocale = Env("LC_ALL");
  setenv("LC_ALL", "C", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dsn + " " + c.jobOptions);
    setenv("PGOPTIONS", c.jobOptions.c_str(), 1);
    Configure(c.dsn, Env("KERBOLIN_TEST_PG_PASS"));
    ProcessResult result = install_.Run({"SITZUNG", "out.bat", "Dummy", "-"});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"),
              "@echo off\r\nset SCHEMA=firma\r\nset NUR_LESEN=on\r\nset ZEITLIMIT=5min\r\n"
              "set KODIERUNG=UTF8\r\nset SPEICHER=" +
                  c.workMem + "\r\n");
  }
  savedLocale.empty() ? unsetenv("LC_ALL") : setenv("LC_ALL", savedLocale.c_str(), 1);
  savedOptions.empty() ? unsetenv("PGOPTIONS") : setenv("PGOPTIONS", savedOptions.c_str(), 1);
}

// MariaDB's log-in selects the database: the session is in the schema, read-only and
// without autocommit, and a schema that does not exist fails the connect with the server's
// number, the one the USE statement got (1044: the login may reach no such database).
TEST(OdbcMariadbTest, TheLogInSelectsTheSchemaOfAReadOnlySession) {
  Installation install;
  if (!install.SetUpSampleBackend("mariadb")) {
    if (std::getenv("CI") != nullptr) FAIL() << "the MariaDB test server is not running";
    GTEST_SKIP() << "the MariaDB test server is not running";
  }
  install.WriteQueryFile(
      "[SITZUNG]\nSQL001=SELECT DATABASE(), @@tx_read_only, @@autocommit\n"
      "FELD01=SCHEMA\nFTYP01=CHAR\nFELD02=NUR_LESEN\nFTYP02=CHAR\nFELD03=AUTOCOMMIT\nFTYP03="
      "CHAR\n");
  ProcessResult result = install.Run({"SITZUNG", "out.bat", "Dummy", "-"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"),
            "@echo off\r\nset SCHEMA=FIRMA\r\nset NUR_LESEN=1\r\nset AUTOCOMMIT=0\r\n");

  install.WriteSysConfig({{"NET8", Env("KERBOLIN_TEST_MARIADB_DSN")},
                          {"SCHEMA", "NIRGENDS."},
                          {"LOGIN", Env("KERBOLIN_TEST_MARIADB_USER")},
                          {"PASS", Env("KERBOLIN_TEST_MARIADB_PASS")},
                          {"DB_SYSTEM", "TEST"}});
  WriteFile(install.workDir() / "out.bat", "old");
  result = install.Run({"SITZUNG", "out.bat", "Dummy", "-"});
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, "dbConnect fehlgeschlagen \ndbConnect_Status: -1044\n");
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), "old");
}

// The query's transaction is read-only however the query writes: a function that writes
// into a table no rollback restores fails with the server's refusal, and the table stays
// empty. The second query proves that the table is there and can be read.
TEST(OdbcMariadbTest, AQueryThatWritesIsRefusedAndLeavesNothing) {
  Installation install;
  if (!install.SetUpSampleBackend("mariadb")) {
    if (std::getenv("CI") != nullptr) FAIL() << "the MariaDB test server is not running";
    GTEST_SKIP() << "the MariaDB test server is not running";
  }
  install.WriteQueryFile(
      "[SCHREIBEN]\nSQL001=SELECT schreibe()\nFELD01=X\nFTYP01=CHAR\n"
      "[ZAEHLEN]\nSQL001=SELECT COUNT(*) FROM protokoll\nFELD01=ANZAHL\nFTYP01=CHAR\n");
  WriteFile(install.workDir() / "out.bat", "old");
  ProcessResult result = install.Run({"SCHREIBEN", "out.bat", "Dummy", "-"});
  // 1792: "Cannot execute statement in a READ ONLY transaction".
  EXPECT_EQ(result.exitStatus, PosixExitStatus(-1792)) << result.output;
  EXPECT_EQ(result.output, "Fehler beim CursorOpen. RC =  -1792\n");
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), "old");

  result = install.Run({"ZAEHLEN", "out.bat", "Dummy", "-"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), "@echo off\r\nset ANZAHL=0\r\n");
}

TEST(OdbcSqliteTest, SqliteDriverGetsTheEmbeddedSchemaRules) {
  Installation install;
  install.CreateDatabase(SampleDatabaseSql());
  install.WriteQueryFile(kQuery);
  const std::string net8 =
      "odbc:Driver=" + Env("KERBOLIN_TEST_SQLITE_ODBC_DRIVER") + ";Database=firma.db";
  if (Env("KERBOLIN_TEST_SQLITE_ODBC_DRIVER").empty()) GTEST_SKIP() << "no SQLite ODBC driver";
  for (const char* schema : {"MAIN;", "firma;", "ANDERS;"}) {
    install.WriteSysConfig(
        {{"NET8", net8}, {"SCHEMA", schema}, {"LOGIN", ""}, {"PASS", ""}, {"DB_SYSTEM", "TEST"}});
    ProcessResult result = install.Run({"K", "out.bat", "Dummy", "1"});
    if (std::string(schema) == "ANDERS;") {
      EXPECT_EQ(result.exitStatus, 255);
      EXPECT_EQ(result.output, "dbConnect fehlgeschlagen \ndbConnect_Status: -1435\n");
    } else {
      EXPECT_EQ(result.exitStatus, 0) << schema << result.output;
      EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), kExpected);
    }
  }
}

// Run by scripts/test.sh after it has stopped the test server.
TEST(OdbcStoppedServerTest, StoppedServerIsAFailedConnect) {
  if (Env("KERBOLIN_TEST_PG_STOPPED").empty()) GTEST_SKIP() << "the server is still running";
  Installation install;
  install.WriteQueryFile(kQuery);
  install.WriteSysConfig({{"NET8", Env("KERBOLIN_TEST_PG_DSN")},
                          {"SCHEMA", "FIRMA."},
                          {"LOGIN", Env("KERBOLIN_TEST_PG_USER")},
                          {"PASS", Env("KERBOLIN_TEST_PG_PASS")},
                          {"DB_SYSTEM", "TEST"}});
  WriteFile(install.workDir() / "out.bat", "old");
  ProcessResult result = install.Run({"K", "out.bat", "Dummy", "1"});
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, "dbConnect fehlgeschlagen \ndbConnect_Status: -101\n");
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), "old");
}

}  // namespace

#endif  // KERBOLIN_WITH_ODBC
