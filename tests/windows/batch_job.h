// What the batch job tests share: the program's Windows path, a data source to fill, the
// system configuration of an installation, and the command interpreter that runs a job.
#ifndef KERBOLIN_TESTS_WINDOWS_BATCH_JOB_H_
#define KERBOLIN_TESTS_WINDOWS_BATCH_JOB_H_

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

// The value of the environment variable `name`, or the empty text.
std::string Env(const char* name);

// The Windows paths of the programs under test: Kerbolin.exe and kerbolin-config.exe.
std::string ProgramPath();
std::string ConfigToolPath();

// A connection to a test's database, to lay out its table.
class DatabaseFiller {
 public:
  // Connects with `connection`: "sqlite:PATH" opens (or creates) the SQLite file PATH with
  // the SQLite the program links; anything else is an ODBC connection string ("DSN=..." or
  // "Driver=...;...").
  explicit DatabaseFiller(const std::string& connection);
  ~DatabaseFiller();
  DatabaseFiller(const DatabaseFiller&) = delete;
  DatabaseFiller& operator=(const DatabaseFiller&) = delete;

  // Empty when connected; else why not.
  const std::string& error() const { return error_; }

  // Executes `statement` with `values` bound as UTF-16 parameters (nullopt: NULL), so they
  // reach the database exactly. Returns the empty text, or the database's message.
  std::string Execute(const std::string& statement,
                      const std::vector<std::optional<std::u16string>>& values = {});

 private:
  std::string ExecuteOdbc(const std::string& statement,
                          const std::vector<std::optional<std::u16string>>& values);
  std::string ExecuteSqlite(const std::string& statement,
                            const std::vector<std::optional<std::u16string>>& values);

  void* environment_ = nullptr;
  void* connection_ = nullptr;
  void* sqlite_ = nullptr;
  std::string error_;
};

// Writes the system configuration file `path` with one record per setting, its value
// encrypted from the bytes given (the ANSI code page's, as the configuration tool stores).
void WriteSysConfig(const std::filesystem::path& path,
                    const std::vector<std::pair<std::string, std::string>>& settings);

// Writes `job` (the bytes of a batch file) to job.bat in `workDir` and runs it with the
// command interpreter; gives what it printed.
ProcessResult RunBatchJob(const std::filesystem::path& workDir, const std::string& job);

#endif  // KERBOLIN_TESTS_WINDOWS_BATCH_JOB_H_
