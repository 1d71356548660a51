// ODBC texts on Windows: the wide functions, UTF-16 converted from and to UTF-8.
#include <algorithm>
#include <string>

#include "db/odbc_session.h"
#include "db/odbc_text.h"
#include "driver/text_helpers.h"
#include "platform/secure_wipe.h"
#include "platform/utf16.h"

namespace {

// SQLWCHAR and char16_t buffers are cast to each other below, so both must be two bytes a unit.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC's wide text is UTF-16");

// SQL_SUCCESS_WITH_INFO also counts, so a truncated answer still succeeds and callers read
// whatever the buffer holds.
bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// A UTF-8 text as the wide text ODBC takes; false when it is no UTF-8.
bool ToWide(const std::string& text, std::u16string* wide) { return Utf8ToUtf16(text, wide); }

// The pointer is into the string's own storage and is only valid while that string lives
// unchanged.
SQLWCHAR* Units(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

// The count is explicit, so the units need no terminator.
std::string FromWide(const SQLWCHAR* text, size_t units) {
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), units));
}

// A terminated wide text of at most `capacity` units.
std::string FromTerminated(const SQLWCHAR* text, size_t capacity) {
  // The scan stops at the first zero unit or at `capacity`, so an unterminated buffer is never
  // read past its end: a capacity of 5 reads at most five units.
  size_t units = 0;
  while (units < capacity && text[units] != 0) ++units;
  return FromWide(text, units);
}

void Wipe(std::u16string* text) {
  // The whole capacity is wiped, not just the size, so units left over from earlier contents are
  // cleared as well.
  SecureWipe(text->data(), text->capacity() * sizeof(char16_t));
  text->clear();
}

}  // namespace

SQLRETURN OdbcDriverConnect(SQLHDBC connection, const std::string& connectionString) {
  std::u16string text;
  if (!ToWide(connectionString, &text)) return kOdbcTextNotConvertible;
  // The completed connection string is received here but never used; it is wiped with the input
  // before the return.
  SQLWCHAR out[1024];
  SQLSMALLINT outLength = 0;
  // The input length is given in UTF-16 units, not UTF-8 bytes.
  SQLRETURN rc =
      SQLDriverConnectW(connection, nullptr, Units(text), static_cast<SQLSMALLINT>(text.size()),
                        out, sizeof out / sizeof out[0], &outLength, SQL_DRIVER_NOPROMPT);
  Wipe(&text);
  SecureWipe(out, sizeof out);
  return rc;
}

SQLRETURN OdbcConnect(SQLHDBC connection, const std::string& dataSource, const std::string& user,
                      const std::string& password) {
  std::u16string source, login, secret;
  // The conversions stop at the first failure. The secret is wiped in every case, and is still
  // empty if its conversion was never reached.
  if (!ToWide(dataSource, &source) || !ToWide(user, &login) || !ToWide(password, &secret)) {
    Wipe(&secret);
    return kOdbcTextNotConvertible;
  }
  SQLRETURN rc = SQLConnectW(connection, Units(source), static_cast<SQLSMALLINT>(source.size()),
                             Units(login), static_cast<SQLSMALLINT>(login.size()), Units(secret),
                             static_cast<SQLSMALLINT>(secret.size()));
  Wipe(&secret);
  return rc;
}

SQLRETURN OdbcSetConnectText(SQLHDBC connection, SQLINTEGER attribute, const std::string& text) {
  std::u16string wide;
  if (!ToWide(text, &wide)) return kOdbcTextNotConvertible;
  // This function takes its length in bytes, so 5 units are passed as 10.
  return SQLSetConnectAttrW(connection, attribute, Units(wide),
                            static_cast<SQLINTEGER>(wide.size() * sizeof(SQLWCHAR)));
}

