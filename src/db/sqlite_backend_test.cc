// The database layer over SQLite: session, schema statement and the one-row fetch.
#include "db/sqlite_backend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "db/db_backend.h"
#include "db/kerbolin_sql.h"
#include "db/sqlca.h"
#include "db/sqlhlp.h"
#include "test_support.h"

namespace {

class SqliteLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (dir_.path() / "lager.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE t (a TEXT, b INTEGER);"
                           "INSERT INTO t VALUES ('ABC', 1), ('second', 2);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }

  int32_t Connect(const std::string& schema) {
    return dbConnect("user", "pw", "sqlite:" + path_, schema);
  }

  // Runs `statement` through open and fetch; returns the fetch status.
  int32_t Query(const std::string& statement, int32_t* openStatus = nullptr) {
    int32_t status = CursorOpen(statement);
    if (openStatus) *openStatus = status;
    int32_t fetch = SQL_Fetch_XTab(row_);
    CursorClose();
    return fetch;
  }

  std::string Slot(int i) const { return std::string(row_.data() + i * kSlotBytes, kSlotBytes); }

  TempDir dir_;
  std::string path_;
  std::array<char, kRowBytes> row_{};
};

TEST_F(SqliteLayerTest, SchemaStatementKnowsMainAndTheFileName) {
  for (const char* schema : {"MAIN", "main", "LAGER", "Lager"}) {
    EXPECT_EQ(Connect(schema), 0) << schema;
  }
  for (const char* schema : {"", "LAGER ", "OTHER", "\"MAIN\""}) {
    EXPECT_EQ(Connect(schema), kSqlUnknownSchema) << schema;
  }
}

// A statement still running at the deadline ends, and so does one another thread cancels.
TEST_F(SqliteLayerTest, StatementEndsAtTheDeadlineAndWhenCancelled) {
  using Clock = std::chrono::steady_clock;
  const std::string endless =
      "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) SELECT count(*) FROM r";
  SetStatementDeadline(Clock::now() + std::chrono::milliseconds(300));
  ASSERT_EQ(Connect("MAIN"), 0);
  SetStatementDeadline(Clock::time_point::max());
  Clock::time_point start = Clock::now();
  EXPECT_EQ(Query(endless), SqliteStatus(SQLITE_INTERRUPT));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));

  ASSERT_EQ(Connect("MAIN"), 0);
  std::thread canceller([]() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CancelRunningStatement();
  });
  start = Clock::now();
  EXPECT_EQ(Query(endless), SqliteStatus(SQLITE_INTERRUPT));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  canceller.join();
  // A cancel with nothing running changes nothing.
  CancelRunningStatement();
  EXPECT_EQ(Query("SELECT a FROM t"), 0);
}

TEST_F(SqliteLayerTest, MissingFileIsAFailedConnectAndCreatesNothing) {
  int32_t status = dbConnect("u", "p", "sqlite:" + (dir_.path() / "none.db").string(), "MAIN");
  EXPECT_EQ(status, SqliteStatus(SQLITE_CANTOPEN));
  EXPECT_NE(sqlca.errorText.find("unable to open"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "none.db"));
}

// "file:" starts no URI, whose options could lift the locks: it is part of the file's name.
TEST_F(SqliteLayerTest, FileNameIsNeverAUri) {
  for (const std::string& name : {"file:" + path_, "file:" + path_ + "?nolock=1"}) {
    EXPECT_EQ(dbConnect("u", "p", "sqlite:" + name, "MAIN"), SqliteStatus(SQLITE_CANTOPEN)) << name;
  }
}

TEST_F(SqliteLayerTest, FetchFillsSlotsWithBlanksAndLeavesTheRestZero) {
  ASSERT_EQ(Connect("MAIN"), 0);
  int32_t open = -1;
  EXPECT_EQ(Query("SELECT a, NULL, b FROM t ORDER BY b", &open), 0);
  EXPECT_EQ(open, 0);
  EXPECT_EQ(Slot(0), "ABC" + std::string(kSlotBytes - 3, ' '));
  EXPECT_EQ(Slot(1), std::string(kSlotBytes, ' '));  // NULL
  EXPECT_EQ(Slot(2), "1" + std::string(kSlotBytes - 1, ' '));
  EXPECT_EQ(Slot(3), std::string(kSlotBytes, '\0'));
  EXPECT_EQ(Slot(29), std::string(kSlotBytes, '\0'));
}

