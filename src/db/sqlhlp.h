// The run's one database session.
#ifndef KERBOLIN_DB_SQLHLP_H_
#define KERBOLIN_DB_SQLHLP_H_

#include <cstdint>
#include <string>

class DbConnection;

// The schema statement; the schema name follows it directly.
inline constexpr char kSchemaStatement[] = "ALTER SESSION SET CURRENT_SCHEMA=";

// Connects with the connect text "login/pass@net8" and makes `schema` current with the
// schema statement. Returns 0 when the session is open; otherwise the status of the failed
// connect (the schema statement is then not sent) or of the schema statement. The session
// stays open until the process ends: nothing commits, rolls back or disconnects.
int32_t dbConnect(const std::string& login, const std::string& pass, const std::string& net8,
                  const std::string& schema);

// The session dbConnect opened, or nullptr.
DbConnection* CurrentConnection();

#endif  // KERBOLIN_DB_SQLHLP_H_
