// Lock files on POSIX systems: flock on a file opened for reading, which any user who may
// read the file can lock.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/file_lock.h"

FileLock::~FileLock() {
  if (handle_ >= 0) close(static_cast<int>(handle_));  // closing lets the lock go
}

LockResult FileLock::Acquire(const std::string& lockPath, std::chrono::milliseconds wait,
                             std::string* errorText) {
  const int fd = open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    *errorText = std::strerror(errno);
    return LockResult::kNoFile;
  }
  handle_ = fd;
  const auto giveUp = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::kLocked;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      *errorText = std::strerror(errno);
      return LockResult::kNoFile;
    }
    if (std::chrono::steady_clock::now() >= giveUp) return LockResult::kBusy;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
