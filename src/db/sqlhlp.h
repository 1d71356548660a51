// The run's one database session.
#ifndef KERBOLIN_DB_SQLHLP_H_
#define KERBOLIN_DB_SQLHLP_H_

#include <chrono>
#include <cstdint>
#include <string>

class DbConnection;

// Connects with the connect text "login/pass@net8" and makes `schema` current with the
// schema statement. Returns 0 when the session is open; otherwise the status of the failed
// connect (the schema statement is then not sent) or of the schema statement. The session
// stays open until the process ends: nothing commits, rolls back or disconnects.
int32_t dbConnect(const std::string& login, const std::string& pass, const std::string& net8,
                  const std::string& schema);

// The session dbConnect opened, or nullptr.
DbConnection* CurrentConnection();

// The longest time the database's own timeouts let the work of a run take: every backend
// keeps its connect and statement timeouts, for the connect, the schema statement and the
// query together, within it.
inline constexpr unsigned kDatabaseTimeoutsSeconds = 630;

// The time by which the session's statements must be done, for the sessions dbConnect opens
// after the call. A backend that can end its own statements then (SQLite) does, and they
// fail; the others rely on the caller's watchdog.
void SetStatementDeadline(std::chrono::steady_clock::time_point deadline);

// Asks the database to stop the statement the session is running. Meant for another thread
// while the run waits for the database; does nothing when no session is open or no statement
// runs. It may itself wait for the server, so a caller that must not hang gives it a thread
// of its own.
void CancelRunningStatement();

#endif  // KERBOLIN_DB_SQLHLP_H_
