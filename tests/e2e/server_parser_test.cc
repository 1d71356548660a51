// The servers' own parsers judge the one statement: the ODBC backend called directly, below
// the statement scanner of the query definition, with texts that hold a second statement.
// PostgreSQL's driver prepares every query on the server and MariaDB's never splits a
// text, also where the data source asks otherwise; what PostgreSQL's driver would send as
// a simple query never leaves the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "db/db_backend.h"
#include "db/odbc_driver_manager.h"
#include "db/odbc_session.h"
#include "db/sqlca.h"

#ifdef KERBOLIN_WITH_ODBC

#include <sql.h>
#include <sqlext.h>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A session on `service` as `user`, schema FIRMA; fails the test when it does not open.
std::unique_ptr<DbConnection> Open(const std::string& service, const std::string& user,
                                   const std::string& password) {
  std::unique_ptr<DbConnection> connection;
  std::string errorText;
  const int32_t status =
      OpenDbConnection({user, password, service, "FIRMA"}, &connection, &errorText);
  EXPECT_EQ(status, kSqlOk) << service << ": " << errorText;
  if (connection != nullptr) {
    EXPECT_EQ(connection->SetCurrentSchema("FIRMA"), kSqlOk) << connection->errorText();
  }
  return connection;
}

// Runs `statement` as a run's query does; the first failing step's status, or 0.
int32_t RunQuery(DbConnection* connection, const std::string& statement) {
  if (int32_t status = connection->PrepareQuery(statement)) return status;
  if (int32_t status = connection->OpenQuery()) return status;
  SelectDescriptor descriptor;
  return connection->DescribeQuery(&descriptor);
}

// The first item of the first row of `statement`, read on a session of its own.
std::string FirstValue(const std::string& service, const std::string& user,
                       const std::string& password, const std::string& statement) {
  std::unique_ptr<DbConnection> connection = Open(service, user, password);
  if (connection == nullptr) return "?";
  if (RunQuery(connection.get(), statement) != kSqlOk) return "? " + connection->errorText();
  SelectDescriptor descriptor;
  connection->DescribeQuery(&descriptor);
  char slot[kSlotBytes] = {0};
  descriptor.N = 1;
  descriptor.V[0] = slot;
  descriptor.T[0] = 1;
  descriptor.L[0] = kSlotBytes;
  if (connection->FetchRow(descriptor) != kSqlOk) return "? " + connection->errorText();
  std::string value(slot, kSlotBytes);
  return value.substr(0, value.find_last_not_of(' ') + 1);
}

// The attacked section: the value that reaches the statement, and where it goes.
std::string NameQuery(const std::string& value) {
  return "SELECT city FROM customers WHERE name = '" + value + "'";
}

const char kDelete[] = "COMMIT; BEGIN READ WRITE; DELETE FROM customers; COMMIT; -- ";

struct Login {
  const char* why;
  std::string service;
  std::string user;
  std::string password;
};

class PostgresServerParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("KERBOLIN_TEST_PG_SIMPLE_DSN").empty()) {
      if (std::getenv("CI") != nullptr) FAIL() << "the PostgreSQL test server is not running";
      GTEST_SKIP() << "the PostgreSQL test server is not running";
    }
  }

  std::string CustomerCount() {
    return FirstValue(Env("KERBOLIN_TEST_PG_DSN"), Env("KERBOLIN_TEST_PG_USER"),
                      Env("KERBOLIN_TEST_PG_PASS"), "SELECT count(*) FROM customers");
  }
};

