// Atomic file replacement on Windows: a new file beside the target, FlushFileBuffers,
// then MoveFileEx with MOVEFILE_REPLACE_EXISTING.
#include <windows.h>

#include <string>

#include "platform/file_replace.h"

namespace {

std::string LastErrorText(const std::string& what) {
  DWORD code = GetLastError();
  char buffer[512] = {0};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                 buffer, sizeof buffer - 1, nullptr);
  std::string text = what + ": " + buffer;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

// The new file takes the rights of its folder, whatever `rights` asks: on Windows a
// folder's rights are the usual way to guard what is in it.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string* errorText,
                         ReplaceRights /*rights*/) {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string tempPath;
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    tempPath =
        path + ".kbtmp." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(attempt);
    file = CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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
  if (ok && !FlushFileBuffers(file)) {
    *errorText = LastErrorText("cannot flush " + tempPath);
    ok = false;
  }
  if (!CloseHandle(file) && ok) {
    *errorText = LastErrorText("cannot close " + tempPath);
    ok = false;
  }
  if (ok && !MoveFileExA(tempPath.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *errorText = LastErrorText("cannot rename " + tempPath + " to " + path);
    ok = false;
  }
  if (!ok) DeleteFileA(tempPath.c_str());
  return ok;
}
