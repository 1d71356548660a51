// The ODBC driver manager. On Windows the program links the system's ODBC as usual. On POSIX
// systems it is loaded when a run first connects through ODBC, so that a run on SQLite never
// pays for loading and relocating the driver manager and the libraries it pulls in.
#ifndef KERBOLIN_DB_ODBC_DRIVER_MANAGER_H_
#define KERBOLIN_DB_ODBC_DRIVER_MANAGER_H_

#include <string>

// Makes the driver manager's functions callable: at once where it is linked, otherwise by
// loading it the first time. Returns false, with the reason in *errorText, when it cannot be
// loaded; every ODBC call then fails with SQL_ERROR.
bool LoadOdbcDriverManager(std::string* errorText);

// The same with the library `libraryName` in place of the system's driver manager, where the
// program loads one. A later call may still load another library after a failed one.
bool LoadOdbcDriverManagerFrom(const char* libraryName, std::string* errorText);

// The value of `key` in the settings of the data source `dataSource`, as the driver manager
// keeps them (the empty text when the source has no such key). Returns false when the
// settings cannot be read.
bool OdbcDataSourceProfileText(const std::string& dataSource, const std::string& key,
                               std::string* value);

#endif  // KERBOLIN_DB_ODBC_DRIVER_MANAGER_H_
