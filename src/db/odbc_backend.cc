// The ODBC backend: one connection through the driver manager (unixODBC, or the system's
// ODBC on Windows), autocommit off and never committed, every item bound as character data.
// The session is set up with as few messages to the server as its driver allows
// (db/odbc_session.h).
#include "db/odbc_backend.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "db/odbc_driver_manager.h"
#include "db/odbc_session.h"
#include "db/odbc_text.h"
#include "db/sqlca.h"
#include "db/sqlhlp.h"
#include "driver/text_helpers.h"
#include "platform/environment.h"
#include "platform/secure_wipe.h"

namespace {

// Statuses for SQLSTATEs without a usable native error number.
struct SqlStateStatus {
  const char* prefix;  // a whole SQLSTATE, or its class of two characters
  int32_t status;
};

constexpr SqlStateStatus kSqlStateStatuses[] = {
    {"IM002", kSqlUnknownService},  // no such data source, no default driver
    {"28", -1017},                  // invalid user name or password
    {"08", -12541},                 // no connection to the server
    {"HYT", -1013},                 // timeout: the call was cancelled
    {"57014", -1013},               // the server cancelled the statement (its own timeout)
    {"3F000", kSqlUnknownSchema},   // no such schema
    {"42S02", -942},                // no such table or view
    {"42P01", -942},
    {"42S22", -904},  // no such column
    {"42703", -904},
    {"42", -900},                 // any other syntax or access rule violation
    {"22001", kSqlValueTooLong},  // string data, right truncation
    {"01004", kSqlValueTooLong},
    {"25006", -16000},  // a write in a read-only transaction
    {"22", -1722},      // data exceptions: invalid number and the like
};
constexpr int32_t kOtherOdbcFailure = -9999;

// One ODBC handle, freed on every path.
class OdbcHandle {
 public:
  OdbcHandle() = default;
  ~OdbcHandle() { Reset(); }
  OdbcHandle(const OdbcHandle&) = delete;
  OdbcHandle& operator=(const OdbcHandle&) = delete;

  SQLRETURN Allocate(SQLSMALLINT type, SQLHANDLE parent) {
    Reset();
    type_ = type;
    return SQLAllocHandle(type, parent, &handle_);
  }
  void Reset() {
    if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
    handle_ = SQL_NULL_HANDLE;
  }
  // Forgets the handle without freeing it: for a statement that SQLDisconnect freed.
  void Forget() { handle_ = SQL_NULL_HANDLE; }
  SQLHANDLE get() const { return handle_; }
  SQLSMALLINT type() const { return type_; }

 private:
  SQLSMALLINT type_ = 0;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Reads the diagnostics of `handle` after a failed call: the status of the first record and
// the text of all of them.
int32_t OdbcError(const OdbcHandle& handle, std::string* text) {
  int32_t status = kOtherOdbcFailure;
  text->clear();
  for (SQLSMALLINT record = 1; record <= 8; ++record) {
    std::string sqlState;
    SQLINTEGER native = 0;
    std::string message;
    if (!OdbcDiagnostic(handle.type(), handle.get(), record, &sqlState, &native, &message)) break;
    if (record == 1) status = OdbcStatus(sqlState, native);
    if (!text->empty()) *text += " / ";
    *text += "[" + sqlState + "] " + message;
  }
  if (text->empty()) *text = "ODBC-Aufruf fehlgeschlagen ohne Diagnose";
  return status;
}

void AppendConnectionStringValue(std::string* text, const std::string& value);

// The connection string that names the data source `name`.
std::string DataSourceConnectionString(const std::string& name) {
  std::string text = "DSN=";
  AppendConnectionStringValue(&text, name);
  return text;
}

// `connectionString` with `settings` behind it: the drivers take the last value of a key.
std::string WithSettings(std::string connectionString, const std::string& settings) {
  if (settings.empty()) return connectionString;
  if (!connectionString.empty() && connectionString.back() != ';') connectionString += ';';
  return connectionString + settings;
}

class OdbcConnection;

// What differs between the servers behind the drivers this program knows: the settings the
// connect adds and the log-in carries, the session's set-up, how a schema is made current,
// what guards the query before the driver, how it travels, and how the server reads quotes.
// One is chosen by the driver at the connect (PostgreSQL's, MariaDB's, any other); a new
// server's quirks are one more of these.
class OdbcServer {
 public:
  virtual ~OdbcServer() = default;

