// Loading unixODBC's driver manager at the first ODBC connect. Each ODBC function the
// backend calls is defined here and forwards to the loaded library; a function the backend
// starts to call needs a line below, or the program does not link.
#include <dlfcn.h>

#include "db/odbc_driver_manager.h"

// The forwarders stay inside the program: a driver that the driver manager loads exports
// functions of the same names, and must keep calling its own.
#pragma GCC visibility push(hidden)
#include <sql.h>
#include <sqlext.h>
#pragma GCC visibility pop

namespace {

// The bare library name holds no slash, so dlopen searches it along the dynamic loader's usual
// library paths.
constexpr char kDriverManagerLibrary[] = "libodbc.so.2";

// The handle is shared by the loader and every forwarder below. It stays null until a load
// succeeds, and while it is null each forwarder returns SQL_ERROR. Nothing in this file closes it,
// so once set it keeps its value for the rest of the run.
void* driverManager = nullptr;

}  // namespace

// The first successful load wins for the whole run. A failed load leaves the handle null, so a
// later call may try the same or another library.
bool LoadOdbcDriverManagerFrom(const char* libraryName, std::string* errorText) {
  // Once a library is loaded, `libraryName` is ignored. For example, after libodbc.so.2 has
  // loaded, a call naming a different library still returns true and keeps the first one.
  if (driverManager != nullptr) return true;
  // Into the global scope, as a linked driver manager would be: a driver may take the
  // driver manager's symbols without linking it.
  driverManager = dlopen(libraryName, RTLD_NOW | RTLD_GLOBAL);
  if (driverManager == nullptr) {
    // dlerror reports why the last dlopen failed; the library's name stands in when it reports
    // nothing.
    const char* reason = dlerror();
    *errorText = std::string("ODBC-Treibermanager nicht ladbar: ") +
                 (reason != nullptr ? reason : libraryName);
    // The handle is still null here, which is what lets a later call retry.
    return false;
  }
  return true;
}

// The installer library is opened on its own with RTLD_LOCAL, apart from the driver manager
// handle. This read therefore works whether or not LoadOdbcDriverManager ran first, and it adds
// nothing to the global symbol scope.
bool OdbcDataSourceProfileText(const std::string& dataSource, const std::string& key,
                               std::string* value) {
  // The installer library holds the data sources' lists; the driver manager keeps its own
  // copy of that code to itself.
  static void* installer = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL);
  using ProfileString = int (*)(const char*, const char*, const char*, char*, int, const char*);
  // Both statics are set on the first call only. If the library or the symbol is missing then,
  // every later call returns false without trying to load it again.
  static const auto read =
      installer != nullptr
          ? reinterpret_cast<ProfileString>(dlsym(installer, "SQLGetPrivateProfileString"))
          : nullptr;
  if (read == nullptr) return false;
  // Zeroing the buffer keeps it a terminated string even if the callee writes nothing into it. A
  // value can take at most 256 bytes, including that terminator.
  char buffer[256] = {0};
  // The empty default makes a key the source lacks come back as empty text rather than as a
  // failure. Only the sign of the returned length is used.
  const int length = read(dataSource.c_str(), key.c_str(), "", buffer, sizeof buffer, "ODBC.INI");
  // On a negative length, *value is left as the caller passed it.
  if (length < 0) return false;
  *value = buffer;
  return true;
}

bool LoadOdbcDriverManager(std::string* errorText) {
  // The system's driver manager goes through the same first-load-wins path, so calling this after
  // a successful LoadOdbcDriverManagerFrom returns true without loading anything.
  return LoadOdbcDriverManagerFrom(kDriverManagerLibrary, errorText);
}

