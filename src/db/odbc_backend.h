// The ODBC backend, for every database server with an ODBC driver. It claims service names
// "odbc:NAME" (a data source), "odbc:KEY=VALUE;..." (a connection string) and every name
// without a prefix of its own, which it takes as a data source name.
#ifndef KERBOLIN_DB_ODBC_BACKEND_H_
#define KERBOLIN_DB_ODBC_BACKEND_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "db/db_backend.h"
#include "db/sqlhlp.h"

// How long a connect may wait for the server, and a statement for its answer.
inline constexpr unsigned kOdbcLoginTimeoutSeconds = 30;
inline constexpr unsigned kOdbcQueryTimeoutSeconds = 300;
static_assert(kOdbcLoginTimeoutSeconds + 2 * kOdbcQueryTimeoutSeconds <= kDatabaseTimeoutsSeconds,
              "the connect, the schema statement and the query must end within the time the "
              "watchdog leaves the drivers");

// Status of a failed ODBC call: the negated native error number when the driver gives one
// above 1 (Oracle's drivers give the ORA number), otherwise the status this tool assigns to
// the SQLSTATE; never -1, 0 or 100.
int32_t OdbcStatus(std::string_view sqlState, int32_t nativeError);

// The connection string for SQLDriverConnect: `connectionString` with UID and PWD added
// when they are not empty, each value quoted in braces when it needs to be.
std::string OdbcConnectionString(const std::string& connectionString, const std::string& user,
                                 const std::string& password);

// Connects to `target.service` with `target.user` and `target.password`, autocommit off.
int32_t OpenOdbcConnection(const ConnectTarget& target, std::unique_ptr<DbConnection>* connection,
                           std::string* errorText);

#endif  // KERBOLIN_DB_ODBC_BACKEND_H_
