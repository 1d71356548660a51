// File names on Windows: UTF-8 inside the program, UTF-16 for the system. The narrow
// functions would take a name in the ANSI code page, which holds few of its characters.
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
