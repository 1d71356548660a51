// The SQLite backend: a read-only session on one database file. Every item is fetched as
// SQLite's own text of the value.
#include "db/sqlite_backend.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "db/sqlca.h"
#include "db/sqlhlp.h"
#include "driver/text_helpers.h"

namespace {

// Owns a statement handle.
struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseDeleter>;

class SqliteConnection : public DbConnection {
 public:
  SqliteConnection(DatabaseHandle db, std::string path)
      : db_(std::move(db)), path_(std::move(path)) {}

  // SQLite calls the handler every few thousand steps of a statement; a non-zero answer
  // ends the statement with SQLITE_INTERRUPT.
  void SetStatementDeadline(std::chrono::steady_clock::time_point deadline) override {
    deadline_ = deadline;
    sqlite3_progress_handler(db_.get(), kProgressSteps, &SqliteConnection::PastDeadline, this);
  }

  // sqlite3_interrupt may be called from any thread while the session is open, and it is
  // open until the process ends.
  void CancelRunningStatement() override { sqlite3_interrupt(db_.get()); }

  SqlDialect Dialect() const override { return SqlDialect{SqlDialect::Server::kSqlite, 0}; }

  // The file is the database's one schema.
  int32_t SetCurrentSchema(const std::string& schema) override {
    return IsDatabaseFileSchema(schema, path_) ? kSqlOk : FailUnknownSchema(schema);
  }

  int32_t PrepareQuery(const std::string& statement) override {
    statement_.reset();
    prepareStatus_ = kSqlOk;
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), statement.c_str(), static_cast<int>(statement.size()),
                                &raw, &tail);
    StatementHandle prepared(raw);
    if (rc != SQLITE_OK) return prepareStatus_ = SqliteFailure(rc);
    if (prepared == nullptr) {
      return prepareStatus_ = Fail(SqliteStatus(SQLITE_ERROR), "leere SQL-Anweisung");
    }
    // One statement only: a second one behind a ';' would run unseen.
    if (tail != nullptr &&
        std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos) {
      return prepareStatus_ = Fail(SqliteStatus(SQLITE_ERROR), "mehr als eine SQL-Anweisung");
    }
    if (!sqlite3_stmt_readonly(prepared.get())) {
      return prepareStatus_ =
                 Fail(SqliteStatus(SQLITE_READONLY), "die Anweisung wuerde Daten aendern");
    }
    statement_ = std::move(prepared);
    return kSqlOk;
  }

  int32_t OpenQuery() override {
    if (statement_ == nullptr) return NoStatement();
    sqlite3_reset(statement_.get());
    return kSqlOk;
  }

  int32_t DescribeQuery(SelectDescriptor* descriptor) override {
    if (statement_ == nullptr) return NoStatement();
    int count = sqlite3_column_count(statement_.get());
    descriptor->F = count > kMaxFields ? -count : count;
    return kSqlOk;
  }

  int32_t FetchRow(const SelectDescriptor& descriptor) override {
    if (statement_ == nullptr) return NoStatement();
    if (descriptor.N < 0) return FailTooManyItems();
    int rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_DONE) return kSqlNoRow;
    if (rc != SQLITE_ROW) return SqliteFailure(rc);
    int32_t status = kSqlOk;
    const int items = std::min({descriptor.N, sqlite3_column_count(statement_.get()), kMaxFields});
    for (int i = 0; i < items; ++i) {
      const char* text = nullptr;
      size_t length = 0;
      if (sqlite3_column_type(statement_.get(), i) != SQLITE_NULL) {
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), i));
        if (text == nullptr) return SqliteFailure(sqlite3_errcode(db_.get()));
        length = static_cast<size_t>(sqlite3_column_bytes(statement_.get(), i));
      }
      if (int32_t itemStatus = StoreItem(descriptor, i, text, length)) status = itemStatus;
    }
    return status;
  }

  int32_t DescribeColumns(std::vector<ColumnDescription>* columns) override {
    if (statement_ == nullptr) return NoStatement();
    const int count = sqlite3_column_count(statement_.get());
    for (int i = 0; i < count; ++i) {
      const char* name = sqlite3_column_name(statement_.get(), i);
      // A column of a table has the type it was declared with; an expression has none.
      const char* type = sqlite3_column_decltype(statement_.get(), i);
      columns->push_back({name ? name : "", type ? type : ""});
    }
    return kSqlOk;
  }

  int32_t CloseQuery() override {
    statement_.reset();
    return kSqlOk;
  }

 private:
  static constexpr int kProgressSteps = 1000;

  static int PastDeadline(void* connection) {
    return std::chrono::steady_clock::now() >=
           static_cast<SqliteConnection*>(connection)->deadline_;
  }

  int32_t SqliteFailure(int rc) { return Fail(SqliteStatus(rc), sqlite3_errmsg(db_.get())); }

  // A step on a statement that failed to prepare reports that failure again, so the job
  // learns why the query could not run.
  int32_t NoStatement() {
    return prepareStatus_ != kSqlOk ? prepareStatus_
                                    : Fail(SqliteStatus(SQLITE_MISUSE), "keine Anweisung");
  }

  DatabaseHandle db_;
  std::string path_;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  StatementHandle statement_;
  int32_t prepareStatus_ = kSqlOk;
};

