#include "driver/exit_status.h"

#include <gtest/gtest.h>

#include <climits>

#include "configtool/config_status.h"

namespace {

// What a POSIX job reads of kerbolin's own rows: 0, 1, 3, 4, 5, 8, 99, -1 and -1013.
constexpr int kOwnSeen[] = {0, 1, 3, 4, 5, 8, 99, 255, 11};

bool IsOwnSeen(int seen) {
  for (int own : kOwnSeen) {
    if (own == seen) return true;
  }
  return false;
}

// MariaDB's -1792 (a write in a read-only transaction) ended a run with status 0 on POSIX;
// -12541 (the connection lost in the query) read as 3, an unusable section.
TEST(ExitStatusTest, DatabaseStatusesAJobWouldMisreadBecomeEight) {
  struct Case {
    int status;
    int exitStatus;
  } cases[] = {
      // The low 8 bits are 0.
      {-1792, 8},
      {-1024, 8},
      {-1280, 8},
      {-256, 8},
      {256, 8},
      {-4096, 8},
      {INT_MIN, 8},
      // The low 8 bits read as a row of the table: 3, 5, 99, 255 (-1), 11 (-1013), 1, 4.
      {-12541, 8},
      {-251, 8},
      {-157, 8},
      {-257, 8},
      {-245, 8},
      {-255, 8},
      {-252, 8},
      // Statuses a job reads as themselves, or by their documented low 8 bits.
      {-20001, -20001},
      {-20008, -20008},
      {-1406, -1406},
      {-1007, -1007},
      {-1435, -1435},
      {-9999, -9999},
      {-16000, -16000},
      {-942, -942},
      {-904, -904},
      {-1017, -1017},
      {-248, 8},  // read as 8 anyway, which says the same
      // The rows of the table keep their value.
      {0, 0},
      {1, 1},
      {3, 3},
      {4, 4},
      {5, 5},
      {8, 8},
      {99, 99},
      {-1, -1},
      {-1013, -1013},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExitStatusOnPosix(c.status, kKerbolinExitStatuses), c.exitStatus) << c.status;
  }
}

// Over every status a database layer gives and far beyond: only 0 leaves as 0, and no other
// status reaches a POSIX job as one of the table's rows but 8.
TEST(ExitStatusTest, NoFailureReadsAsSuccessOrAsAnotherRow) {
  for (int status = -70000; status <= 70000; ++status) {
    const int seen = ExitStatusOnPosix(status, kKerbolinExitStatuses) & 0xFF;
    if (status == 0) {
      EXPECT_EQ(seen, 0);
      continue;
    }
    ASSERT_NE(seen, 0) << status;
    const bool ownRow = status == 1 || status == 3 || status == 4 || status == 5 || status == 8 ||
                        status == 99 || status == -1 || status == -1013;
    if (!ownRow && IsOwnSeen(seen)) {
      ASSERT_EQ(seen, 8) << status;
    }
  }
}

// kerbolin-config has rows of its own (2 and 6 among them); a database status of describe
// that would read as one of them becomes 8 too.
TEST(ExitStatusTest, ConfigToolStatusesKeepTheirRows) {
  struct Case {
    int status;
    int exitStatus;
  } cases[] = {
      {0, 0},     {2, 2},     {6, 6},    {99, 99},  {-1, -1},
      {-1792, 8}, {-1790, 8}, {-250, 8}, {-157, 8}, {-20001, -20001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExitStatusOnPosix(c.status, kConfigExitStatuses), c.exitStatus) << c.status;
  }
}

// Windows hands a job all 32 bits; only POSIX takes the low 8.
TEST(ExitStatusTest, TheProcessStatusIsThePlatformsReading) {
#ifdef _WIN32
  EXPECT_EQ(ProcessExitStatus(-1792, kKerbolinExitStatuses), -1792);
#else
  EXPECT_EQ(ProcessExitStatus(-1792, kKerbolinExitStatuses), 8);
#endif
  EXPECT_EQ(ProcessExitStatus(-20001, kKerbolinExitStatuses), -20001);
}

}  // namespace
