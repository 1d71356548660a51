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

// Bounds on what one statement may make SQLite hold: no text or blob value longer than
// kSqliteMaxValueBytes (a longer one fails with SQLITE_TOOBIG, status -20018), and no more
// than kSqliteHeapLimitBytes of memory in all (SQLITE_NOMEM, status -20007). A value the run
// carries has 100 characters; the page cache takes 2 MiB.
inline constexpr int kSqliteMaxValueBytes = 1000000;
inline constexpr long long kSqliteHeapLimitBytes = 32LL << 20;

// Opens the existing database file `target.service` (relative to the working directory)
// read-only; user and password are ignored. A missing file is a failed connect, never a new
// empty database. The session reaches nothing beyond reading the file: no extensions, no
// FTS3 tokenizer addresses, no schema tricks (defensive mode, untrusted schema), and the
// bounds above; where one of these cannot be set, the connect fails.
int32_t OpenSqliteConnection(const ConnectTarget& target, std::unique_ptr<DbConnection>* connection,
                             std::string* errorText);

#endif  // KERBOLIN_DB_SQLITE_BACKEND_H_
