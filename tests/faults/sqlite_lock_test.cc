// A writer holding the SQLite file: the run waits up to its limit, then ends with the busy
// status; it never hangs, and it never reads what the writer has not committed. A query
// that never ends is ended at the watchdog's deadline.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "faults/fault_runner.h"

namespace {

// A writer in this process: its transaction changes a row and holds the file's lock until
// it is rolled back.
class Writer {
 public:
  Writer(const std::filesystem::path& dbFile, const char* begin) {
    EXPECT_EQ(sqlite3_open(dbFile.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, begin, nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "UPDATE customers SET city = 'Gesperrt' WHERE id = 1", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  }
  ~Writer() {
    Release();
    sqlite3_close(db_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Release() {
    if (!released_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    released_ = true;
  }

 private:
  sqlite3* db_ = nullptr;
  bool released_ = false;
};

class SqliteLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.CreateDatabase(SampleDatabaseSql());
    install_.WriteSqliteConfig();
    install_.WriteQueryFile(kQuerySection);
    WriteFile(install_.workDir() / "out.bat", kOldCmdFile);
  }

  FaultResult Run() {
    FaultOptions options;
    options.deadlineSeconds = 30;
    return RunWithFault(install_, {"Q", "out.bat", "Dummy", "1"}, options);
  }

  std::filesystem::path DbFile() const { return install_.workDir() / "firma.db"; }
  std::string CmdFile() const { return ReadFile(install_.workDir() / "out.bat"); }

  Installation install_;
};

TEST_F(SqliteLockTest, ExclusiveWriterBeyondTheWaitEndsTheRunAsBusy) {
  Writer writer(DbFile(), "BEGIN EXCLUSIVE");
  FaultResult result = Run();
  EXPECT_FALSE(result.hung);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, "dbConnect fehlgeschlagen \ndbConnect_Status: -20005\n");
  EXPECT_GE(result.seconds, 9.5);
  EXPECT_LT(result.seconds, 20);
  EXPECT_EQ(CmdFile(), kOldCmdFile);
}

TEST_F(SqliteLockTest, WriterThatLetsGoWithinTheWaitOnlyDelaysTheRun) {
  Writer writer(DbFile(), "BEGIN EXCLUSIVE");
  std::thread release([&writer]() {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    writer.Release();
  });
  FaultResult result = Run();
  release.join();
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_GE(result.seconds, 0.9);
  EXPECT_EQ(CmdFile(), kNewCmdFile);
}

TEST_F(SqliteLockTest, UncommittedChangeNeitherBlocksNorShows) {
  Writer writer(DbFile(), "BEGIN IMMEDIATE");
  FaultResult result = Run();
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_LT(result.seconds, 5);
  EXPECT_EQ(CmdFile(), kNewCmdFile);
}

// The statement ends itself at the deadline and the watchdog reports the run as timed out.
// The test runs a build of the program whose watchdog waits 8 seconds.
TEST_F(SqliteLockTest, EndlessQueryEndsAtTheDeadline) {
  install_.WriteQueryFile(
      "[ENDLOS]\nSQL001=WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r)\n"
      "SQL002=SELECT count(*) FROM r\nFELD01=N\nFTYP01=CHAR\n");
  FaultOptions options;
  options.program = KERBOLIN_SHORT_DEADLINE_EXE;
  FaultResult result = RunWithFault(install_, {"ENDLOS", "out.bat", "Dummy", "1"}, options);
  EXPECT_FALSE(result.hung);
  EXPECT_EQ(result.exitStatus, -1013 & 0xFF);
  EXPECT_EQ(result.output, "Keine Antwort der Datenbank nach 8 Sekunden, Lauf abgebrochen\n");
  EXPECT_GE(result.seconds, 8);
  EXPECT_LT(result.seconds, 20);
  EXPECT_EQ(CmdFile(), kOldCmdFile);
}

}  // namespace
