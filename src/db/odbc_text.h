// How the ODBC backend hands texts to the driver manager and takes them back. The program's
// texts are UTF-8. POSIX systems use the narrow functions with the bytes as they are (the
// backend asks the servers for UTF-8 sessions), so that bytes that are no UTF-8 pass
// unchanged. Windows uses the wide functions (...W, SQL_C_WCHAR) and converts between UTF-8
// and UTF-16, so that every character reaches the server and comes back, whatever the ANSI
// code page; the driver or the driver manager converts for a driver of narrow text.
#ifndef KERBOLIN_DB_ODBC_TEXT_H_
#define KERBOLIN_DB_ODBC_TEXT_H_

#include "platform/platform.h"
#if KERBOLIN_WINDOWS
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <cstddef>
#include <string>

#include "driver/run_state.h"

// Returned in place of an ODBC return code when a text cannot be handed over (on Windows,
// one that is no UTF-8); the handle then has no diagnostic of it.
inline constexpr SQLRETURN kOdbcTextNotConvertible = -100;

// SQLDriverConnect with `connectionString`, without a prompt.
SQLRETURN OdbcDriverConnect(SQLHDBC connection, const std::string& connectionString);

// SQLConnect to the data source `dataSource`.
SQLRETURN OdbcConnect(SQLHDBC connection, const std::string& dataSource, const std::string& user,
                      const std::string& password);

// SQLSetConnectAttr and SQLGetConnectAttr of a text attribute (SQL_ATTR_CURRENT_CATALOG).
SQLRETURN OdbcSetConnectText(SQLHDBC connection, SQLINTEGER attribute, const std::string& text);
std::string OdbcConnectText(SQLHDBC connection, SQLINTEGER attribute);

SQLRETURN OdbcPrepare(SQLHSTMT statement, const std::string& text);
SQLRETURN OdbcExecDirect(SQLHSTMT statement, const std::string& text);

// Diagnostic record `record` of `handle`. Returns false when there is none.
bool OdbcDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                    std::string* sqlState, SQLINTEGER* nativeError, std::string* message);

// The driver of the data source `dataSource` as the driver manager lists it (a driver's
// registered name, or a library's path); the empty text when it lists no such source.
std::string OdbcDataSourceDriver(SQLHENV environment, const std::string& dataSource);

// The library registered for the driver named `driver`; the empty text when the driver
// manager lists none.
std::string OdbcDriverLibrary(SQLHENV environment, const std::string& driver);

// Whether the driver of the open connection `connection` has only the narrow (ANSI)
// functions, so that the driver manager carries the program's wide text and data through
// the ANSI code page: Windows, where the driver's library says so by its name or lacks the
// wide functions the driver manager looks for. On POSIX systems the program's text goes to
// the driver manager as UTF-8 and a narrow driver gets it so: false.
bool OdbcDriverLacksWideFunctions(SQLHDBC connection);

// The text SQLGetInfo gives for `what`; the empty text when the call fails.
std::string OdbcInfoText(SQLHDBC connection, SQLUSMALLINT what);

// The text of `column` of the fetched row, through SQLGetData, up to 255 characters.
// `*isNull` tells a NULL.
SQLRETURN OdbcGetText(SQLHSTMT statement, SQLUSMALLINT column, std::string* value, bool* isNull);

// The name of select-list item `column` of a prepared statement and the database's name of
// its type (SQLDescribeCol, and SQLColAttribute for the type's name); `*size` is the
// column's size as the driver gives it (0 where it gives none).
SQLRETURN OdbcDescribeColumn(SQLHSTMT statement, SQLUSMALLINT column, std::string* name,
                             std::string* typeName, SQLULEN* size);

// How much of a bound buffer of `roomUnits` units (its terminator not counted) holds the
// fetched text, from the driver's `indicator` (in bytes): false for a NULL; else true with
// the number of units in `*units`, and `*cut` set when the driver had more than the room.
// A zero unit inside a text stays in it; without a length the text ends at one.
template <typename Unit>
bool BoundTextUnits(const Unit* buffer, size_t roomUnits, SQLLEN indicator, size_t* units,
                    bool* cut) {
  *cut = false;
  if (indicator == SQL_NULL_DATA) return false;
  if (indicator == SQL_NO_TOTAL || indicator > static_cast<SQLLEN>(roomUnits * sizeof(Unit))) {
    *units = roomUnits;
    *cut = true;
  } else if (indicator >= 0) {
    *units = static_cast<size_t>(indicator) / sizeof(Unit);
  } else {
    *units = 0;
    while (*units < roomUnits && buffer[*units] != 0) ++*units;
  }
  return true;
}

// The text of one select-list item, bound to a buffer for SQLFetch. The buffer has room for
// more than 100 characters, so that a value the driver cuts has more than 100.
class OdbcTextColumn {
 public:
  SQLRETURN Bind(SQLHSTMT statement, SQLUSMALLINT column);

  // After a fetch: false for a NULL; else true with the item's text in `*text`, and `*cut`
  // set when the driver had more than the buffer holds (the text then is its first part).
  // A zero byte inside a value stays in the text.
  bool Text(std::string* text, bool* cut) const;

 private:
#if KERBOLIN_WINDOWS
  SQLWCHAR buffer_[2 * kSlotChars + 2] = {};  // 100 characters of two units, one more
#else
  char buffer_[kSlotBytes + 1] = {};  // 100 characters of four bytes
#endif
  SQLLEN indicator_ = 0;
};

#endif  // KERBOLIN_DB_ODBC_TEXT_H_
