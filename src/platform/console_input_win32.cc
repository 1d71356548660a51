// Console input on Windows: the console mode's ENABLE_ECHO_INPUT flag.
#include <windows.h>

#include "platform/console_input_os.h"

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