  // What the connect string adds behind the data source's own settings for `service` (the
  // drivers take the last value of a key). False when the data source's settings cannot be
  // read.
  virtual bool DriverSettings(OdbcConnection& /*connection*/, const std::string& /*service*/,
                              std::string* settings) {
    settings->clear();
    return true;
  }
  // What the log-in takes before the connect, for a plain schema name, so that it does the
  // work of statements that would each cost a round trip.
  virtual void PrepareLogin(OdbcConnection& /*connection*/, const std::string& /*schema*/) {}
  // Why the server the driver reached (its upper-cased SQL_DBMS_NAME) is not served through
  // this driver; empty when it is.
  virtual std::string Refusal(const std::string& dbms) const = 0;
  // Makes the session read-only (and, on POSIX, UTF-8) in the server's own words, before the
  // first transaction; may find the schema the log-in made current.
  virtual int32_t SetUpSession(OdbcConnection& /*connection*/, const std::string& /*schema*/) {
    return kSqlOk;
  }
  virtual int32_t SetCurrentSchema(OdbcConnection& connection, const std::string& schema) = 0;
  // A failure status when `statement` must not reach the driver; 0 when it may.
  virtual int32_t GuardQuery(OdbcConnection& /*connection*/, const std::string& /*statement*/) {
    return kSqlOk;
  }
  // Whether the query goes to the driver in one call at the execute (SQLExecDirect) instead
  // of a prepare and an execute, and what goes in front of it then.
  virtual bool DirectExecution() const { return false; }
  virtual std::string QueryPrefix() const { return std::string(); }
  virtual SqlDialect Dialect(const OdbcConnection& connection) const = 0;
};

class OdbcConnection : public DbConnection {
  friend class PostgresServer;
  friend class MariadbServer;
  friend class OtherServer;

 public:
  int32_t Connect(const ConnectTarget& target) {
    if (!Succeeded(environment_.Allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE))) {
      return Fail(kOtherOdbcFailure, "ODBC-Umgebung nicht verfuegbar");
    }
    SQLSetEnvAttr(environment_.get(), SQL_ATTR_ODBC_VERSION,
                  reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!Succeeded(connection_.Allocate(SQL_HANDLE_DBC, environment_.get()))) {
      return EnvironmentFailure();
    }
    SQLSetConnectAttr(connection_.get(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(kOdbcLoginTimeoutSeconds)),
                      0);
    SQLSetConnectAttr(connection_.get(), SQL_ATTR_CONNECTION_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(kOdbcLoginTimeoutSeconds)),
                      0);
    server_ = ServerFor(IdentifyDriver(target.service));
    if (IsPlainSchemaName(target.schema)) server_->PrepareLogin(*this, target.schema);
    SQLRETURN rc;
    std::string driverSettings;
    if (!server_->DriverSettings(*this, target.service, &driverSettings)) {
      return Fail(kOtherOdbcFailure, "Die Einstellungen der Datenquelle sind nicht lesbar");
    }
    const bool isConnectionString = target.service.find('=') != std::string::npos;
    if (isConnectionString || !driverSettings.empty()) {
      std::string text = OdbcConnectionString(
          WithSettings(
              isConnectionString ? target.service : DataSourceConnectionString(target.service),
              driverSettings),
          target.user, target.password);
      rc = OdbcDriverConnect(connection_.get(), text);
      SecureWipe(&text);
    } else {
      rc = OdbcConnect(connection_.get(), target.service, target.user, target.password);
    }
    if (!Succeeded(rc)) return Failure(connection_, rc);
    connected_ = true;
    narrowDriver_ = OdbcDriverLacksWideFunctions(connection_.get());
    dbmsName_ = GetInfoText(SQL_DBMS_NAME);
    if (const std::string refusal = server_->Refusal(Upper(dbmsName_)); !refusal.empty()) {
      return Fail(kOtherOdbcFailure, refusal);
    }
    SQLSetConnectAttr(connection_.get(), SQL_ATTR_ACCESS_MODE,
                      reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    // Before the first transaction (in autocommit, or on MariaDB, whose SET statements begin
    // none), so the settings hold for the transaction the query runs in.
    if (int32_t status = server_->SetUpSession(*this, target.schema)) return status;
    // Nothing a query does may last: no autocommit, and no commit ever.
    if (AutocommitIsOn()) {
      rc = SQLSetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT,
                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
      if (!Succeeded(rc)) return Failure(connection_);
    }
    return kSqlOk;
  }