std::string OdbcConnectText(SQLHDBC connection, SQLINTEGER attribute) {
  SQLWCHAR buffer[256] = {0};
  SQLINTEGER length = 0;
  // The buffer is offered as 510 of its 512 bytes, so the last unit keeps the zero from the
  // initializer as a terminator.
  if (!Succeeded(SQLGetConnectAttrW(connection, attribute, buffer, sizeof buffer - sizeof buffer[0],
                                    &length))) {
    return std::string();
  }
  return FromTerminated(buffer, sizeof buffer / sizeof buffer[0]);
}

SQLRETURN OdbcPrepare(SQLHSTMT statement, const std::string& text) {
  std::u16string wide;
  if (!ToWide(text, &wide)) return kOdbcTextNotConvertible;
  // SQLPrepareW and SQLExecDirectW take their length in units.
  return SQLPrepareW(statement, Units(wide), static_cast<SQLINTEGER>(wide.size()));
}

SQLRETURN OdbcExecDirect(SQLHSTMT statement, const std::string& text) {
  std::u16string wide;
  if (!ToWide(text, &wide)) return kOdbcTextNotConvertible;
  return SQLExecDirectW(statement, Units(wide), static_cast<SQLINTEGER>(wide.size()));
}

bool OdbcDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                    std::string* sqlState, SQLINTEGER* nativeError, std::string* message) {
  // A SQLSTATE has five units; the sixth is its terminator, so it is read with a capacity of 5.
  SQLWCHAR state[6] = {0};
  SQLWCHAR text[1024] = {0};
  SQLSMALLINT length = 0;
  if (!Succeeded(SQLGetDiagRecW(handleType, handle, record, state, nativeError, text,
                                sizeof text / sizeof text[0], &length))) {
    // Any result other than success or success with info, including no record at that number,
    // leaves every output unchanged.
    return false;
  }
  *sqlState = FromTerminated(state, 5);
  *message = FromTerminated(text, sizeof text / sizeof text[0]);
  return true;
}

std::string OdbcDataSourceDriver(SQLHENV environment, const std::string& dataSource) {
  SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLWCHAR driver[1024];
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT driverLength = 0;
  // User data sources come first, as the driver manager takes them first at the connect.
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       Succeeded(SQLDataSourcesW(environment, direction, name, SQL_MAX_DSN_LENGTH + 1, &nameLength,
                                 driver, 1024, &driverLength));
       direction = SQL_FETCH_NEXT) {
    // Names are compared ignoring case, and the first matching data source wins.
    if (EqualsIgnoringCase(FromTerminated(name, SQL_MAX_DSN_LENGTH + 1), dataSource)) {
      return FromTerminated(driver, 1024);
    }
  }
  // The result is empty when no data source matches or the enumeration fails.
  return std::string();
}

std::string OdbcDriverLibrary(SQLHENV environment, const std::string& driver) {
  SQLWCHAR name[256];
  SQLWCHAR attributes[4096];
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT attributesLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST; Succeeded(SQLDriversW(
           environment, direction, name, 256, &nameLength, attributes, 4096, &attributesLength));
       direction = SQL_FETCH_NEXT) {
    // Only the first driver whose name matches is examined; a match stops the outer loop either
    // way.
    if (!EqualsIgnoringCase(FromTerminated(name, 256), driver)) continue;
    // KEY=VALUE pairs, each ended by a zero unit, the list by a second one.
    const size_t end = std::min<size_t>(static_cast<size_t>(attributesLength), 4095);
    for (size_t pair = 0; pair < end && attributes[pair] != 0;) {
      // For "Driver=x.dll", then a zero unit, then "Setup=y", the first pair gives "x.dll". A bare
      // "Driver=" of 7 characters is skipped.
      const std::string text = FromTerminated(attributes + pair, end - pair);
      if (text.size() > 7 && EqualsIgnoringCase(text.substr(0, 7), "Driver="))
        return text.substr(7);
      while (pair < end && attributes[pair] != 0) ++pair;
      ++pair;
    }
    return std::string();
  }
  return std::string();
}