// Defines `name` with its declared parameters to call the loaded library's function of the
// same name, looked up once.
#define KERBOLIN_ODBC_FORWARD(name, parameters, arguments)                     \
  SQLRETURN SQL_API name parameters {                                          \
    static decltype(&name) loaded = nullptr;                                   \
    if (loaded == nullptr && driverManager != nullptr) {                       \
      loaded = reinterpret_cast<decltype(&name)>(dlsym(driverManager, #name)); \
    }                                                                          \
    return loaded != nullptr ? loaded arguments : SQL_ERROR;                   \
  }

// Each forwarder keeps its own cached pointer. Lookup is retried on each call until the driver
// manager is loaded and dlsym finds the name, and only a found pointer is cached. So a SQLFetch
// called before any load returns SQL_ERROR, and the first call after the load looks the function
// up. A symbol the library lacks makes every call to that function return SQL_ERROR.
KERBOLIN_ODBC_FORWARD(SQLAllocHandle, (SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output),
                      (type, input, output))
KERBOLIN_ODBC_FORWARD(SQLFreeHandle, (SQLSMALLINT type, SQLHANDLE handle), (type, handle))
KERBOLIN_ODBC_FORWARD(SQLSetEnvAttr,
                      (SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length),
                      (handle, attribute, value, length))
KERBOLIN_ODBC_FORWARD(SQLSetConnectAttr,
                      (SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length),
                      (handle, attribute, value, length))
KERBOLIN_ODBC_FORWARD(SQLSetStmtAttr,
                      (SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length),
                      (handle, attribute, value, length))
KERBOLIN_ODBC_FORWARD(SQLConnect,
                      (SQLHDBC handle, SQLCHAR* server, SQLSMALLINT serverLength, SQLCHAR* user,
                       SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength),
                      (handle, server, serverLength, user, userLength, password, passwordLength))
KERBOLIN_ODBC_FORWARD(SQLDriverConnect,
                      (SQLHDBC handle, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength,
                       SQLCHAR* out, SQLSMALLINT outSize, SQLSMALLINT* outLength,
                       SQLUSMALLINT completion),
                      (handle, window, in, inLength, out, outSize, outLength, completion))
KERBOLIN_ODBC_FORWARD(SQLGetConnectAttr,
                      (SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER size,
                       SQLINTEGER* length),
                      (handle, attribute, value, size, length))
KERBOLIN_ODBC_FORWARD(SQLDataSources,
                      (SQLHENV handle, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameSize,
                       SQLSMALLINT* nameLength, SQLCHAR* driver, SQLSMALLINT driverSize,
                       SQLSMALLINT* driverLength),
                      (handle, direction, name, nameSize, nameLength, driver, driverSize,
                       driverLength))
KERBOLIN_ODBC_FORWARD(SQLDrivers,
                      (SQLHENV handle, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameSize,
                       SQLSMALLINT* nameLength, SQLCHAR* attributes, SQLSMALLINT attributesSize,
                       SQLSMALLINT* attributesLength),
                      (handle, direction, name, nameSize, nameLength, attributes, attributesSize,
                       attributesLength))
KERBOLIN_ODBC_FORWARD(SQLDisconnect, (SQLHDBC handle), (handle))
KERBOLIN_ODBC_FORWARD(SQLGetInfo,
                      (SQLHDBC handle, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size,
                       SQLSMALLINT* length),
                      (handle, type, value, size, length))
KERBOLIN_ODBC_FORWARD(SQLEndTran, (SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion),
                      (type, handle, completion))
KERBOLIN_ODBC_FORWARD(SQLExecDirect, (SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length),
                      (handle, text, length))
KERBOLIN_ODBC_FORWARD(SQLPrepare, (SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length),
                      (handle, text, length))
KERBOLIN_ODBC_FORWARD(SQLExecute, (SQLHSTMT handle), (handle))
KERBOLIN_ODBC_FORWARD(SQLDescribeCol,
                      (SQLHSTMT handle, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT size,
                       SQLSMALLINT* nameLength, SQLSMALLINT* dataType, SQLULEN* columnSize,
                       SQLSMALLINT* digits, SQLSMALLINT* nullable),
                      (handle, column, name, size, nameLength, dataType, columnSize, digits,
                       nullable))
KERBOLIN_ODBC_FORWARD(SQLColAttribute,
                      (SQLHSTMT handle, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                       SQLSMALLINT size, SQLSMALLINT* textLength, SQLLEN* number),
                      (handle, column, field, text, size, textLength, number))
KERBOLIN_ODBC_FORWARD(SQLNumResultCols, (SQLHSTMT handle, SQLSMALLINT* count), (handle, count))
KERBOLIN_ODBC_FORWARD(SQLBindCol,
                      (SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                       SQLLEN size, SQLLEN* lengthOrIndicator),
                      (handle, column, type, value, size, lengthOrIndicator))
KERBOLIN_ODBC_FORWARD(SQLFetch, (SQLHSTMT handle), (handle))
KERBOLIN_ODBC_FORWARD(SQLGetData,
                      (SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                       SQLLEN size, SQLLEN* lengthOrIndicator),
                      (handle, column, type, value, size, lengthOrIndicator))
KERBOLIN_ODBC_FORWARD(SQLCloseCursor, (SQLHSTMT handle), (handle))
KERBOLIN_ODBC_FORWARD(SQLCancel, (SQLHSTMT handle), (handle))
KERBOLIN_ODBC_FORWARD(SQLGetDiagRec,
                      (SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                       SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT size, SQLSMALLINT* length),
                      (type, handle, record, state, native, message, size, length))