  // The transaction ends with the session: the server rolls back what a session leaves
  // open, so a rollback of our own would only cost a message. A driver that will not close
  // a session with an open transaction gets the rollback first. The disconnect frees the
  // query's statement too: freed on its own first, a statement prepared on the server would
  // cost a message to free it there (PostgreSQL's DEALLOCATE) just before the session ends.
  ~OdbcConnection() override {
    if (!connected_) {
      statement_.Reset();
      return;
    }
    if (!Succeeded(SQLDisconnect(connection_.get()))) {
      SQLEndTran(SQL_HANDLE_DBC, connection_.get(), SQL_ROLLBACK);
      if (!Succeeded(SQLDisconnect(connection_.get()))) {
        statement_.Reset();
        return;
      }
    }
    statement_.Forget();
  }

  int32_t SetCurrentSchema(const std::string& schema) override {
    if (schemaAtLogin_ && schema == loginSchema_) {
      return loginSchemaFound_ ? kSqlOk : FailUnknownSchema(schema);
    }
    return server_->SetCurrentSchema(*this, schema);
  }

  int32_t PrepareQuery(const std::string& statement) override {
    prepareStatus_ = kSqlOk;
    openStatus_ = kSqlOk;
    if (narrowDriver_ && !IsAsciiText(statement)) return prepareStatus_ = FailNarrowDriver();
    if (int32_t status = NewStatement()) return prepareStatus_ = status;
    describePrepared_ = false;
    if (int32_t status = server_->GuardQuery(*this, statement)) {
      statement_.Reset();
      return prepareStatus_ = status;
    }
    if (DirectExecution()) {
      query_ = server_->QueryPrefix() + statement;
      return kSqlOk;
    }
    SQLRETURN rc = OdbcPrepare(statement_.get(), statement);
    if (!Succeeded(rc)) {
      prepareStatus_ = Failure(statement_, rc);
      statement_.Reset();
    }
    return prepareStatus_;
  }

  int32_t OpenQuery() override {
    if (statement_.get() == SQL_NULL_HANDLE) return NoStatement();
    SQLRETURN rc = WhileRunning(statement_.get(), [this] {
      return DirectExecution() && !describePrepared_ ? OdbcExecDirect(statement_.get(), query_)
                                                     : SQLExecute(statement_.get());
    });
    // Many drivers send the statement to the server only here, so this is where a wrong
    // statement shows; the describe reports it again.
    if (!Succeeded(rc) && rc != SQL_NO_DATA) return openStatus_ = Failure(statement_, rc);
    return kSqlOk;
  }

  int32_t DescribeQuery(SelectDescriptor* descriptor) override {
    if (statement_.get() == SQL_NULL_HANDLE) return NoStatement();
    if (openStatus_ != kSqlOk) return openStatus_;
    SQLSMALLINT count = 0;
    if (!Succeeded(SQLNumResultCols(statement_.get(), &count))) return Failure(statement_);
    descriptor->F = count > kMaxFields ? -count : count;
    return kSqlOk;
  }

  int32_t FetchRow(const SelectDescriptor& descriptor) override {
    if (statement_.get() == SQL_NULL_HANDLE) return NoStatement();
    if (descriptor.N < 0) return FailTooManyItems();
    SQLSMALLINT columns = 0;
    SQLNumResultCols(statement_.get(), &columns);
    const int items = std::min<int>({descriptor.N, columns, kMaxFields});
    // Each item lands in a buffer one byte longer than its slot, for the terminator the
    // driver writes; the slot itself keeps none. A slot has room for 100 characters of
    // four bytes each, so a value the driver has to cut has more than 100 characters.
    for (int i = 0; i < items; ++i) {
      SQLRETURN rc = columns_[i].Bind(statement_.get(), static_cast<SQLUSMALLINT>(i + 1));
      if (!Succeeded(rc)) return Failure(statement_);
    }
    SQLRETURN rc = WhileRunning(statement_.get(), [this] { return SQLFetch(statement_.get()); });
    if (rc == SQL_NO_DATA) return kSqlNoRow;
    if (!Succeeded(rc)) return Failure(statement_);
    int32_t status = kSqlOk;
    for (int i = 0; i < items; ++i) {
      std::string text;
      bool cut = false;
      const bool notNull = columns_[i].Text(&text, &cut);
      if (narrowDriver_ && notNull && !IsAsciiText(text)) return FailNarrowDriver();
      if (int32_t itemStatus =
              StoreItem(descriptor, i, notNull ? text.data() : nullptr, text.size(), cut)) {
        status = itemStatus;
      }
    }
    return status;
  }

