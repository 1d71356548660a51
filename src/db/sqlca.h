// The status area every database step leaves behind.
#ifndef KERBOLIN_DB_SQLCA_H_
#define KERBOLIN_DB_SQLCA_H_

#include <cstdint>
#include <string>

// Statuses the database layer gives, whichever database answers: 0 success, 100 no row on
// a fetch, anything else a failure. Failures of our own carry the negated number that an
// Oracle server gives for the same condition, so that jobs test the statuses they know.
inline constexpr int32_t kSqlOk = 0;
inline constexpr int32_t kSqlNoRow = 100;
inline constexpr int32_t kSqlValueTooLong = -1406;     // a value over 100 characters
inline constexpr int32_t kSqlTooManyItems = -1007;     // more select-list items than bound
inline constexpr int32_t kSqlUnknownSchema = -1435;    // no such user or schema
inline constexpr int32_t kSqlNotConnected = -1012;     // a query step without a session
inline constexpr int32_t kSqlUnknownService = -12154;  // no backend knows the service name
inline constexpr int32_t kSqlNotOneStatement = -933;   // the text holds a second statement
inline constexpr int32_t kSqlNotDescribable = -1003;   // no describe without executing

struct Sqlca {
  int32_t sqlcode = 0;
  std::string errorText;  // the database's own words for the latest failure, for the trace
};

// The status of the latest database step.
extern Sqlca sqlca;

// Records `status` and `errorText` as the outcome of a database step and returns `status`.
int32_t SetSqlca(int32_t status, const std::string& errorText);

#endif  // KERBOLIN_DB_SQLCA_H_
