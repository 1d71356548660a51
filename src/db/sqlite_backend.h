// The embedded SQLite backend, claimed by service names "sqlite:PATH".
#ifndef KERBOLIN_DB_SQLITE_BACKEND_H_
#define KERBOLIN_DB_SQLITE_BACKEND_H_

#include <cstdint>
#include <memory>
#include <string>

#include "db/db_backend.h"

// SQLite result codes become statuses -(20000 + primary result code): never -1, 0 or 100.
inline constexpr int32_t kSqliteStatusBase = 20000;
int32_t SqliteStatus(int resultCode);

// How long a read waits for a writer's lock before it fails with SQLITE_BUSY.
inline constexpr int kSqliteBusyTimeoutMs = 10000;

// Opens the existing database file `target.service` (relative to the working directory)
// read-only; user and password are ignored. A missing file is a failed connect, never a new
// empty database.
int32_t OpenSqliteConnection(const ConnectTarget& target, std::unique_ptr<DbConnection>* connection,
                             std::string* errorText);

#endif  // KERBOLIN_DB_SQLITE_BACKEND_H_
