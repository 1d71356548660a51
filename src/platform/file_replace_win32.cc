// Atomic file replacement on Windows: a new file beside the target, FlushFileBuffers,
// then MoveFileEx with MOVEFILE_REPLACE_EXISTING. Names go to the system as UTF-16.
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

}  // namespace

// The new file takes the rights of its folder, whatever `rights` asks: on Windows a
// folder's rights are the usual way to guard what is in it.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string* errorText,
                         ReplaceRights /*rights*/) {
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
  if (ok && !FlushFileBuffers(file)) {
    *errorText = LastErrorText("cannot flush " + tempPath);
    ok = false;
  }
  if (!CloseHandle(file) && ok) {
    *errorText = LastErrorText("cannot close " + tempPath);
    ok = false;
  }
  if (ok && !MoveFileExW(wideTempPath.c_str(), widePath.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *errorText = LastErrorText("cannot rename " + tempPath + " to " + path);
    ok = false;
  }
  if (!ok) DeleteFileW(wideTempPath.c_str());
  return ok;
}
