// A small installation in a temporary folder, laid out as the tool expects it:
//     <root>/Files/Pellacord.Ini       the system configuration file
//     <root>/jobs/run/                 the working directory of a run
//     <root>/jobs/run/Kerbolin.<tag>.INI and the SQLite database file
#ifndef KERBOLIN_TESTS_E2E_INSTALLATION_H_
#define KERBOLIN_TESTS_E2E_INSTALLATION_H_

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

class Installation {
 public:
  Installation();

  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path workDir() const { return root() / "jobs" / "run"; }
  std::filesystem::path sysConfigPath() const { return root() / "Files" / "Pellacord.Ini"; }

  // Writes the system configuration file with one record per setting (key, plaintext),
  // each encrypted as the tool expects; records never fit by an empty section or number 0.
  void WriteSysConfig(const std::vector<std::pair<std::string, std::string>>& settings,
                      const std::string& lineEnd = "\n");

  // The usual settings for a SQLite database file `dbFile` in the working directory.
  void WriteSqliteConfig(const std::string& dbFile = "firma.db",
                         const std::string& schemaStored = "FIRMA.",
                         const std::string& dbSystem = "TEST");

  // Sets up the sample database on `backend` ("sqlite", or "postgres" or "mariadb" for the
  // test servers that scripts/test.sh starts) and the configuration that reaches it. Returns false
  // when that backend is not available here.
  bool SetUpSampleBackend(const std::string& backend);

  void WriteQueryFile(const std::string& text, const std::string& dbSystem = "TEST");

  // Creates the SQLite database `dbFile` in the working directory from `sql`.
  void CreateDatabase(const std::string& sql, const std::string& dbFile = "firma.db");

  ProcessResult Run(const std::vector<std::string>& args) const;

  // Runs kerbolin-config in the working directory, `input` on its standard input.
  ProcessResult RunConfig(const std::vector<std::string>& args,
                          const std::string& input = "") const;

  // Runs `script` with the system's POSIX shell in the working directory.
  ProcessResult RunShell(const std::string& script) const;

 private:
  TempDir dir_;
};

// The sample data most end-to-end tests query, in the dialect of `backend` ("sqlite" or
// "postgres").
std::string SampleDatabaseSql(const std::string& backend = "sqlite");

// The backends the shared end-to-end suites run on: SQLite always, PostgreSQL and MariaDB
// through ODBC when their test servers are up (scripts/test.sh starts them; under CI their
// absence is a failure).
std::vector<std::string> TestBackends();

// The exit status as a POSIX parent sees it: the low 8 bits of the tool's result, or 8 for
// a database status whose low 8 bits would read as 0 or as one of the tool's own rows.
int PosixExitStatus(int result);

// Sets up `backend` in `install`; skips the test when that backend is not available, except
// under CI, where that is a failure. For use inside a test body or SetUp.
#define REQUIRE_BACKEND(install, backend)                                         \
  do {                                                                            \
    if (!(install).SetUpSampleBackend(backend)) {                                 \
      if (std::getenv("CI") != nullptr) FAIL() << (backend) << " is not running"; \
      GTEST_SKIP() << (backend) << " is not running";                             \
    }                                                                             \
  } while (0)

#endif  // KERBOLIN_TESTS_E2E_INSTALLATION_H_
