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
