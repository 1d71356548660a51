// An exclusive lock on a lock file, so that programs that change one file at the same
// moment take turns: each reads the file only once the one before it has replaced it. The
// lock is advisory (flock on POSIX, LockFileEx on Windows): it binds only those who take it.
#ifndef KERBOLIN_PLATFORM_FILE_LOCK_H_
#define KERBOLIN_PLATFORM_FILE_LOCK_H_

#include <chrono>
#include <cstdint>
#include <string>

enum class LockResult {
  kLocked,      // the lock is held until the FileLock goes
  kBusy,        // another holder kept it beyond the wait
  kNoFile,      // the lock file cannot be opened or created; `errorText` says why
  kNotRegular,  // a directory, a FIFO, a device or a socket stands in the lock file's place
};

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock of the file `lockPath`, creating the file when it is missing (it is
  // never removed: a holder may wait on it), and waiting up to `wait` for another holder to
  // let go. A symbolic link in place of the lock file is not followed, and anything but a
  // regular file there is refused at once: opening never waits (a FIFO without a writer
  // would hold the open for good, before the wait even starts).
  LockResult Acquire(const std::string& lockPath, std::chrono::milliseconds wait,
                     std::string* errorText);

 private:
  intptr_t handle_ = -1;  // the open lock file: a descriptor, or a HANDLE on Windows
};

#endif  // KERBOLIN_PLATFORM_FILE_LOCK_H_
