// Console input on Windows: the console mode's ENABLE_ECHO_INPUT flag, and UTF-16 from
// ReadConsoleW.
#include <windows.h>

#include <cstdio>

#include "platform/console_input_os.h"
#include "platform/secure_wipe.h"
#include "platform/wide_text.h"

namespace {

DWORD savedMode = 0;

// Gives the console its echo back on Ctrl+C or Ctrl+Break; the default handler then ends
// the process.
BOOL WINAPI RestoreOnBreak(DWORD /*event*/) {
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), savedMode);
  return FALSE;
}

}  // namespace

bool StdinIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool SetStdinEcho(bool on) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!on) {
    if (!GetConsoleMode(input, &savedMode)) return false;
    SetConsoleCtrlHandler(RestoreOnBreak, TRUE);
    return SetConsoleMode(input, savedMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
  }
  const bool ok = SetConsoleMode(input, savedMode) != 0;
  SetConsoleCtrlHandler(RestoreOnBreak, FALSE);
  return ok;
}

InputLine ReadInputLine(bool terminal, std::string* line) {
  if (terminal) {
    // Typed characters come as UTF-16, whatever the console's code page.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring typed;
    wchar_t buffer[256];
    DWORD read = 0;
    while (ReadConsoleW(input, buffer, sizeof buffer / sizeof buffer[0], &read, nullptr) &&
           read > 0) {
      typed.append(buffer, read);
      if (typed.back() == L'\n') break;
    }
    *line = WideToUtf8(typed);
    const bool ended = typed.empty();
    // What was typed may be a password.
    SecureWipe(buffer, sizeof buffer);
    SecureWipe(typed.data(), typed.capacity() * sizeof(wchar_t));
    return ended ? InputLine::kEnded : InputLine::kRead;
  }
  std::string bytes;
  int c;
  while ((c = std::getchar()) != EOF) {
    bytes.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  if (bytes.empty()) return InputLine::kEnded;
  const UINT console = GetConsoleCP();
  const bool isText = DecodeFromCodePage(console != 0 ? console : GetOEMCP(), bytes, line);
  SecureWipe(&bytes);
  return isText ? InputLine::kRead : InputLine::kNotText;
}