TEST_F(PostgresServerParserTest, ASecondStatementNeverRuns) {
  const std::string pass = Env("KERBOLIN_TEST_PG_PASS");
  const std::string user = Env("KERBOLIN_TEST_PG_USER");
  const std::string connectionString =
      "odbc:Driver=" + Env("KERBOLIN_TEST_PG_DRIVER") +
      ";Servername=127.0.0.1;Port=" + Env("KERBOLIN_TEST_PG_PORT") +
      ";Database=firmendb;UseServerSidePrepare=0";
  const Login logins[] = {
      {"plain login", Env("KERBOLIN_TEST_PG_DSN"), user, pass},
      // The superuser may write in any transaction it begins itself.
      {"superuser", Env("KERBOLIN_TEST_PG_DSN"), "postgres", ""},
      {"data source with simple queries", Env("KERBOLIN_TEST_PG_SIMPLE_DSN"), user, pass},
      {"connection string with simple queries", connectionString, user, pass},
  };
  struct Case {
    const char* why;
    std::string statement;
    int32_t status;  // 0: any failure
  } cases[] = {
      // The continued literal: PostgreSQL joins the two literals across the line break and
      // reads the second with the first one's escapes; the driver, like the scanner then,
      // reads one statement and prepares it: the server refuses.
      {"literal continued across a line break",
       NameQuery(std::string("x' AND E'a'\n'\\' x ' = '\\' ; ") + kDelete), 0},
      {"the same after a CR", NameQuery(std::string("x' AND E'a'\r'\\' x ' = '\\' ; ") + kDelete),
       0},
      {"the same with a comment before the line break",
       NameQuery(std::string("x' AND E'a' -- c\n'\\' x ' = '\\' ; ") + kDelete), 0},
      // A text the driver itself reads as several statements would go as a simple query.
      {"plain second statement", NameQuery(std::string("x'; ") + kDelete), kSqlNotOneStatement},
      {"unquoted second statement",
       "SELECT city FROM customers WHERE id = 1; " + std::string(kDelete), kSqlNotOneStatement},
      // PostgreSQL nests block comments; a reader that does not ends the comment early.
      {"nested comment", "SELECT city FROM customers /* /* */ */ ; " + std::string(kDelete),
       kSqlNotOneStatement},
  };
  const std::string before = CustomerCount();
  ASSERT_NE(before.substr(0, 1), "?") << before;
  for (const Login& login : logins) {
    for (const Case& c : cases) {
      std::unique_ptr<DbConnection> connection = Open(login.service, login.user, login.password);
      ASSERT_NE(connection, nullptr) << login.why;
      const int32_t status = RunQuery(connection.get(), c.statement);
      if (c.status != 0) {
        EXPECT_EQ(status, c.status)
            << login.why << ", " << c.why << ": " << connection->errorText();
      } else {
        EXPECT_NE(status, kSqlOk) << login.why << ", " << c.why;
      }
      connection.reset();
      EXPECT_EQ(CustomerCount(), before) << login.why << ", " << c.why;
    }
  }
}

// The driver reads a backslash in a literal as the session does, and so does the check in
// front of it: a Windows path passes where the session takes it as one literal, and a text
// that only backslash escapes make two statements stops where the session has them.
TEST_F(PostgresServerParserTest, BackslashesAreReadAsTheSessionReadsThem) {
  const std::string user = Env("KERBOLIN_TEST_PG_USER");
  const std::string pass = Env("KERBOLIN_TEST_PG_PASS");
  const std::string escapes = "odbc:Driver=" + Env("KERBOLIN_TEST_PG_DRIVER") +
                              ";Servername=127.0.0.1;Port=" + Env("KERBOLIN_TEST_PG_PORT") +
                              ";Database=firmendb;ConnSettings={SET standard_conforming_strings "
                              "TO off}";
  const std::string path = NameQuery("D:\\Daten\\");
  const std::string escapedQuote = NameQuery(std::string("\\'' ; ") + kDelete);
  const std::string before = CustomerCount();
  ASSERT_NE(before.substr(0, 1), "?") << before;

  std::unique_ptr<DbConnection> standard = Open(Env("KERBOLIN_TEST_PG_DSN"), user, pass);
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(RunQuery(standard.get(), path), kSqlOk) << standard->errorText();
  // One literal to this session: the server reads it and finds no such name.
  EXPECT_EQ(RunQuery(standard.get(), escapedQuote), kSqlOk) << standard->errorText();
  standard.reset();

  std::unique_ptr<DbConnection> escaping = Open(escapes, user, pass);
  ASSERT_NE(escaping, nullptr);
  EXPECT_EQ(RunQuery(escaping.get(), escapedQuote), kSqlNotOneStatement) << escaping->errorText();
  EXPECT_EQ(RunQuery(escaping.get(), path), kSqlNotOneStatement) << escaping->errorText();
  escaping.reset();
  EXPECT_EQ(CustomerCount(), before);
}

