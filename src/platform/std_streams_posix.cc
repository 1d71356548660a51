// Standard streams on POSIX systems. A descriptor 0, 1 or 2 closed by the caller (">&-")
// would be the next one open() hands out, so the configuration file, the database
// connection or the command file would become standard output, and a message flushed later
// would land in it. A pipe whose reader has gone raises SIGPIPE, which would end the run
// after the command file was written, with a status that tells the job it failed.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/std_streams.h"

void GuardStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // The lowest free descriptor is this one; /dev/null takes its place.
    int placeholder = open("/dev/null", O_RDWR);
    if (placeholder > 2) close(placeholder);
  }
  signal(SIGPIPE, SIG_IGN);
}
