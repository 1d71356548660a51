// What differs between Windows and POSIX in reading from a terminal.
#ifndef KERBOLIN_PLATFORM_CONSOLE_INPUT_OS_H_
#define KERBOLIN_PLATFORM_CONSOLE_INPUT_OS_H_

#include <string>

#include "platform/console_input.h"

// Whether standard input is a terminal (a console window on Windows).
bool StdinIsTerminal();

// Shows or hides what is typed on standard input. Returns false when it cannot. While it
// is hidden, an interrupt shows it again before the process ends.
bool SetStdinEcho(bool on);

// Reads standard input up to and including its first line feed (or its end) into `line`,
// as UTF-8 (see ReadSecretLine); `terminal` says whether it is a terminal.
InputLine ReadInputLine(bool terminal, std::string* line);

#endif  // KERBOLIN_PLATFORM_CONSOLE_INPUT_OS_H_
