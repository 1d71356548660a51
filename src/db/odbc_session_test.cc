#include "db/odbc_session.h"

#include <gtest/gtest.h>

namespace {

TEST(OdbcSessionTest, DriversAreKnownByTheirLibraryAlone) {
  struct Case {
    const char* library;
    OdbcDriverKind kind;
  } cases[] = {
      {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so", OdbcDriverKind::kPostgres},
      {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so", OdbcDriverKind::kPostgres},
      {"C:\\Program Files\\psqlODBC\\1300\\bin\\PSQLODBC35W.DLL", OdbcDriverKind::kPostgres},
      {"/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so", OdbcDriverKind::kMariadb},
      {"C:\\Program Files\\MariaDB\\MariaDB ODBC Driver 64-bit\\maodbc.dll",
       OdbcDriverKind::kMariadb},
      // A folder's name says nothing about the driver in it.
      {"/opt/psqlodbc/libsqlite3odbc.so", OdbcDriverKind::kOther},
      {"/usr/lib/oracle/libsqora.so.19.1", OdbcDriverKind::kOther},
      {"PostgreSQL Unicode", OdbcDriverKind::kOther},  // a registered name, no library
      {"", OdbcDriverKind::kOther},
  };
  for (const Case& c : cases) EXPECT_EQ(DriverKindOfLibrary(c.library), c.kind) << c.library;
  EXPECT_TRUE(IsDriverLibraryPath("/usr/lib/psqlodbca.so"));
  EXPECT_TRUE(IsDriverLibraryPath("C:\\odbc\\maodbc.dll"));
  EXPECT_FALSE(IsDriverLibraryPath("PostgreSQL ANSI"));
}

// Windows' driver manager converts the wide calls and the wide data of a driver with only
// narrow functions through the ANSI code page, losing what it lacks; PostgreSQL's ANSI
// driver says so by its name.
TEST(OdbcSessionTest, NarrowDriversAreKnownByTheirName) {
  for (const char* library :
       {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so",
        "C:\\Program Files\\psqlODBC\\1300\\bin\\PSQLODBC30A.DLL", "psqlodbca.dll"}) {
    EXPECT_TRUE(IsNarrowDriverLibrary(library)) << library;
  }
  for (const char* library :
       {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so", "C:\\psqlODBC\\PSQLODBC35W.DLL",
        "/opt/psqlodbc.a/libsqora.so", "maodbc.dll", "psqlodbc.dll", "", "PostgreSQL ANSI"}) {
    EXPECT_FALSE(IsNarrowDriverLibrary(library)) << library;
  }
  EXPECT_TRUE(IsAsciiText("Koeln & Co"));
  EXPECT_FALSE(IsAsciiText("K\u00f6ln"));
}

TEST(OdbcSessionTest, ConnectionStringValuesAsDriverManagersReadThem) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
  } cases[] = {
      {"DSN=prod;UID=x", "DSN", "prod"},
      {"dsn=prod", "DSN", "prod"},
      {"Driver={PostgreSQL Unicode};Servername=h", "DRIVER", "PostgreSQL Unicode"},
      {"Driver={a;b}}c};DSN=x", "DRIVER", "a;b}c"},
      {"Driver={a;b}}c};DSN=x", "DSN", "x"},
      {"PWD={DSN=evil};Driver=d", "DSN", ""},  // a braced value hides what is inside it
      {" Driver =/usr/lib/libmaodbc.so", "DRIVER", "/usr/lib/libmaodbc.so"},
      {"Servername=h", "DRIVER", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConnectionStringValue(c.text, c.key), c.value) << c.text << " " << c.key;
  }
}

TEST(OdbcSessionTest, OnlyPlainNamesTravelInTheLogIn) {
  for (const char* name : {"FIRMA", "firma", "_x1", "Mandant_2"}) {
    EXPECT_TRUE(IsPlainSchemaName(name)) << name;
  }
  for (const char* name : {"", "1firma", "firma public", "\"Firma\"", "firma,public", "a-b",
                           "\xC3\xA4", "a\\ b", "x;y"}) {
    EXPECT_FALSE(IsPlainSchemaName(name)) << name;
  }
  EXPECT_FALSE(IsPlainSchemaName(std::string(64, 'a')));
  EXPECT_TRUE(IsPlainSchemaName(std::string(63, 'a')));
  EXPECT_EQ(PostgresFoldedName("Mandant_2"), "mandant_2");
}

TEST(OdbcSessionTest, StartUpOptionsKeepTheJobsOwnAndComeLast) {
  EXPECT_EQ(PostgresStartupOptions("", "FIRMA", 300),
            "-c default_transaction_read_only=on -c statement_timeout=300000 "
            "-c search_path=FIRMA");
  EXPECT_EQ(PostgresStartupOptions("-c work_mem=8MB", "f", 2),
            "-c work_mem=8MB -c default_transaction_read_only=on -c statement_timeout=2000 "
            "-c search_path=f");
}

TEST(PostgresDriverSendsOneStatementTest, ReadsBackslashesAsTheSessionDoes) {
  struct Case {
    const char* statement;
    bool standard;  // with standard_conforming_strings on
    bool escapes;   // off
  } cases[] = {
      {"SELECT city FROM customers WHERE name = 'x'", true, true},
      {"SELECT 1;", true, true},
      {"SELECT 1; DELETE FROM customers", false, false},
      // A Windows path: one literal where a backslash is a character, open where it escapes.
      {"SELECT city FROM customers WHERE name = 'D:\\Daten\\'", true, false},
      // A second statement only where a backslash escapes.
      {"SELECT 1 WHERE 'a' = '\\'' ; DELETE FROM customers; --'", true, false},
      // ... and only where it does not.
      {"SELECT 1 WHERE 'a' = '\\' ; DELETE FROM customers; --'", false, true},
      {"SELECT 1 /* /* */ */ ; DELETE FROM customers", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PostgresDriverSendsOneStatement(c.statement, PostgresStrings::kStandard), c.standard)
        << c.statement;
    EXPECT_EQ(PostgresDriverSendsOneStatement(c.statement, PostgresStrings::kBackslashEscapes),
              c.escapes)
        << c.statement;
    EXPECT_EQ(PostgresDriverSendsOneStatement(c.statement, PostgresStrings::kUnknown),
              c.standard && c.escapes)
        << c.statement;
  }
}

}  // namespace

// A MySQL server, or a MariaDB older than SET STATEMENT, would skip the settings in the
// comment: the session then gets its statement.
TEST(OdbcSessionTest, OnlyMariadbFromSetStatementOnTakesTheQuerysSettings) {
  struct Case {
    const char* name;
    const char* version;
    bool takes;
  } const cases[] = {
      {"MariaDB", "10.11.000019", true},
      {"mariadb", "11.4.2", true},
      {"MariaDB", "10.1.2", true},
      {"MariaDB", "10.1.000001", false},
      {"MariaDB", "10.0.999999", false},
      {"MariaDB", "5.5.68", false},
      {"MySQL", "8.0.36", false},
      {"MySQL", "10.11.000019", false},
      {"MariaDB", "", false},
      {"MariaDB", "10.11", false},
      {"MariaDB", "x10.11.1", false},
      {"MariaDB", "10..11.1", false},
      {"MariaDB", "10.11.1.5", true},
      {"MariaDB Server", "10.11.1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MariadbTakesStatementSettings(c.name, c.version), c.takes)
        << c.name << " " << c.version;
  }
  EXPECT_EQ(MariadbStatementSettings(), "/*M!100102 SET STATEMENT tx_read_only=1 FOR */ ");
}
