// The interface every database backend implements. The run sequence talks only to the
// two modules above it (session and dynamic query) and never learns which backend answers;
// a backend is chosen by the prefix of the service name.
#ifndef KERBOLIN_DB_DB_BACKEND_H_
#define KERBOLIN_DB_DB_BACKEND_H_

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/run_state.h"

// The select descriptor: room for 30 items. The describe sets F (minus the number of items
// when there are more than 30); the program sets N, and for each item i < N the buffer
// V[i] of L[i] bytes and the external type T[i] (1, character data).
struct SelectDescriptor {
  int32_t F = 0;
  int32_t N = 0;
  std::array<char*, kMaxFields> V{};
  std::array<int16_t, kMaxFields> T{};
  std::array<int32_t, kMaxFields> L{};
};

// One select-list item as the database describes it.
struct ColumnDescription {
  std::string name;
  std::string type;  // the database's name of the type, with its size where it gives one
};

// The parts of a connect text "user/password@service", split at the first '/' and the last
// '@', and the schema the session is about to make current, which a backend may already
// hand to the server at the connect (SetCurrentSchema still decides and reports).
struct ConnectTarget {
  std::string user;
  std::string password;
  std::string service;
  std::string schema;
};

ConnectTarget SplitConnectText(const std::string& connectText);

// The statement that makes a schema current on the servers that know it; the schema's name
// follows it directly.
inline constexpr char kSchemaStatement[] = "ALTER SESSION SET CURRENT_SCHEMA=";

// Whether `schema` names the one schema of a database file: MAIN, or the file's name
// without its extension, in any letter case.
bool IsDatabaseFileSchema(const std::string& schema, const std::string& databasePath);

// One open database session. Every call returns a status (0 success, 100 no row on a fetch,
// anything else a failure) and keeps the database's own text of the latest failure.
class DbConnection {
 public:
  virtual ~DbConnection() = default;
  DbConnection() = default;
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  // Ends every statement still running at `deadline`, which then fails, where the backend
  // can; the others do nothing.
  virtual void SetStatementDeadline(std::chrono::steady_clock::time_point /*deadline*/) {}

  // Asks the database to stop the statement now running; the call waiting for it then
  // fails. Safe to call from another thread while the session's own thread waits in a
  // call; does nothing when no statement runs.
  virtual void CancelRunningStatement() {}

  // Makes `schema` the session's current schema: by kSchemaStatement and the name where the
  // server knows that statement, by the server's own means where it does not; a database
  // with one schema checks the name. Fails with kSqlUnknownSchema where the server says
  // there is no such schema.
  virtual int32_t SetCurrentSchema(const std::string& schema) = 0;

  // The steps of the one query: prepare, open, describe the select list into `descriptor`
  // (its F), fetch one row into the buffers the descriptor names, close. A step after a
  // failed one still runs and reports its own status.
  virtual int32_t PrepareQuery(const std::string& statement) = 0;
  virtual int32_t OpenQuery() = 0;
  virtual int32_t DescribeQuery(SelectDescriptor* descriptor) = 0;
  // Each bound item's buffer receives the value's text followed by blanks up to L[i] bytes,
  // so that its first 100 characters are the value and its blank fill; a NULL gives blanks
  // only. A value of more than 100 characters gives its first 100 and fails the fetch with
  // kSqlValueTooLong; a negative N binds nothing and fails it with kSqlTooManyItems.
  virtual int32_t FetchRow(const SelectDescriptor& descriptor) = 0;
  virtual int32_t CloseQuery() = 0;

  // Describes the select list of the statement PrepareQuery prepared: each item's name and
  // type, in `*columns`. Never executes the statement: where the driver cannot describe it
  // without running it, fails with kSqlNotDescribable.
  virtual int32_t DescribeColumns(std::vector<ColumnDescription>* columns) = 0;

  // How the server reads quotes and escapes, as far as the session knows.
  virtual SqlDialect Dialect() const { return SqlDialect{}; }

  // The database's own text of the latest failure.
  const std::string& errorText() const { return errorText_; }

 protected:
  // Records a failure's text and returns its status.
  int32_t Fail(int32_t status, const std::string& text) {
    errorText_ = text;
    return status;
  }
  int32_t FailUnknownSchema(const std::string& schema);
  int32_t FailTooManyItems();

  // Puts item `i`'s text of `length` bytes into its buffer, blank-filled behind it; a null
  // `text` (a NULL value) gives blanks only. `cut` says that the driver gave only the first
  // `length` bytes of a longer value. Returns 0, or kSqlValueTooLong when the value has more
  // than 100 characters (the buffer then holds its first 100, never part of a character).
  int32_t StoreItem(const SelectDescriptor& descriptor, int i, const char* text, size_t length,
                    bool cut = false);

 private:
  std::string errorText_;
};

// Opens a session on the backend that claims `target.service`. Returns 0 and the session in
// `*connection`, or a failure status with the reason in `*errorText`; kSqlUnknownService
// when no backend knows the name.
int32_t OpenDbConnection(const ConnectTarget& target, std::unique_ptr<DbConnection>* connection,
                         std::string* errorText);

#endif  // KERBOLIN_DB_DB_BACKEND_H_