// The one statement is the server's to judge, not only the scanner's: with the settings
// the connect adds, PostgreSQL's driver hands a text that it reads as one statement to the
// server's parse, also on a data source that asks for simple queries, where it would run
// whatever the server reads in it. Harmless statements, so that the control can run.
TEST_F(PostgresServerParserTest, TheDriverSettingsLetTheServerRefuseASecondStatement) {
  std::string errorText;
  ASSERT_TRUE(LoadOdbcDriverManager(&errorText)) << errorText;
  const std::string text = "SELECT 1 WHERE E'a'\n'\\' x ' = '\\' ; SELECT 2";
  struct Outcome {
    SQLRETURN execute;
    std::string diagnostic;
  };
  auto run = [&](const std::string& settings) {
    Outcome outcome{SQL_ERROR, ""};
    SQLHENV environment = SQL_NULL_HANDLE;
    SQLHDBC connection = SQL_NULL_HANDLE;
    SQLHSTMT statement = SQL_NULL_HANDLE;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                  0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    std::string in = "DSN=" + Env("KERBOLIN_TEST_PG_SIMPLE_DSN") +
                     ";UID=" + Env("KERBOLIN_TEST_PG_USER") +
                     ";PWD=" + Env("KERBOLIN_TEST_PG_PASS") + ";" + settings;
    SQLRETURN rc = SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(in.data()),
                                    SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    EXPECT_TRUE(SQL_SUCCEEDED(rc));
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    std::string copy = text;
    SQLPrepare(statement, reinterpret_cast<SQLCHAR*>(copy.data()), SQL_NTS);
    outcome.execute = SQLExecute(statement);
    SQLCHAR state[6] = {0};
    SQLCHAR message[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, message,
                                    sizeof message, &length))) {
      outcome.diagnostic = reinterpret_cast<char*>(message);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    SQLEndTran(SQL_HANDLE_DBC, connection, SQL_ROLLBACK);
    SQLDisconnect(connection);
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return outcome;
  };
  // The control: the data source as it is sends the text whole as a simple query, and the
  // server runs it.
  const Outcome asItIs = run("");
  EXPECT_TRUE(SQL_SUCCEEDED(asItIs.execute)) << asItIs.diagnostic;
  const Outcome prepared = run(kPostgresDriverSettings);
  EXPECT_FALSE(SQL_SUCCEEDED(prepared.execute));
  EXPECT_NE(prepared.diagnostic.find("multiple commands"), std::string::npos)
      << prepared.diagnostic;
}

TEST(MariadbServerParserTest, ADataSourceWithMultipleStatementsStillGetsOneStatement) {
  if (Env("KERBOLIN_TEST_MARIADB_MULTI_DSN").empty()) {
    if (std::getenv("CI") != nullptr) FAIL() << "the MariaDB test server is not running";
    GTEST_SKIP() << "the MariaDB test server is not running";
  }
  const std::string user = Env("KERBOLIN_TEST_MARIADB_USER");
  const std::string pass = Env("KERBOLIN_TEST_MARIADB_PASS");
  const std::string multi = Env("KERBOLIN_TEST_MARIADB_MULTI_DSN");
  const Login logins[] = {
      {"data source with multiple statements", multi, user, pass},
      {"connection string naming it", "odbc:DSN=" + multi, user, pass},
      {"connection string with multiple statements",
       "odbc:DSN=" + Env("KERBOLIN_TEST_MARIADB_DSN") + ";OPTION=67108864", user, pass},
      {"the alias of the key", "odbc:DSN=" + Env("KERBOLIN_TEST_MARIADB_DSN") + ";OPTIONS=67108864",
       user, pass},
  };
  for (const Login& login : logins) {
    std::unique_ptr<DbConnection> connection = Open(login.service, login.user, login.password);
    ASSERT_NE(connection, nullptr) << login.why;
    // The driver would split the text and run both; the server refuses it as one.
    EXPECT_EQ(RunQuery(connection.get(), "SELECT name FROM customers WHERE id = 1; SELECT 2"),
              -1064)
        << login.why << ": " << connection->errorText();
    // The data source's other options stay.
    EXPECT_EQ(RunQuery(connection.get(), "SELECT name FROM customers WHERE id = 1"), kSqlOk)
        << login.why << ": " << connection->errorText();
  }
}

TEST(MariadbOptionsTest, OnlyTheFlagForMultipleStatementsGoes) {
  EXPECT_EQ(MariadbOptionsWithoutMultiStatements(""), 0UL);
  EXPECT_EQ(MariadbOptionsWithoutMultiStatements("67108864"), 0UL);
  EXPECT_EQ(MariadbOptionsWithoutMultiStatements("67109376"), 512UL);
  EXPECT_EQ(MariadbOptionsWithoutMultiStatements("2048"), 2048UL);
  EXPECT_EQ(MariadbOptionsWithoutMultiStatements("4294967295"), 4294967295UL & ~(1UL << 26));
}

}  // namespace

#endif  // KERBOLIN_WITH_ODBC