TEST_F(SqliteLayerTest, HundredCharactersFillTheSlotExactly) {
  ASSERT_EQ(Connect("MAIN"), 0);
  EXPECT_EQ(Query("SELECT substr(hex(zeroblob(50)), 1, 100), 'next'"), 0);
  EXPECT_EQ(Slot(0), std::string(100, '0') + std::string(kSlotBytes - 100, ' '));
  EXPECT_EQ(Slot(1).substr(0, 4), "next");
  EXPECT_EQ(Query("SELECT substr(hex(zeroblob(51)), 1, 101)"), kSqlValueTooLong);
}

// The limit counts characters: 100 umlauts (200 bytes) or 100 characters of four bytes fill
// a slot; one more fails the fetch, and the slot keeps whole characters only.
TEST_F(SqliteLayerTest, HundredCharactersOfAnyWidthFitAndTheNextFails) {
  ASSERT_EQ(Connect("MAIN"), 0);
  std::string umlauts, wide;
  for (int i = 0; i < 100; ++i) {
    umlauts += "\xc3\xbc";
    wide += "\xf0\x9f\x98\x80";
  }
  EXPECT_EQ(Query("SELECT '" + umlauts + "', '" + wide + "'"), 0);
  EXPECT_EQ(Slot(0), umlauts + std::string(kSlotBytes - 200, ' '));
  EXPECT_EQ(Slot(1), wide);
  EXPECT_EQ(Query("SELECT 'x' || '" + umlauts + "'"), kSqlValueTooLong);
  EXPECT_EQ(Slot(0), "x" + umlauts.substr(0, 198) + std::string(kSlotBytes - 199, ' '));
  EXPECT_EQ(Query("SELECT 'x' || '" + wide + "'"), kSqlValueTooLong);
  EXPECT_EQ(Slot(0), "x" + wide.substr(0, 396) + "   ");
}

TEST_F(SqliteLayerTest, ThirtyItemsFitAndThirtyOneBindNone) {
  ASSERT_EQ(Connect("MAIN"), 0);
  std::string items = "SELECT 'i0'";
  for (int i = 1; i < 30; ++i) items += ", 'i" + std::to_string(i) + "'";
  EXPECT_EQ(Query(items), 0);
  EXPECT_EQ(Slot(29).substr(0, 4), "i29 ");
  int32_t open = -1;
  EXPECT_EQ(Query(items + ", 'i30'", &open), kSqlTooManyItems);
  EXPECT_EQ(open, 0);
  EXPECT_EQ(Slot(0), std::string(kSlotBytes, '\0'));
}

TEST_F(SqliteLayerTest, NoRowLeavesZerosAndSeveralRowsGiveTheFirst) {
  ASSERT_EQ(Connect("MAIN"), 0);
  EXPECT_EQ(Query("SELECT a FROM t WHERE b = 99"), kSqlNoRow);
  EXPECT_EQ(row_, (std::array<char, kRowBytes>{}));
  EXPECT_EQ(Query("SELECT a FROM t ORDER BY b DESC"), 0);
  EXPECT_EQ(Slot(0).substr(0, 7), "second ");
}

TEST_F(SqliteLayerTest, FailedPrepareShowsInTheDescribeStatus) {
  ASSERT_EQ(Connect("MAIN"), 0);
  struct Case {
    const char* statement;
    int resultCode;
  } cases[] = {
      {"SELECT nope FROM t", SQLITE_ERROR},
      {"SELEC 1", SQLITE_ERROR},
      {"SELECT 1; DELETE FROM t", SQLITE_ERROR},
      {"UPDATE t SET b = 3", SQLITE_READONLY},
      {"", SQLITE_ERROR},
      // Double quotes name a column; there is none called nope.
      {"SELECT \"nope\" FROM t", SQLITE_ERROR},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CursorOpen(c.statement), SqliteStatus(c.resultCode)) << c.statement;
    EXPECT_FALSE(sqlca.errorText.empty());
  }
  // The failures changed nothing in the file.
  EXPECT_EQ(Query("SELECT count(*) FROM t"), 0);
  EXPECT_EQ(Slot(0).substr(0, 2), "2 ");
}

TEST_F(SqliteLayerTest, DoubleQuotesNameAColumnAndNeverMakeAString) {
  ASSERT_EQ(Connect("MAIN"), 0);
  EXPECT_EQ(Query("SELECT \"a\" FROM t WHERE \"b\" = 2"), 0);
  EXPECT_EQ(Slot(0).substr(0, 7), "second ");
}

