// ODBC texts on POSIX systems: the narrow functions, bytes as they are.
#include <algorithm>
#include <cstring>

#include "db/odbc_text.h"
#include "driver/text_helpers.h"
#include "platform/secure_wipe.h"

namespace {

// The narrow ODBC calls take a non-const SQLCHAR*, so callers pass a copy of their const text
// through this.
SQLCHAR* Chars(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

// SQL_SUCCESS_WITH_INFO counts as success; SQL_NO_DATA and errors do not, which is what ends the
// listing loops below.
bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

}  // namespace

SQLRETURN OdbcDriverConnect(SQLHDBC connection, const std::string& connectionString) {
  // Copied so that the connection string, password included, can be wiped after the call.
  std::string text = connectionString;
  SQLCHAR out[1024];
  SQLSMALLINT outLength = 0;
  SQLRETURN rc =
      SQLDriverConnect(connection, nullptr, Chars(text), static_cast<SQLSMALLINT>(text.size()), out,
                       sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
  SecureWipe(&text);
  // The completed connection string the driver manager writes back may hold the password; it is
  // never read, only wiped.
  SecureWipe(out, sizeof out);
  return rc;
}

SQLRETURN OdbcConnect(SQLHDBC connection, const std::string& dataSource, const std::string& user,
                      const std::string& password) {
  std::string source = dataSource;
  std::string login = user;
  std::string secret = password;
  SQLRETURN rc =
      SQLConnect(connection, Chars(source), SQL_NTS, Chars(login), SQL_NTS, Chars(secret), SQL_NTS);
  SecureWipe(&secret);
  return rc;
}

SQLRETURN OdbcSetConnectText(SQLHDBC connection, SQLINTEGER attribute, const std::string& text) {
  std::string copy = text;
  return SQLSetConnectAttr(connection, attribute, Chars(copy), SQL_NTS);
}

std::string OdbcConnectText(SQLHDBC connection, SQLINTEGER attribute) {
  char buffer[256] = {0};
  SQLINTEGER length = 0;
  // One byte less than the buffer is offered, so the zeroed last byte always terminates. A failure
  // gives the empty text, like an empty attribute.
  if (!Succeeded(SQLGetConnectAttr(connection, attribute, buffer, sizeof buffer - 1, &length))) {
    return std::string();
  }
  return buffer;
}

SQLRETURN OdbcPrepare(SQLHSTMT statement, const std::string& text) {
  std::string copy = text;
  // The explicit length hands over the whole text, zero bytes included, where SQL_NTS would stop
  // at the first one.
  return SQLPrepare(statement, Chars(copy), static_cast<SQLINTEGER>(copy.size()));
}

SQLRETURN OdbcExecDirect(SQLHSTMT statement, const std::string& text) {
  std::string copy = text;
  return SQLExecDirect(statement, Chars(copy), static_cast<SQLINTEGER>(copy.size()));
}

bool OdbcDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                    std::string* sqlState, SQLINTEGER* nativeError, std::string* message) {
  SQLCHAR state[6] = {0};
  SQLCHAR text[1024] = {0};
  SQLSMALLINT length = 0;
  // Records count from 1; past the last one the call does not succeed and false is returned. The
  // message is cut to fit 1024 bytes with its terminator.
  if (!Succeeded(SQLGetDiagRec(handleType, handle, record, state, nativeError, text, sizeof text,
                               &length))) {
    return false;
  }
  *sqlState = reinterpret_cast<char*>(state);
  *message = reinterpret_cast<char*>(text);
  return true;
}

std::string OdbcDataSourceDriver(SQLHENV environment, const std::string& dataSource) {
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR driver[1024];
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT driverLength = 0;
  // User data sources come first, as the driver manager takes them first at the connect.
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       Succeeded(SQLDataSources(environment, direction, name, sizeof name, &nameLength, driver,
                                sizeof driver, &driverLength));
       direction = SQL_FETCH_NEXT) {
    // Names match in any letter case, and the first matching entry's driver is returned.
    if (EqualsIgnoringCase(reinterpret_cast<char*>(name), dataSource)) {
      return reinterpret_cast<char*>(driver);
    }
  }
  return std::string();
}