  // Most drivers describe a prepared statement: PostgreSQL's through the server's own
  // describe of a server-side prepare, MariaDB's and SQLite's from their prepare. A driver
  // that cannot describe it without running it says so by failing, and the describe ends
  // there: it never executes the statement.
  int32_t DescribeColumns(std::vector<ColumnDescription>* columns) override {
    if (statement_.get() == SQL_NULL_HANDLE) return NoStatement();
    // A run sends the query only at its execute; to be described without running, it is
    // prepared here.
    if (DirectExecution() && !describePrepared_) {
      SQLRETURN rc = OdbcPrepare(statement_.get(), query_);
      if (!Succeeded(rc)) return Failure(statement_, rc);
      describePrepared_ = true;
    }
    SQLSMALLINT count = 0;
    if (!Succeeded(SQLNumResultCols(statement_.get(), &count))) {
      std::string sqlState;
      SQLINTEGER native = 0;
      std::string message;
      // A sequence error, or a feature the driver lacks: it would have to execute first.
      if (OdbcDiagnostic(statement_.type(), statement_.get(), 1, &sqlState, &native, &message) &&
          (sqlState == "HY010" || sqlState == "HYC00" || sqlState == "24000")) {
        return Fail(kSqlNotDescribable,
                    "Der Treiber beschreibt die Anweisung nur nach dem Ausfuehren; sie wurde "
                    "nicht ausgefuehrt [" +
                        sqlState + "] " + message);
      }
      return Failure(statement_);
    }
    for (SQLSMALLINT i = 1; i <= count; ++i) {
      ColumnDescription column;
      SQLULEN size = 0;
      if (!Succeeded(OdbcDescribeColumn(statement_.get(), static_cast<SQLUSMALLINT>(i),
                                        &column.name, &column.type, &size))) {
        return Failure(statement_);
      }
      if (size > 0 && size < 1000000) column.type += "(" + std::to_string(size) + ")";
      columns->push_back(column);
    }
    return kSqlOk;
  }

  // SQLCancel is the one ODBC call meant for another thread while a call on the statement
  // waits; the mutex keeps the handle from being freed under it.
  void CancelRunningStatement() override {
    std::lock_guard<std::mutex> lock(runningMutex_);
    if (running_ != SQL_NULL_HANDLE) SQLCancel(running_);
  }

  // Closes the cursor and keeps the statement for the disconnect to free.
  int32_t CloseQuery() override {
    if (statement_.get() == SQL_NULL_HANDLE) return kSqlOk;
    SQLRETURN rc = SQLCloseCursor(statement_.get());
    return Succeeded(rc) ? kSqlOk : Failure(statement_);
  }

 private:
  // Runs `call`, a driver call that may wait for the server, with `handle` as the statement
  // that CancelRunningStatement stops meanwhile.
  template <typename Call>
  SQLRETURN WhileRunning(SQLHANDLE handle, Call call) {
    SetRunning(handle);
    const SQLRETURN rc = call();
    SetRunning(SQL_NULL_HANDLE);
    return rc;
  }

  void SetRunning(SQLHANDLE handle) {
    std::lock_guard<std::mutex> lock(runningMutex_);
    running_ = handle;
  }

  // The status and text of a failed call; `rc` is what the call returned.
  int32_t Failure(const OdbcHandle& handle, SQLRETURN rc = SQL_ERROR) {
    if (rc == kOdbcTextNotConvertible) {
      return Fail(kOtherOdbcFailure, "Text ist kein UTF-8 und kann nicht an ODBC gehen");
    }
    std::string text;
    int32_t status = OdbcError(handle, &text);
    return Fail(status, text);
  }

  int32_t EnvironmentFailure() { return Failure(environment_); }

  // A text beyond ASCII through a driver with only narrow functions: the driver manager
  // converts it through the ANSI code page, which turns a character it lacks into another.
  int32_t FailNarrowDriver() {
    return Fail(kOtherOdbcFailure,
                "Der ODBC-Treiber hat nur ANSI-Funktionen und traegt Zeichen ausserhalb von ASCII "
                "nicht sicher; bitte den Unicode-Treiber einrichten");
  }

  // The kind of driver the service name leads to, from the connection string or the
  // driver manager's lists; kOther when that cannot be told for certain.
  OdbcDriverKind IdentifyDriver(const std::string& service) {
    std::string driver;
    if (service.find('=') == std::string::npos) {
      driver = OdbcDataSourceDriver(environment_.get(), service);
    } else {
      driver = ConnectionStringValue(service, "DRIVER");
      const std::string dataSource = ConnectionStringValue(service, "DSN");
      if (!dataSource.empty()) {
        // Driver managers differ on which of the two wins: both must lead to one kind.
        const OdbcDriverKind kind =
            KindOfDriver(OdbcDataSourceDriver(environment_.get(), dataSource));
        if (!driver.empty() && KindOfDriver(driver) != kind) return OdbcDriverKind::kOther;
        return kind;
      }
    }
    return KindOfDriver(driver);
  }

