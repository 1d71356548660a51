// How the ODBC backend sets up a session on the servers it knows, with as few messages to
// the server as their drivers allow. Across a WAN every message costs a round trip, and a
// job calls the program once per value.
//
// The driver is recognised by its library's file name before the connect, from the
// connection string or from the driver manager's list of data sources and drivers. Only a
// driver recognised so is given anything beyond what every ODBC driver takes:
//   PostgreSQL's driver (psqlodbc): the session settings travel in the start-up packet,
//     through the environment that libpq, the library beneath the driver, reads (PGOPTIONS,
//     PGCLIENTENCODING); no other driver gives these names a meaning. One query after the
//     connect proves that the server took them; where it did not, the settings are made by
//     statements as for any driver.
//   MariaDB's driver: autocommit off and the schema as the current catalog before the
//     connect, so that the log-in itself selects the database. On a MariaDB server the
//     query brings its own read-only transaction, in the message that sends it; a MySQL server
//     behind the same driver is told by a statement.
// These are the pure parts: which driver a name stands for, the texts, the check.
#ifndef KERBOLIN_DB_ODBC_SESSION_H_
#define KERBOLIN_DB_ODBC_SESSION_H_

#include <string>
#include <string_view>

enum class OdbcDriverKind {
  kOther,     // any driver: only what every ODBC driver takes
  kPostgres,  // PostgreSQL's driver, on libpq
  kMariadb,   // MariaDB's Connector/ODBC
};

// The kind of the driver library `library` (a path or a file name, / or \ between folders).
OdbcDriverKind DriverKindOfLibrary(std::string_view library);

// Whether the file name of the driver library `library` says that the driver has only the
// narrow (ANSI) functions: PostgreSQL's ANSI driver (psqlodbca.so, psqlodbc30a.dll), beside
// its Unicode one (psqlodbcw.so, psqlodbc35w.dll).
bool IsNarrowDriverLibrary(std::string_view library);

// Whether `text` is ASCII throughout, which every code page carries unchanged.
bool IsAsciiText(std::string_view text);

// Whether `name` is a driver library's path rather than a driver's registered name.
bool IsDriverLibraryPath(std::string_view name);

// The value of `key` (any letter case) in the connection string `text`, without the braces
// that may quote it; the empty text when the key is missing.
std::string ConnectionStringValue(std::string_view text, std::string_view key);

// Whether `schema` can travel as it is in the start-up packet or the log-in: an ASCII
// letter or `_` first, then ASCII letters, digits and `_`, at most 63 characters. Any other
// name is made current by a statement, as the server reads it there.
bool IsPlainSchemaName(std::string_view schema);

// The name PostgreSQL makes of the plain name `schema` written without quotes.
std::string PostgresFoldedName(std::string_view schema);

// PGOPTIONS for a session that is read-only, has `schema` on its search path and cancels a
// statement after `timeoutSeconds`: `existing` (the job's own PGOPTIONS, kept) followed by
// our settings, which win over the job's.
std::string PostgresStartupOptions(std::string_view existing, std::string_view schema,
                                   unsigned timeoutSeconds);

// The one query that proves a PostgreSQL session's settings after a connect: its first item
// is current_schema(), its second "ja" when the session is read-only, cancels statements
// after `timeoutSeconds` and, with `utf8`, talks UTF-8; its third the session's
// standard_conforming_strings ("on" or "off"), by which the replacement value is judged.
std::string PostgresSessionCheck(unsigned timeoutSeconds, bool utf8);

// What the connect adds for PostgreSQL's driver, whatever the data source says: prepare
// on the server (a Parse takes one statement only; the driver's simple query would run
// however many the text holds), no cursor of the driver's own for the rows (a DECLARE it
// sends as a simple query), and no savepoint around each statement (a failure ends the
// run, and the session with it).
inline constexpr char kPostgresDriverSettings[] =
    "UseServerSidePrepare=1;UseDeclareFetch=0;Protocol=7.4-1;";

// MariaDB's driver options `options` (its OPTION value, a decimal number; the empty text
// for none) without the flag that lets one text hold several statements, which the driver
// then splits and runs one by one. Every other flag stays as the data source sets it.
unsigned long MariadbOptionsWithoutMultiStatements(std::string_view options);

// How a PostgreSQL session reads a backslash in a plain string literal.
enum class PostgresStrings {
  kStandard,          // standard_conforming_strings on: as a character
  kBackslashEscapes,  // off: as the start of an escape
  kUnknown,           // either
};

// Whether PostgreSQL's driver hands `statement` to the server as it is, as one statement
// the server's parse judges. The driver sends a text that it reads as several statements
// as one simple query instead, which the server runs whole; its own reading of quotes and
// comments, with the session's standard_conforming_strings, decides. So the text must be
// clearly one statement in PostgreSQL's reading with `strings` (in both readings when it is
// unknown): a ';' with more behind it, or a literal, name or comment whose end is in doubt,
// keeps it from the driver.
bool PostgresDriverSendsOneStatement(std::string_view statement, PostgresStrings strings);

// Whether the server behind MariaDB's driver takes MariadbStatementSettings: a MariaDB
// server (the driver's SQL_DBMS_NAME) of version 10.1.2 or later (SQL_DBMS_VER, as the
// driver gives it: "10.11.000019"). A MySQL server would skip the settings.
bool MariadbTakesStatementSettings(std::string_view dbmsName, std::string_view dbmsVersion);

// What goes in front of the query on such a server: the transaction the query begins is
// read-only. It is SET STATEMENT ... FOR inside a comment that only MariaDB executes:
// MariaDB's driver takes a text that begins with SET for a statement without a result and
// would send it unprepared. The server still prepares the whole text, so a second statement
// after the query is refused as before. The query must be the first statement of its
// transaction. No time limit goes with it: MariaDB ends SLEEP() and BENCHMARK() at the limit
// with a value instead of an error.
std::string MariadbStatementSettings();

#endif  // KERBOLIN_DB_ODBC_SESSION_H_
