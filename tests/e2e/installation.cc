// Building temporary installations for the end-to-end tests.
#include "e2e/installation.h"

#include <sqlite3.h>

#include <cstdlib>
#include <stdexcept>

#include "sysconfig/value_cipher.h"

#ifndef KERBOLIN_EXE
#error "KERBOLIN_EXE must name the program under test"
#endif

// Reads sample_<backend>.sql from the compile-time KERBOLIN_TEST_DATA_DIR, e.g.
// sample_postgres.sql for "postgres".
std::string SampleDatabaseSql(const std::string& backend) {
  return ReadFile(std::filesystem::path(KERBOLIN_TEST_DATA_DIR) / ("sample_" + backend + ".sql"));
}

// Creates root/jobs/run, so files written to workDir have their folder.
Installation::Installation() { std::filesystem::create_directories(workDir()); }

void Installation::WriteSysConfig(const std::vector<std::pair<std::string, std::string>>& settings,
                                  const std::string& lineEnd) {
  std::string text;
  int number = 1;
  for (const auto& [key, value] : settings) {
    // Each setting becomes a header line and a record "number;key;encrypted value", numbered from
    // 1 in the given order; two settings give records 1 and 2.
    text += "[PELLACORD];DATENBANK;" + lineEnd;
    text +=
        std::to_string(number++) + ";" + key + ";" + EncryptHexValue(value, kConfigKey) + lineEnd;
  }
  WriteFile(sysConfigPath(), text);
}

void Installation::WriteSqliteConfig(const std::string& dbFile, const std::string& schemaStored,
                                     const std::string& dbSystem) {
  WriteSysConfig({{"NET8", "sqlite:" + dbFile},
                  {"SCHEMA", schemaStored},
                  {"LOGIN", "kerbolin"},
                  {"PASS", "geheim"},
                  {"DB_SYSTEM", dbSystem}});
}

// For sqlite, builds firma.db from the sample SQL and writes the default configuration. Any other
// backend only writes a configuration from environment variables, and any name but "postgres"
// takes the MariaDB prefix.
bool Installation::SetUpSampleBackend(const std::string& backend) {
  if (backend == "sqlite") {
    CreateDatabase(SampleDatabaseSql("sqlite"));
    WriteSqliteConfig();
    return true;
  }
  // The servers scripts/test.sh starts: their data source, user and password.
  const std::string prefix = backend == "postgres" ? "KERBOLIN_TEST_PG_" : "KERBOLIN_TEST_MARIADB_";
  const char* dsn = std::getenv((prefix + "DSN").c_str());
  const char* user = std::getenv((prefix + "USER").c_str());
  const char* pass = std::getenv((prefix + "PASS").c_str());
  // If any of the three is unset, nothing is written and the caller skips or fails.
  if (dsn == nullptr || user == nullptr || pass == nullptr) return false;
  WriteSysConfig({{"NET8", dsn},
                  {"SCHEMA", "FIRMA."},
                  {"LOGIN", user},
                  {"PASS", pass},
                  {"DB_SYSTEM", "TEST"}});
  return true;
}

void Installation::WriteQueryFile(const std::string& text, const std::string& dbSystem) {
  // With the default tag this is Kerbolin.TEST.INI, the name the describe output quotes.
  WriteFile(workDir() / ("Kerbolin." + dbSystem + ".INI"), text);
}

void Installation::CreateDatabase(const std::string& sql, const std::string& dbFile) {
  sqlite3* db = nullptr;
  std::string path = (workDir() / dbFile).string();
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite open");
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // Copied before sqlite3_free releases the message; the database is closed before throwing, so a
  // failed script leaves no handle open.
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("sqlite exec: " + message);
}

ProcessResult Installation::Run(const std::vector<std::string>& args) const {
  return RunProgram(KERBOLIN_EXE, args, workDir());
}

ProcessResult Installation::RunConfig(const std::vector<std::string>& args,
                                      const std::string& input) const {
  return RunProgram(KERBOLIN_CONFIG_EXE, args, workDir(), input);
}

ProcessResult Installation::RunShell(const std::string& script) const {
  return RunProgram("/bin/sh", {"-c", script}, workDir());
}

std::vector<std::string> TestBackends() {
  std::vector<std::string> backends = {"sqlite"};
#ifdef KERBOLIN_WITH_ODBC
  backends.push_back("postgres");
  backends.push_back("mariadb");
#endif
  return backends;
}

// Three cases: a tool row keeps its low byte (3 stays 3, -1 becomes 255, -1013 becomes 11); any
// other value whose low byte matches a row becomes 8 (-256 has low byte 0, so 8); the rest keep
// their low byte (-20001 becomes 223).
int PosixExitStatus(int result) {
  // The rows of kerbolin's table as a POSIX job reads them: 0, 1, 3, 4, 5, 8, 99, 255 (-1)
  // and 11 (-1013).
  const int ownRows[] = {0, 1, 3, 4, 5, 8, 99, -1, -1013};
  const int seen = result & 0xFF;
  for (int own : ownRows) {
    if (result == own) return seen;
  }
  for (int own : ownRows) {
    if ((own & 0xFF) == seen) return 8;
  }
  return seen;
}
