// File names on Windows: UTF-8 inside the program, UTF-16 for the system. The narrow
// functions would take a name in the ANSI code page, which holds few of its characters.
#include <io.h>
#include <windows.h>

#include "platform/file_names.h"
#include "platform/wide_text.h"

std::filesystem::path PathFromUtf8(const std::string& name) {
  std::wstring wide;
  if (!Utf8ToWide(name, &wide)) return std::filesystem::path();
  return std::filesystem::path(wide);
}

std::string Utf8FromPath(const std::filesystem::path& path) { return WideToUtf8(path.native()); }

std::FILE* OpenFile(const std::string& name, const char* mode) {
  std::wstring wideName;
  std::wstring wideMode;
  if (!Utf8ToWide(name, &wideName) || !Utf8ToWide(mode, &wideMode)) return nullptr;
  return _wfopen(wideName.c_str(), wideMode.c_str());
}

std::FILE* OpenRegularFile(const std::string& name) {
  std::wstring wideName;
  if (!Utf8ToWide(name, &wideName)) return nullptr;
  const DWORD attributes = GetFileAttributesW(wideName.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return nullptr;
  }
  std::FILE* file = _wfopen(wideName.c_str(), L"rb");
  if (file == nullptr) return nullptr;
  // A device name (CON, NUL, COM1) or a pipe is no file on a disk.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}
