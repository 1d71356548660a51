#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "driver/watchdog.h"

namespace {

struct ChildEnd {
  int exitStatus = -1;
  std::string output;
  double seconds = 0;
};

// Runs `body` in a child process whose standard output is collected; the child ends with
// status 0 when `body` returns.
ChildEnd InChild(void (*body)()) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  // Nothing the test process has buffered may reach the child's output.
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    body();
    std::fflush(stdout);
    _exit(0);
  }
  close(out[1]);
  ChildEnd end;
  char buffer[256];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) end.output.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
  return end;
}

TEST(WatchdogTest, EndsARunThatWaitsTooLong) {
  ChildEnd end = InChild([]() {
    StartWatchdog(1, nullptr);
    std::this_thread::sleep_for(std::chrono::seconds(30));
  });
  EXPECT_EQ(end.exitStatus, -1013 & 0xFF);
  EXPECT_EQ(end.output, "Keine Antwort der Datenbank nach 1 Sekunden, Lauf abgebrochen\n");
  EXPECT_GE(end.seconds, 1.0);
  // Well below the child's own 30 seconds, with room for a loaded machine.
  EXPECT_LT(end.seconds, 15.0);
}

TEST(WatchdogTest, StoppedInTimeLetsTheRunGoOn) {
  ChildEnd end = InChild([]() {
    StartWatchdog(1, nullptr);
    StopWatchdog();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::printf("weiter\n");
  });
  EXPECT_EQ(end.exitStatus, 0);
  EXPECT_EQ(end.output, "weiter\n");
}

}  // namespace