std::string OdbcDriverLibrary(SQLHENV environment, const std::string& driver) {
  SQLCHAR name[256];
  SQLCHAR attributes[4096];
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT attributesLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       Succeeded(SQLDrivers(environment, direction, name, sizeof name, &nameLength, attributes,
                            sizeof attributes, &attributesLength));
       direction = SQL_FETCH_NEXT) {
    if (!EqualsIgnoringCase(reinterpret_cast<char*>(name), driver)) continue;
    // KEY=VALUE pairs, each ended by a zero byte, the list by a second one.
    const char* pair = reinterpret_cast<char*>(attributes);
    // The end is bounded by both the reported length and the buffer, and strnlen stops at it, so a
    // cut or unterminated list cannot be read past.
    const char* end = pair + std::min<size_t>(attributesLength, sizeof attributes - 1);
    while (pair < end && *pair != '\0') {
      const std::string text(pair, strnlen(pair, static_cast<size_t>(end - pair)));
      // More than 7 characters are required, so an empty "Driver=" does not count:
      // "Description=x\0Driver=/usr/lib/psqlodbcw.so\0\0" gives "/usr/lib/psqlodbcw.so".
      if (text.size() > 7 && EqualsIgnoringCase(text.substr(0, 7), "Driver="))
        return text.substr(7);
      pair += text.size() + 1;
    }
    // Only the first driver of that name is examined; without a Driver= pair the result is empty.
    return std::string();
  }
  return std::string();
}

std::string OdbcInfoText(SQLHDBC connection, SQLUSMALLINT what) {
  char buffer[256] = {0};
  SQLSMALLINT length = 0;
  if (!Succeeded(SQLGetInfo(connection, what, buffer, sizeof buffer, &length))) {
    return std::string();
  }
  return buffer;
}

SQLRETURN OdbcGetText(SQLHSTMT statement, SQLUSMALLINT column, std::string* value, bool* isNull) {
  char buffer[256] = {0};
  SQLLEN indicator = 0;
  // Up to 255 bytes plus a terminator fit, and a longer value comes back cut to its first 255.
  SQLRETURN rc = SQLGetData(statement, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
  *isNull = indicator == SQL_NULL_DATA;
  *value = *isNull ? "" : buffer;
  return rc;
}

SQLRETURN OdbcDescribeColumn(SQLHSTMT statement, SQLUSMALLINT column, std::string* name,
                             std::string* typeName, SQLULEN* size) {
  SQLCHAR nameBuffer[256] = {0};
  SQLSMALLINT nameLength = 0, dataType = 0, digits = 0, nullable = 0;
  SQLRETURN rc = SQLDescribeCol(statement, column, nameBuffer, sizeof nameBuffer, &nameLength,
                                &dataType, size, &digits, &nullable);
  if (!Succeeded(rc)) return rc;
  *name = reinterpret_cast<char*>(nameBuffer);
  char typeBuffer[256] = {0};
  SQLSMALLINT typeLength = 0;
  // Without a type name the column is still described: typeName is empty and the SQLDescribeCol
  // result is returned.
  if (!Succeeded(SQLColAttribute(statement, column, SQL_DESC_TYPE_NAME, typeBuffer,
                                 sizeof typeBuffer, &typeLength, nullptr))) {
    typeBuffer[0] = '\0';
  }
  *typeName = typeBuffer;
  return rc;
}

SQLRETURN OdbcTextColumn::Bind(SQLHSTMT statement, SQLUSMALLINT column) {
  return SQLBindCol(statement, column, SQL_C_CHAR, buffer_, sizeof buffer_, &indicator_);
}

bool OdbcTextColumn::Text(std::string* text, bool* cut) const {
  // The driver writes a terminator, so the buffer holds one byte less than its size.
  size_t units = 0;
  // text->assign with a count keeps any zero bytes inside the value.
  if (!BoundTextUnits(buffer_, sizeof buffer_ - 1, indicator_, &units, cut)) return false;
  text->assign(buffer_, units);
  return true;
}

bool OdbcDriverLacksWideFunctions(SQLHDBC) { return false; }
