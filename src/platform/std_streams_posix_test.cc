#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/std_streams.h"

namespace {

// Runs `body` in a child process, so that closing its descriptors leaves the test alone, and
// gives the child's exit status: 0 when every check held, else the number of the first that
// failed.
int InChild(int (*body)()) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(StdStreamsTest, ClosedStandardOutputTakesNoFileOpenedLater) {
  EXPECT_EQ(InChild([]() -> int {
              close(0);
              close(1);
              GuardStandardStreams();
              if (fcntl(0, F_GETFD) == -1 || fcntl(1, F_GETFD) == -1) return 1;
              int file = open("/proc/self/exe", O_RDONLY);
              if (file <= 2) return 2;
              // Standard output now writes into nothing, and succeeds.
              if (write(1, "x", 1) != 1) return 3;
              return 0;
            }),
            0);
}

TEST(StdStreamsTest, ReaderThatWentAwayDoesNotEndTheRun) {
  EXPECT_EQ(InChild([]() -> int {
              signal(SIGPIPE, SIG_DFL);
              int broken[2];
              if (pipe(broken) != 0) return 1;
              close(broken[0]);
              GuardStandardStreams();
              if (write(broken[1], "x", 1) != -1 || errno != EPIPE) return 2;
              return 0;
            }),
            0);
}

}  // namespace