// The bounds hold in whatever SQLite the program links: the heap limit counts on SQLite's
// memory statistics, and a build that switched them off would allow any allocation.
TEST_F(SqliteLayerTest, HeapAndLengthLimitsHold) {
  ASSERT_EQ(Connect("MAIN"), 0);
  EXPECT_EQ(sqlite3_hard_heap_limit64(-1), kSqliteHeapLimitBytes);
  void* tooMuch = sqlite3_malloc64(kSqliteHeapLimitBytes);
  EXPECT_EQ(tooMuch, nullptr);
  sqlite3_free(tooMuch);
  void* some = sqlite3_malloc64(1 << 20);
  EXPECT_NE(some, nullptr);
  sqlite3_free(some);
  EXPECT_EQ(Query("SELECT length(zeroblob(" + std::to_string(kSqliteMaxValueBytes + 1) + "))"),
            SqliteStatus(SQLITE_TOOBIG));
  EXPECT_EQ(Query("SELECT length(zeroblob(" + std::to_string(kSqliteMaxValueBytes) + "))"), 0);
  EXPECT_EQ(Slot(0).substr(0, 8), "1000000 ");
}

// No statement reaches an extension: load_extension() is off, or not built in at all.
TEST_F(SqliteLayerTest, NoExtensionLoads) {
  ASSERT_EQ(Connect("MAIN"), 0);
#ifdef _WIN32
  const char* library = "kernel32.dll";
#else
  const char* library = "libc.so.6";
#endif
  int32_t open = 0;
  const int32_t fetch = Query(std::string("SELECT load_extension('") + library + "')", &open);
  EXPECT_EQ(open == kSqlOk ? fetch : open, SqliteStatus(SQLITE_ERROR));
}

// No statement reaches a second file: ATTACH of an existing database fails, and the
// session still holds the one file it opened.
TEST_F(SqliteLayerTest, NothingCanBeAttached) {
  const std::string other = (dir_.path() / "andere.db").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE geheim (x TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  ASSERT_EQ(Connect("MAIN"), 0);
  int32_t open = 0;
  const int32_t fetch = Query("ATTACH DATABASE '" + other + "' AS andere", &open);
  EXPECT_EQ(open == kSqlOk ? fetch : open, SqliteStatus(SQLITE_ERROR));
  EXPECT_EQ(Query("SELECT count(*) FROM pragma_database_list"), 0);
  EXPECT_EQ(Slot(0).substr(0, 2), "1 ");
  Query("SELECT count(*) FROM andere.geheim", &open);
  EXPECT_EQ(open, SqliteStatus(SQLITE_ERROR));
}

// The bounds hold in the SQLite the program links (Debian's, built with more than a run
// needs). A connect proves the switches itself: it fails when one does not take. The limit
// of attached files is proved here: ATTACH counts as reading and prepares, but no second
// file joins the session's. Nor does the tokenizer switch hand out an address where
// full-text search is built in.
TEST_F(SqliteLayerTest, NoSecondFileAndNoTokenizerAddress) {
  const std::string other = (dir_.path() / "other.db").string();
  ASSERT_EQ(Connect("MAIN"), 0);
  int32_t open = -1;
  const int32_t fetch = Query("ATTACH '" + other + "' AS other", &open);
  EXPECT_EQ(open == kSqlOk ? fetch : open, SqliteStatus(SQLITE_ERROR));
  EXPECT_FALSE(std::filesystem::exists(other));

  const int32_t tokenizer = Query("SELECT typeof(fts3_tokenizer('simple'))", &open);
  if (open == kSqlOk) {
    EXPECT_EQ(tokenizer, 0);
    EXPECT_EQ(Slot(0).substr(0, 5), "null ");
  } else {
    EXPECT_EQ(open, SqliteStatus(SQLITE_ERROR));
  }
}

TEST(SqliteStatusTest, NeverGivesTheStatusesMainTreatsSpecially) {
  for (int rc = 1; rc < 256; ++rc) {
    int32_t status = SqliteStatus(rc);
    EXPECT_LT(status, 0);
    EXPECT_NE(status, -1);
  }
}

TEST(ConnectTextTest, SplitsAtTheFirstSlashAndTheLastAt) {
  struct Case {
    const char* text;
    const char* user;
    const char* password;
    const char* service;
  } cases[] = {
      {"scott/tiger@PROD", "scott", "tiger", "PROD"},
      {"/@", "", "", ""},
      {"u/p@ss/w@rd@svc", "u", "p@ss/w@rd", "svc"},  // a password may hold both
      {"u/@svc", "u", "", "svc"},
      {"u/p@", "u", "p", ""},
  };
  for (const Case& c : cases) {
    ConnectTarget target = SplitConnectText(c.text);
    EXPECT_EQ(target.user, c.user) << c.text;
    EXPECT_EQ(target.password, c.password) << c.text;
    EXPECT_EQ(target.service, c.service) << c.text;
  }
}

}  // namespace