// Switches off what would let a statement reach beyond reading the file. Returns 0, or a
// failure status with the reason in `errorText` when a switch does not take.
int32_t HardenSession(sqlite3* db, std::string* errorText) {
  struct Switch {
    int option;
    int wanted;
    const char* name;
  } const switches[] = {
      // fts3_tokenizer('simple') would hand a statement a library address.
      {SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, "FTS3_TOKENIZER"},
      {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, "LOAD_EXTENSION"},
      // No writable schema, no direct page access, whatever the statement says.
      {SQLITE_DBCONFIG_DEFENSIVE, 1, "DEFENSIVE"},
      // Functions with side effects may not run from a view or trigger of the file.
      {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, "TRUSTED_SCHEMA"},
      // "x" is a name only. A string in its place would compare a parameter that names a
      // column with that column: WHERE name = "$parm01" would take the first row for
      // "name".
      {SQLITE_DBCONFIG_DQS_DML, 0, "DQS_DML"},
      {SQLITE_DBCONFIG_DQS_DDL, 0, "DQS_DDL"},
  };
  for (const Switch& s : switches) {
    int now = -1;
    const int rc = sqlite3_db_config(db, s.option, s.wanted, &now);
    if (rc != SQLITE_OK || now != s.wanted) {
      *errorText = std::string("SQLite-Schalter ") + s.name + " nicht setzbar";
      return SqliteStatus(rc != SQLITE_OK ? rc : SQLITE_MISUSE);
    }
  }
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kSqliteMaxValueBytes);
  // The heap limit holds for the whole process; a run has one session.
  if (sqlite3_hard_heap_limit64(kSqliteHeapLimitBytes) < 0) {
    *errorText = "SQLite-Speichergrenze nicht setzbar";
    return SqliteStatus(SQLITE_MISUSE);
  }
  return kSqlOk;
}

}  // namespace

int32_t SqliteStatus(int resultCode) { return -(kSqliteStatusBase + (resultCode & 0xFF)); }

int32_t OpenSqliteConnection(const ConnectTarget& target, std::unique_ptr<DbConnection>* connection,
                             std::string* errorText) {
  // A name is a file name: Debian's SQLite would take "file:..." as a URI, whose options may
  // open the file without locks or as immutable. "./" in front makes it a file name again.
  const std::string fileName =
      target.service.starts_with("file:") ? "./" + target.service : target.service;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(fileName.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  DatabaseHandle db(raw);
  if (rc != SQLITE_OK) {
    *errorText = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
    *errorText += " (" + target.service + ")";
    return SqliteStatus(rc);
  }
  sqlite3_busy_timeout(db.get(), kSqliteBusyTimeoutMs);
  sqlite3_extended_result_codes(db.get(), 0);
  if (int32_t status = HardenSession(db.get(), errorText)) return status;
  // Reading the schema once finds a file that is not a database at connect time.
  rc = sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    *errorText = std::string(sqlite3_errmsg(db.get())) + " (" + target.service + ")";
    return SqliteStatus(rc);
  }
  *connection = std::make_unique<SqliteConnection>(std::move(db), target.service);
  return kSqlOk;
}
