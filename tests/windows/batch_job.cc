// The batch job tests' shared pieces.
// The ODBC headers need the types of windows.h before them.
// clang-format off
#include <windows.h>
#include <sql.h>
#include <sqlext.h>
// clang-format on

#include "windows/batch_job.h"

#ifdef KERBOLIN_WITH_SQLITE
#include <sqlite3.h>
#endif

#include <cstdlib>

#include "platform/wide_text.h"
#include "sysconfig/value_cipher.h"

#if !defined(KERBOLIN_EXE) || !defined(KERBOLIN_CONFIG_EXE)
#error "KERBOLIN_EXE and KERBOLIN_CONFIG_EXE must name the programs under test"
#endif

namespace fs = std::filesystem;

namespace {

// The first diagnostic record of a handle, for failure messages.
std::string DiagnosticText(SQLSMALLINT type, SQLHANDLE handle) {
  // Six wide characters hold the five-letter SQLSTATE and its terminator; both buffers start
  // zeroed, so when no record is filled in the result is a single space, which the constructor
  // checks for.
  SQLWCHAR state[6] = {0}, message[512] = {0};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  SQLGetDiagRecW(type, handle, 1, state, &native, message, 512, &length);
  return WideToUtf8(reinterpret_cast<wchar_t*>(state)) + " " +
         WideToUtf8(reinterpret_cast<wchar_t*>(message));
}

}  // namespace

// An unset variable and an empty one both give the empty text, which RunBatchJob takes as the cue
// for its fallback.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

namespace {

// A cross build names a program by its host path, which Wine translates.
std::string WindowsPath(const std::string& path) {
  // Only a path starting with '/' is a host path; other paths pass unchanged, and so does every
  // path when kernel32 has no wine_get_dos_file_name export and the lookup yields null.
  if (path.empty() || path[0] != '/') return path;
  using DosFileName = WCHAR*(CDECL*)(const char*);
  auto toDos = reinterpret_cast<DosFileName>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (toDos == nullptr) return path;
  WCHAR* dos = toDos(path.c_str());
  std::string result = WideToUtf8(dos);
  HeapFree(GetProcessHeap(), 0, dos);
  return result;
}

}  // namespace

std::string ProgramPath() { return WindowsPath(KERBOLIN_EXE); }

std::string ConfigToolPath() { return WindowsPath(KERBOLIN_CONFIG_EXE); }

DatabaseFiller::DatabaseFiller(const std::string& connection) {
  // The seven characters of "sqlite:" are skipped when opening, so "sqlite:firma.db" opens
  // firma.db relative to the current folder.
  if (connection.starts_with("sqlite:")) {
#ifdef KERBOLIN_WITH_SQLITE
    sqlite3* db = nullptr;
    if (sqlite3_open(connection.c_str() + 7, &db) != SQLITE_OK) {
      error_ = db ? sqlite3_errmsg(db) : "no memory";
    }
    // The handle is kept even when opening failed, so the destructor closes it; Execute still
    // returns error_ first.
    sqlite_ = db;
#else
    error_ = "a build without SQLite";
#endif
    return;
  }
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_);
  SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_);
  std::wstring text;
  Utf8ToWide(connection, &text);
  if (!SQL_SUCCEEDED(SQLDriverConnectW(connection_, nullptr,
                                       reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr,
                                       0, nullptr, SQL_DRIVER_NOPROMPT))) {
    error_ = DiagnosticText(SQL_HANDLE_DBC, connection_);
    // A failed connect with no diagnostic record yields " " from DiagnosticText, replaced here so
    // that error_ stays non-empty and marks the failure.
    if (error_ == " ") error_ = "no connection";
  }
}

DatabaseFiller::~DatabaseFiller() {
#ifdef KERBOLIN_WITH_SQLITE
  if (sqlite_ != nullptr) {
    sqlite3_close(static_cast<sqlite3*>(sqlite_));
    return;
  }
#endif
  if (connection_ == nullptr) return;
  // On this path error_ is set only by a failed connect, so only a live connection is
  // disconnected; the connection handle is freed before its environment.
  if (error_.empty()) SQLDisconnect(connection_);
  SQLFreeHandle(SQL_HANDLE_DBC, connection_);
  SQLFreeHandle(SQL_HANDLE_ENV, environment_);
}

