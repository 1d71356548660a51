// Printed texts on Windows: a console gets UTF-16 through WriteConsoleW, so that it shows
// every character whatever its code page; a file or a pipe gets the command interpreter's
// code page.
#include <io.h>
#include <windows.h>

#include <cstdarg>
#include <vector>

#include "platform/code_page.h"
#include "platform/console_text.h"
#include "platform/wide_text.h"

namespace {

// The console behind `stream`, or nullptr when it is a file, a pipe or closed.
HANDLE ConsoleOf(std::FILE* stream) {
  const int descriptor = _fileno(stream);
  if (descriptor < 0) return nullptr;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

void WriteToConsole(HANDLE console, std::wstring_view wide) {
  while (!wide.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(wide.size() > 8192 ? 8192 : wide.size());
    if (!WriteConsoleW(console, wide.data(), chunk, &written, nullptr) || written == 0) return;
    wide.remove_prefix(written);
  }
}

// The wide text of a message; bytes that are no UTF-8 (a driver's message, perhaps) are
// shown as the system's replacement character.
std::wstring MessageToWide(std::string_view text) {
  std::wstring wide;
  if (Utf8ToWide(text, &wide) || text.empty()) return wide;
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (size <= 0) return std::wstring();
  wide.resize(static_cast<size_t>(size));
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
  return wide;
}

// The bytes of a message in `codePage`, a '?' for each character it lacks.
std::string MessageToCodePage(unsigned codePage, std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* replacement = utf8 ? nullptr : "?";
  const int length = static_cast<int>(wide.size());
  int size =
      WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, replacement, nullptr);
  if (size <= 0) return std::string();
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), length, bytes.data(), size, replacement,
                      nullptr);
  return bytes;
}

}  // namespace

void VPrintText(std::FILE* stream, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);

  const std::wstring wide = MessageToWide(text);
  if (HANDLE console = ConsoleOf(stream)) {
    std::fflush(stream);
    WriteToConsole(console, wide);
    return;
  }
  const std::string bytes = MessageToCodePage(CommandFileCodePage(), wide);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

bool WriteExactText(std::FILE* stream, std::string_view text, std::string* unencodable) {
  if (HANDLE console = ConsoleOf(stream)) {
    std::wstring wide;
    if (!Utf8ToWide(text, &wide)) {
      std::string ignored;
      return CommandFileBytes(text, &ignored, unencodable);  // names the bad byte
    }
    std::fflush(stream);
    WriteToConsole(console, wide);
    return true;
  }
  std::string bytes;
  if (!CommandFileBytes(text, &bytes, unencodable)) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  return true;
}
