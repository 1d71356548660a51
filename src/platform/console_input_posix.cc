// Terminal input on POSIX systems: isatty and the terminal's ECHO flag.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/console_input_os.h"

namespace {

struct termios savedSettings;
volatile sig_atomic_t echoHidden = 0;

// Gives the terminal its echo back, then ends the process as the signal would have.
void RestoreAndRaise(int signalNumber) {
  if (echoHidden) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedSettings);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool SetStdinEcho(bool on) {
  if (!on) {
    if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) return false;
    struct termios quiet = savedSettings;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    echoHidden = 1;
    signal(SIGINT, RestoreAndRaise);
    signal(SIGTERM, RestoreAndRaise);
    signal(SIGHUP, RestoreAndRaise);
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
      echoHidden = 0;
      return false;
    }
    return true;
  }
  const bool ok = tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedSettings) == 0;
  echoHidden = 0;
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  return ok;
}

InputLine ReadInputLine(bool /*terminal*/, std::string* line) {
  bool readAny = false;
  int c;
  while ((c = std::getchar()) != EOF) {
    readAny = true;
    line->push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return readAny ? InputLine::kRead : InputLine::kEnded;
}