  OdbcDriverKind KindOfDriver(const std::string& driver) {
    if (driver.empty()) return OdbcDriverKind::kOther;
    return DriverKindOfLibrary(
        IsDriverLibraryPath(driver) ? driver : OdbcDriverLibrary(environment_.get(), driver));
  }

  void RememberLoginSchema(const std::string& schema, bool found) {
    schemaAtLogin_ = true;
    loginSchema_ = schema;
    loginSchemaFound_ = found;
  }

  bool AutocommitIsOn() {
    SQLULEN autocommit = SQL_AUTOCOMMIT_ON;
    if (!Succeeded(SQLGetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT, &autocommit,
                                     sizeof autocommit, nullptr))) {
      return true;
    }
    return autocommit != SQL_AUTOCOMMIT_OFF;
  }

  // MariaDB's driver sends the server's prepare and execute of a directly executed
  // statement together (OdbcServer).
  bool DirectExecution() const { return server_->DirectExecution(); }

  int32_t NoStatement() {
    return prepareStatus_ != kSqlOk ? prepareStatus_ : Fail(kOtherOdbcFailure, "keine Anweisung");
  }

  int32_t NewStatement() {
    if (!Succeeded(statement_.Allocate(SQL_HANDLE_STMT, connection_.get()))) {
      return Failure(connection_);
    }
    // A session whose server cancels statements itself needs no driver to tell it again.
    if (!timeoutInSession_) {
      SQLSetStmtAttr(statement_.get(), SQL_ATTR_QUERY_TIMEOUT,
                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(kOdbcQueryTimeoutSeconds)),
                     0);
    }
    return kSqlOk;
  }

  // Prepares and executes `statement` on a statement handle of its own.
  int32_t ExecuteDirect(const std::string& statement) {
    OdbcHandle handle;
    if (!Succeeded(handle.Allocate(SQL_HANDLE_STMT, connection_.get()))) {
      return Failure(connection_);
    }
    if (DirectExecution()) {
      SQLRETURN rc =
          WhileRunning(handle.get(), [&] { return OdbcExecDirect(handle.get(), statement); });
      return Succeeded(rc) || rc == SQL_NO_DATA ? kSqlOk : Failure(handle, rc);
    }
    SQLRETURN rc = OdbcPrepare(handle.get(), statement);
    // The execute runs even after a failed prepare and reports its own outcome.
    int32_t prepareStatus = Succeeded(rc) ? kSqlOk : Failure(handle, rc);
    rc = WhileRunning(handle.get(), [&handle] { return SQLExecute(handle.get()); });
    if (Succeeded(rc) || rc == SQL_NO_DATA) return kSqlOk;
    std::string executeText;
    int32_t status = OdbcError(handle, &executeText);
    if (prepareStatus != kSqlOk) return prepareStatus;
    return Fail(status, executeText);
  }

  // Runs a query of up to three text items and reads them; the second and third, where
  // asked for, must not be NULL.
  int32_t QueryTexts(const std::string& statement, std::string* first, bool* firstIsNull,
                     std::string* second, std::string* third = nullptr) {
    OdbcHandle handle;
    if (!Succeeded(handle.Allocate(SQL_HANDLE_STMT, connection_.get()))) {
      return Failure(connection_);
    }
    SQLRETURN rc =
        WhileRunning(handle.get(), [&] { return OdbcExecDirect(handle.get(), statement); });
    if (!Succeeded(rc)) return Failure(handle, rc);
    rc = WhileRunning(handle.get(), [&handle] { return SQLFetch(handle.get()); });
    if (rc == SQL_NO_DATA) {
      *firstIsNull = true;
      return kSqlOk;
    }
    if (!Succeeded(rc)) return Failure(handle);
    if (!Succeeded(OdbcGetText(handle.get(), 1, first, firstIsNull))) return Failure(handle);
    bool secondIsNull = false;
    if (second != nullptr && !Succeeded(OdbcGetText(handle.get(), 2, second, &secondIsNull))) {
      return Failure(handle);
    }
    if (third != nullptr && !Succeeded(OdbcGetText(handle.get(), 3, third, &secondIsNull))) {
      return Failure(handle);
    }
    return kSqlOk;
  }

  std::string GetInfoText(SQLUSMALLINT what) { return OdbcInfoText(connection_.get(), what); }

  static std::unique_ptr<OdbcServer> ServerFor(OdbcDriverKind driver);

 public:
  SqlDialect Dialect() const override { return server_->Dialect(*this); }

 private:
  OdbcHandle environment_;
  OdbcHandle connection_;
  OdbcHandle statement_;
  std::mutex runningMutex_;
  SQLHANDLE running_ = SQL_NULL_HANDLE;  // the statement a call waits on, for a cancel
  bool connected_ = false;
  std::string dbmsName_;
  std::unique_ptr<OdbcServer> server_;  // chosen by the driver, at the connect
  bool narrowDriver_ = false;           // text beyond ASCII is refused (Windows)
  bool timeoutInSession_ = false;       // the server cancels a statement itself
  bool schemaAtLogin_ = false;          // the log-in already decided about loginSchema_
  bool loginSchemaFound_ = false;
  std::string loginSchema_;
  std::string query_;              // the query, for drivers that get it at the execute
  bool describePrepared_ = false;  // query_ was prepared to be described
  int32_t prepareStatus_ = kSqlOk;
  int32_t openStatus_ = kSqlOk;
  OdbcTextColumn columns_[kMaxFields];
};