std::string OdbcInfoText(SQLHDBC connection, SQLUSMALLINT what) {
  SQLWCHAR buffer[256] = {0};
  SQLSMALLINT length = 0;
  // SQLGetInfoW takes its buffer size in bytes.
  if (!Succeeded(SQLGetInfoW(connection, what, buffer, sizeof buffer, &length))) {
    return std::string();
  }
  return FromTerminated(buffer, sizeof buffer / sizeof buffer[0]);
}

SQLRETURN OdbcGetText(SQLHSTMT statement, SQLUSMALLINT column, std::string* value, bool* isNull) {
  SQLWCHAR buffer[256] = {0};
  SQLLEN indicator = 0;
  // Only the first call's chunk is read: a longer value comes back cut to what fits, with success
  // with info.
  SQLRETURN rc = SQLGetData(statement, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
  *isNull = indicator == SQL_NULL_DATA;
  *value = *isNull ? "" : FromTerminated(buffer, sizeof buffer / sizeof buffer[0]);
  return rc;
}

SQLRETURN OdbcDescribeColumn(SQLHSTMT statement, SQLUSMALLINT column, std::string* name,
                             std::string* typeName, SQLULEN* size) {
  SQLWCHAR nameBuffer[256] = {0};
  SQLSMALLINT nameLength = 0, dataType = 0, digits = 0, nullable = 0;
  SQLRETURN rc = SQLDescribeColW(statement, column, nameBuffer, 256, &nameLength, &dataType, size,
                                 &digits, &nullable);
  // When the describe fails, every output except `size` is left as it was.
  if (!Succeeded(rc)) return rc;
  *name = FromTerminated(nameBuffer, 256);
  SQLWCHAR typeBuffer[256] = {0};
  SQLSMALLINT typeLength = 0;
  if (!Succeeded(SQLColAttributeW(statement, column, SQL_DESC_TYPE_NAME, typeBuffer,
                                  sizeof typeBuffer, &typeLength, nullptr))) {
    // If the type name cannot be read, it comes back empty rather than half-written, and the
    // describe's own status is still returned.
    typeBuffer[0] = 0;
  }
  *typeName = FromTerminated(typeBuffer, 256);
  return rc;
}

SQLRETURN OdbcTextColumn::Bind(SQLHSTMT statement, SQLUSMALLINT column) {
  // The size is in bytes. On each fetch, indicator_ receives the value's length or SQL_NULL_DATA.
  return SQLBindCol(statement, column, SQL_C_WCHAR, buffer_, sizeof buffer_, &indicator_);
}

bool OdbcTextColumn::Text(std::string* text, bool* cut) const {
  // The driver writes a terminator of one unit.
  size_t units = 0;
  // One unit fewer than the array holds is offered, because that unit is reserved for the
  // terminator.
  if (!BoundTextUnits(buffer_, sizeof buffer_ / sizeof buffer_[0] - 1, indicator_, &units, cut)) {
    return false;
  }
  *text = FromWide(buffer_, units);
  return true;
}

bool OdbcDriverLacksWideFunctions(SQLHDBC connection) {
  // The driver manager answers SQL_DRIVER_NAME with the file name of the loaded driver.
  const std::string library = OdbcInfoText(connection, SQL_DRIVER_NAME);
  // When the driver's name is not known, the driver is assumed to have the wide functions.
  if (library.empty()) return false;
  if (IsNarrowDriverLibrary(library)) return true;
  std::u16string wide;
  if (!Utf8ToUtf16(library, &wide)) return false;
  // GetModuleHandleW finds only a module that is already loaded; it loads none.
  HMODULE driver = GetModuleHandleW(reinterpret_cast<const wchar_t*>(wide.c_str()));
  if (driver == nullptr) return false;
  // A Unicode driver exports the W functions; the driver manager converts for one that does
  // not.
  return GetProcAddress(driver, "SQLPrepareW") == nullptr &&
         GetProcAddress(driver, "SQLExecDirectW") == nullptr;
}
