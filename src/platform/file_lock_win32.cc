// Lock files on Windows: LockFileEx on the first byte of a file every user may open.
#include <windows.h>

#include <thread>

#include "platform/file_lock.h"
#include "platform/wide_text.h"

FileLock::~FileLock() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));  // closing lets it go
}

LockResult FileLock::Acquire(const std::string& lockPath, std::chrono::milliseconds wait,
                             std::string* errorText) {
  std::wstring wideName;
  if (!Utf8ToWide(lockPath, &wideName)) {
    *errorText = "the name is no UTF-8";
    return LockResult::kNoFile;
  }
  const HANDLE file = CreateFileW(
      wideName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *errorText = "Windows error " + std::to_string(GetLastError());
    return LockResult::kNoFile;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  // A directory does not open without FILE_FLAG_BACKUP_SEMANTICS; a device or a pipe does.
  if (GetFileType(file) != FILE_TYPE_DISK) return LockResult::kNotRegular;
  const auto giveUp = std::chrono::steady_clock::now() + wait;
  for (;;) {
    OVERLAPPED first = {};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first)) {
      return LockResult::kLocked;
    }
    if (GetLastError() != ERROR_LOCK_VIOLATION) {
      *errorText = "Windows error " + std::to_string(GetLastError());
      return LockResult::kNoFile;
    }
    if (std::chrono::steady_clock::now() >= giveUp) return LockResult::kBusy;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