// PostgreSQL through psqlODBC: the log-in carries the session's settings where it can, the
// query is prepared on the server, whose parse takes one statement only, and a text the
// driver would itself send as several statements never reaches it.
class PostgresServer final : public OdbcServer {
 public:
  bool DriverSettings(OdbcConnection& /*connection*/, const std::string& /*service*/,
                      std::string* settings) override {
    *settings = kPostgresDriverSettings;
    return true;
  }

  void PrepareLogin(OdbcConnection& /*connection*/, const std::string& schema) override {
    startupSettings_ = SetEnvironmentValue(
        "PGOPTIONS",
        PostgresStartupOptions(EnvironmentValue("PGOPTIONS"), schema, kOdbcQueryTimeoutSeconds));
    // The driver takes the session's encoding from the process's locale unless this names
    // one, and would then change it right after the connect.
    if (startupSettings_ && !KERBOLIN_WINDOWS) {
      startupSettings_ = SetEnvironmentValue("PGCLIENTENCODING", "UTF8");
    }
  }

  std::string Refusal(const std::string& dbms) const override {
    if (dbms.find("POSTGRES") != std::string::npos) return std::string();
    return "Der psqlODBC-Treiber meldet keinen PostgreSQL-Server: ob der Server die Anweisung "
           "als eine einzige prueft, ist nicht sicher";
  }

  // Proven by one query where the log-in carried the settings, made by statements otherwise.
  int32_t SetUpSession(OdbcConnection& connection, const std::string& schema) override {
    if (startupSettings_) {
      std::string current;
      std::string settings;
      std::string conformingStrings;
      bool currentIsNull = true;
      // A server that cannot answer the check gets the statements, which report for it.
      const int32_t status =
          connection.QueryTexts(PostgresSessionCheck(kOdbcQueryTimeoutSeconds, !KERBOLIN_WINDOWS),
                                &current, &currentIsNull, &settings, &conformingStrings);
      if (status == kSqlOk) NoteConformingStrings(conformingStrings);
      if (status == kSqlOk && settings == "ja" &&
          (currentIsNull || current == PostgresFoldedName(schema))) {
        connection.RememberLoginSchema(schema, !currentIsNull);
        connection.timeoutInSession_ = true;
        return kSqlOk;
      }
    }
    if (int32_t status =
            connection.ExecuteDirect("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")) {
      return status;
    }
    // Through the narrow functions (POSIX) text passes as the server sends it, and the
    // driver may pick the session's encoding from the process's locale: the ANSI driver
    // takes SQL_ASCII under the C locale of a cron job, and a LATIN1 database then hands
    // over Latin-1 bytes. On Windows the wide functions carry Unicode and the driver
    // converts itself.
    if (KERBOLIN_WINDOWS) return kSqlOk;
    return connection.ExecuteDirect("SET client_encoding TO 'UTF8'");
  }

  // search_path takes names that do not exist; current_schema() then reads NULL.
  int32_t SetCurrentSchema(OdbcConnection& connection, const std::string& schema) override {
    if (int32_t status = connection.ExecuteDirect("SET search_path TO " + schema)) return status;
    std::string current;
    std::string conformingStrings;
    bool isNull = true;
    if (int32_t status = connection.QueryTexts(
            "SELECT current_schema(), current_setting('standard_conforming_strings')", &current,
            &isNull, &conformingStrings)) {
      return status;
    }
    NoteConformingStrings(conformingStrings);
    if (isNull) return connection.FailUnknownSchema(schema);
    return kSqlOk;
  }

  int32_t GuardQuery(OdbcConnection& connection, const std::string& statement) override {
    if (PostgresDriverSendsOneStatement(statement, StringsFor(connection, statement))) {
      return kSqlOk;
    }
    return connection.Fail(kSqlNotOneStatement,
                           "Die Anweisung ist nicht sicher eine einzige; der PostgreSQL-Treiber "
                           "schickte sie ohne Pruefung durch den Server als mehrere");
  }

