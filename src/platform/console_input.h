// Reading a secret from standard input: when a person types it at a terminal, the typed
// characters are not shown.
#ifndef KERBOLIN_PLATFORM_CONSOLE_INPUT_H_
#define KERBOLIN_PLATFORM_CONSOLE_INPUT_H_

#include <string>

// Reads the first line of standard input into `line`, without its line end (LF or CR LF).
// When standard input is a terminal, prints `prompt` to standard error first and hides what
// is typed. Returns false when standard input ended before a single byte.
bool ReadSecretLine(const char* prompt, std::string* line);

#endif  // KERBOLIN_PLATFORM_CONSOLE_INPUT_H_