std::string DatabaseFiller::Execute(const std::string& statement,
                                    const std::vector<std::optional<std::u16string>>& values) {
  // Empty means success; after a failed opening every call returns the same text without touching
  // a database.
  if (!error_.empty()) return error_;
  return sqlite_ != nullptr ? ExecuteSqlite(statement, values) : ExecuteOdbc(statement, values);
}

std::string DatabaseFiller::ExecuteSqlite(
    [[maybe_unused]] const std::string& statement,
    [[maybe_unused]] const std::vector<std::optional<std::u16string>>& values) {
#ifdef KERBOLIN_WITH_SQLITE
  sqlite3* db = static_cast<sqlite3*>(sqlite_);
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(db, statement.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  for (size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    if (values[i]) {
      // Parameters number from 1; SQLITE_STATIC binds the caller's text without a copy, which
      // holds because the statement is finalized before returning; the length is in bytes.
      sqlite3_bind_text16(prepared, index, values[i]->data(),
                          static_cast<int>(values[i]->size() * sizeof(char16_t)), SQLITE_STATIC);
    } else {
      sqlite3_bind_null(prepared, index);
    }
  }
  // The statement is stepped once, so a query counts as done after its first row.
  const int rc = sqlite3_step(prepared);
  sqlite3_finalize(prepared);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? "" : sqlite3_errmsg(db);
#else
  return error_;
#endif
}

std::string DatabaseFiller::ExecuteOdbc(const std::string& statement,
                                        const std::vector<std::optional<std::u16string>>& values) {
  SQLHANDLE handle = SQL_NULL_HANDLE;
  SQLAllocHandle(SQL_HANDLE_STMT, connection_, &handle);
  // Reserving keeps each buffer in place: SQLBindParameter keeps pointers to buffers[i] and
  // lengths[i] until SQLExecDirectW runs, and a growing vector would move them.
  std::vector<std::u16string> buffers;
  buffers.reserve(values.size());
  std::vector<SQLLEN> lengths(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    buffers.push_back(values[i].value_or(u""));
    // A null value binds an empty buffer whose length is SQL_NULL_DATA; each parameter is declared
    // as wide text of 400 characters.
    lengths[i] =
        values[i] ? static_cast<SQLLEN>(buffers[i].size() * sizeof(char16_t)) : SQL_NULL_DATA;
    SQLBindParameter(handle, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                     SQL_WVARCHAR, 400, 0, buffers[i].data(),
                     static_cast<SQLLEN>(buffers[i].size() * sizeof(char16_t)), &lengths[i]);
  }
  std::wstring text;
  Utf8ToWide(statement, &text);
  std::string result;
  if (!SQL_SUCCEEDED(SQLExecDirectW(handle, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS))) {
    result = DiagnosticText(SQL_HANDLE_STMT, handle);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, handle);
  return result;
}

// Each setting becomes two CR LF lines, the header repeated before every entry and numbered from
// 1: {{"NET8", v}} gives "[PELLACORD];DATENBANK;" then "1;NET8;" followed by EncryptHexValue(v,
// kConfigKey).
void WriteSysConfig(const fs::path& path,
                    const std::vector<std::pair<std::string, std::string>>& settings) {
  std::string text;
  int number = 1;
  for (const auto& [key, value] : settings) {
    text += "[PELLACORD];DATENBANK;\r\n";
    text +=
        std::to_string(number++) + ";" + key + ";" + EncryptHexValue(value, kConfigKey) + "\r\n";
  }
  WriteFile(path, text);
}

ProcessResult RunBatchJob(const fs::path& workDir, const std::string& job) {
  // The job text replaces any earlier job.bat in the folder and runs through the command
  // interpreter with /c, so exitStatus is the interpreter's exit code.
  WriteFile(workDir / "job.bat", job);
  std::string comSpec = Env("ComSpec");
  if (comSpec.empty()) comSpec = "C:\\windows\\system32\\cmd.exe";
  return RunProgram(comSpec, {"/c", "job.bat"}, workDir);
}