  // standard_conforming_strings comes with the query that checks the session or the schema.
  SqlDialect Dialect(const OdbcConnection& /*connection*/) const override {
    return SqlDialect{SqlDialect::Server::kPostgres, backslashEscapes_};
  }

 private:
  void NoteConformingStrings(const std::string& setting) {
    if (setting == "on" || setting == "off") backslashEscapes_ = setting == "off" ? 1 : 0;
  }

  // How the session reads a backslash in a literal, where `statement` holds one: only then
  // do the two readings differ. The query that checks the session's settings has read it
  // already; where that query was not used, the server is asked, once per session.
  PostgresStrings StringsFor(OdbcConnection& connection, const std::string& statement) {
    if (statement.find('\\') == std::string::npos) return PostgresStrings::kStandard;
    if (backslashEscapes_ < 0) {
      std::string setting;
      bool isNull = true;
      if (connection.QueryTexts("SHOW standard_conforming_strings", &setting, &isNull, nullptr) ==
              kSqlOk &&
          !isNull) {
        NoteConformingStrings(setting);
      }
    }
    if (backslashEscapes_ < 0) return PostgresStrings::kUnknown;
    return backslashEscapes_ == 1 ? PostgresStrings::kBackslashEscapes : PostgresStrings::kStandard;
  }

  bool startupSettings_ = false;  // the log-in carries the session's settings
  int backslashEscapes_ = -1;     // standard_conforming_strings off (1) or on (0), once read
};

// MariaDB (or MySQL) through MariaDB's Connector/ODBC: never the flag that lets one text hold
// several statements; the log-in selects the database; the query travels as the server's
// prepare and execute in one message, with its read-only setting in front where the server
// takes it there.
class MariadbServer final : public OdbcServer {
 public:
  // The data source's options but the one that lets a text hold several statements.
  bool DriverSettings(OdbcConnection& /*connection*/, const std::string& service,
                      std::string* settings) override {
    std::string options = ConnectionStringValue(service, "OPTION");
    if (options.empty()) options = ConnectionStringValue(service, "OPTIONS");
    std::string dataSource = ConnectionStringValue(service, "DSN");
    if (service.find('=') == std::string::npos) dataSource = service;
    if (options.empty() && !dataSource.empty()) {
      if (!OdbcDataSourceProfileText(dataSource, "OPTION", &options)) return false;
      if (options.empty() && !OdbcDataSourceProfileText(dataSource, "OPTIONS", &options)) {
        return false;
      }
    }
    *settings = "OPTION=" + std::to_string(MariadbOptionsWithoutMultiStatements(options)) + ";";
    return true;
  }

  void PrepareLogin(OdbcConnection& connection, const std::string& schema) override {
    SQLSetConnectAttr(connection.connection_.get(), SQL_ATTR_AUTOCOMMIT,
                      reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    catalogAtLogin_ = Succeeded(
        OdbcSetConnectText(connection.connection_.get(), SQL_ATTR_CURRENT_CATALOG, schema));
  }

  std::string Refusal(const std::string& dbms) const override {
    if (dbms.find("MARIADB") != std::string::npos || dbms.find("MYSQL") != std::string::npos) {
      return std::string();
    }
    return "Der MariaDB-Treiber meldet keinen MariaDB- oder MySQL-Server: ob mehrere "
           "Anweisungen abgeschaltet sind, ist nicht sicher";
  }

  // SET statements begin no transaction, so the read-only setting holds for the query's.
  int32_t SetUpSession(OdbcConnection& connection, const std::string& schema) override {
    if (catalogAtLogin_ &&
        OdbcConnectText(connection.connection_.get(), SQL_ATTR_CURRENT_CATALOG) == schema) {
      connection.RememberLoginSchema(schema, true);
    }
    if (MariadbTakesStatementSettings(connection.dbmsName_, connection.GetInfoText(SQL_DBMS_VER))) {
      // The query brings it itself (db/odbc_session.h).
      queryPrefix_ = MariadbStatementSettings();
      return kSqlOk;
    }
    return connection.ExecuteDirect("SET SESSION TRANSACTION READ ONLY");
  }

  int32_t SetCurrentSchema(OdbcConnection& connection, const std::string& schema) override {
    return connection.ExecuteDirect("USE " + schema);
  }

  // The server still refuses a second statement in one round trip.
  bool DirectExecution() const override { return true; }
  std::string QueryPrefix() const override { return queryPrefix_; }

  // NO_BACKSLASH_ESCAPES and ANSI_QUOTES would cost a query of their own, so every MariaDB
  // reading stands.
  SqlDialect Dialect(const OdbcConnection& /*connection*/) const override {
    return SqlDialect{SqlDialect::Server::kMariadb, -1};
  }

 private:
  bool catalogAtLogin_ = false;  // the log-in selects the database
  std::string queryPrefix_;      // the read-only setting in front of the query
};

// Any other driver (Oracle's, SQLite's): the access mode hint, the schema statement, the
// query prepared and then executed. PostgreSQL and MariaDB through such a driver are not
// connected: what it sends is unknown, and it could pass a second statement on.
class OtherServer final : public OdbcServer {
 public:
  std::string Refusal(const std::string& dbms) const override {
    if (dbms.find("POSTGRES") != std::string::npos) {
      return "PostgreSQL ueber einen ODBC-Treiber, der nicht als psqlODBC erkannt ist: ob der "
             "Server die Anweisung als eine einzige prueft, ist nicht sicher";
    }
    if (dbms.find("MARIADB") != std::string::npos || dbms.find("MYSQL") != std::string::npos) {
      return "MariaDB/MySQL ueber einen ODBC-Treiber, der nicht als MariaDBs erkannt ist: ob "
             "mehrere Anweisungen abgeschaltet sind, ist nicht sicher";
    }
    return std::string();
  }

