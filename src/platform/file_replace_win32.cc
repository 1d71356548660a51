// Atomic file replacement on Windows: a new file beside the target, FlushFileBuffers where
// asked, then MoveFileEx with MOVEFILE_REPLACE_EXISTING (and MOVEFILE_WRITE_THROUGH where
// asked), tried again for a while when another program holds one of the two files. Names go
// to the system as UTF-16.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_replace.h"
#include "platform/wide_text.h"

namespace {

std::string LastErrorText(const std::string& what) {
  DWORD code = GetLastError();
  wchar_t buffer[512] = {0};
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                 buffer, sizeof buffer / sizeof buffer[0] - 1, nullptr);
  std::string text = what + ": " + WideToUtf8(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// How long the rename is tried again while another program holds the target or the new
// file, and the first wait; each later wait is twice the one before.
constexpr ULONGLONG kRenameRetryMs = 2000;
constexpr DWORD kFirstRenameWaitMs = 10;

// Whether a failed rename may succeed a moment later: a virus scanner or an indexer opens a
// file that has just been written, or the job's older command file, for a moment and without
// letting it be deleted or renamed over.
bool IsPassingHold(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

// MoveFileExW, tried again with growing waits while it fails for a passing hold and the
// retry time is not over. Returns what the last try returned; GetLastError() tells why.
bool RenameOver(const std::wstring& from, const std::wstring& to, DWORD flags) {
  const ULONGLONG start = GetTickCount64();
  DWORD wait = kFirstRenameWaitMs;
  for (;;) {
    if (MoveFileExW(from.c_str(), to.c_str(), flags)) return true;
    const DWORD error = GetLastError();
    const ULONGLONG spent = GetTickCount64() - start;
    // A folder or a read-only file in the way gives the same error, and stays.
    const DWORD target = GetFileAttributesW(to.c_str());
    const bool stays = target != INVALID_FILE_ATTRIBUTES &&
                       (target & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
    if (!IsPassingHold(error) || stays || spent >= kRenameRetryMs) {
      SetLastError(error);
      return false;
    }
    Sleep(static_cast<DWORD>(wait < kRenameRetryMs - spent ? wait : kRenameRetryMs - spent));
    wait *= 2;
  }
}

}  // namespace

// The new file takes the rights of its folder, whatever `rights` asks: on Windows a
// folder's rights are the usual way to guard what is in it.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string* errorText,
                         ReplaceRights /*rights*/, ReplaceFlush flush) {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring widePath;
  if (!Utf8ToWide(path, &widePath)) {
    *errorText = "the name " + path + " is no UTF-8";
    return false;
  }
  std::string tempPath;
  std::wstring wideTempPath;
  // A short name in the same folder, so that it fits wherever the final name fits.
  const size_t slash = path.find_last_of("\\/");
  const std::string folder = path.substr(0, slash == std::string::npos ? 0 : slash + 1);
  std::wstring wideFolder;
  Utf8ToWide(folder, &wideFolder);
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    char name[16];
    std::snprintf(
        name, sizeof name, ".kbtmp%06x",
        static_cast<unsigned>((GetCurrentProcessId() * 131u + attempt * 7919u) & 0xFFFFFFu));
    tempPath = folder + name;
    wideTempPath = wideFolder + std::wstring(name, name + std::strlen(name));
    file = CreateFileW(wideTempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    *errorText = LastErrorText("cannot create " + tempPath);
    return false;
  }
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    DWORD written = 0;
    DWORD chunk =
        static_cast<DWORD>(bytes.size() - done > 1u << 20 ? 1u << 20 : bytes.size() - done);
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      *errorText = LastErrorText("cannot write " + tempPath);
      ok = false;
    }
    done += written;
  }
  const bool toDisk = flush == ReplaceFlush::kToDisk;
  if (ok && toDisk && !FlushFileBuffers(file)) {
    *errorText = LastErrorText("cannot flush " + tempPath);
    ok = false;
  }
  if (!CloseHandle(file) && ok) {
    *errorText = LastErrorText("cannot close " + tempPath);
    ok = false;
  }
  if (ok && !RenameOver(wideTempPath, widePath,
                        MOVEFILE_REPLACE_EXISTING | (toDisk ? MOVEFILE_WRITE_THROUGH : 0))) {
    *errorText = LastErrorText("cannot rename " + tempPath + " to " + path);
    ok = false;
  }
  if (!ok) DeleteFileW(wideTempPath.c_str());
  return ok;
}
