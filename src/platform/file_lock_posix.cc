// Lock files on POSIX systems: flock on a file opened for reading, which any user who may
// read the file can lock.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/file_lock.h"

FileLock::~FileLock() {
  if (handle_ >= 0) close(static_cast<int>(handle_));  // closing lets the lock go
}

LockResult FileLock::Acquire(const std::string& lockPath, std::chrono::milliseconds wait,
                             std::string* errorText) {
  // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; O_NOCTTY: a terminal
  // does not become the process's own.
  const int fd = open(lockPath.c_str(),
                      O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) {
    const int error = errno;
    *errorText = std::strerror(error);
    return error == EISDIR ? LockResult::kNotRegular : LockResult::kNoFile;
  }
  handle_ = fd;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    *errorText = std::strerror(errno);
    return LockResult::kNoFile;
  }
  if (!S_ISREG(info.st_mode)) return LockResult::kNotRegular;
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