  int32_t SetCurrentSchema(OdbcConnection& connection, const std::string& schema) override {
    if (IsSqlite(connection)) {
      return IsDatabaseFileSchema(schema, connection.GetInfoText(SQL_DATABASE_NAME))
                 ? kSqlOk
                 : connection.FailUnknownSchema(schema);
    }
    return connection.ExecuteDirect(kSchemaStatement + schema);
  }

  SqlDialect Dialect(const OdbcConnection& connection) const override {
    if (IsSqlite(connection)) return SqlDialect{SqlDialect::Server::kSqlite, 0};
    return SqlDialect{};
  }

 private:
  static bool IsSqlite(const OdbcConnection& connection) {
    return Upper(connection.dbmsName_).find("SQLITE") != std::string::npos;
  }
};

std::unique_ptr<OdbcServer> OdbcConnection::ServerFor(OdbcDriverKind driver) {
  switch (driver) {
    case OdbcDriverKind::kPostgres:
      return std::make_unique<PostgresServer>();
    case OdbcDriverKind::kMariadb:
      return std::make_unique<MariadbServer>();
    default:
      return std::make_unique<OtherServer>();
  }
}

// Appends `value` to a connection string, quoted in braces when it holds a character that
// would end or confuse it. Nothing is copied elsewhere: the value may be a password.
void AppendConnectionStringValue(std::string* text, const std::string& value) {
  if (value.find_first_of(";{}= ") == std::string::npos) {
    *text += value;
    return;
  }
  *text += '{';
  for (char c : value) {
    *text += c;
    if (c == '}') *text += '}';
  }
  *text += '}';
}

}  // namespace

int32_t OdbcStatus(std::string_view sqlState, int32_t nativeError) {
  if (nativeError > 1) return -nativeError;
  for (const SqlStateStatus& entry : kSqlStateStatuses) {
    if (sqlState.substr(0, std::strlen(entry.prefix)) == entry.prefix) return entry.status;
  }
  return kOtherOdbcFailure;
}

std::string OdbcConnectionString(const std::string& connectionString, const std::string& user,
                                 const std::string& password) {
  std::string text;
  // Room for everything at once: a growing text would leave copies of the password behind.
  text.reserve(connectionString.size() + 2 * (user.size() + password.size()) + 16);
  text = connectionString;
  if (!text.empty() && text.back() != ';') text += ';';
  if (!user.empty()) {
    text += "UID=";
    AppendConnectionStringValue(&text, user);
    text += ';';
  }
  if (!password.empty()) {
    text += "PWD=";
    AppendConnectionStringValue(&text, password);
    text += ';';
  }
  return text;
}

int32_t OpenOdbcConnection(const ConnectTarget& target, std::unique_ptr<DbConnection>* connection,
                           std::string* errorText) {
  // Without a driver manager there is no ODBC backend, as in a build without one.
  if (!LoadOdbcDriverManager(errorText)) return kSqlUnknownService;
  auto odbc = std::make_unique<OdbcConnection>();
  int32_t status = odbc->Connect(target);
  if (status != kSqlOk) {
    *errorText = odbc->errorText();
    return status;
  }
  *connection = std::move(odbc);
  return kSqlOk;
}
