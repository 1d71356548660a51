// Reading a secret from standard input: when a person types it at a terminal, the typed
// characters are not shown.
#ifndef KERBOLIN_PLATFORM_CONSOLE_INPUT_H_
#define KERBOLIN_PLATFORM_CONSOLE_INPUT_H_

#include <string>

// What reading a line of standard input gave.
enum class InputLine {
  kRead,
  kEnded,    // standard input ended before a single byte
  kNotText,  // (Windows) piped bytes that are no text of their code page
};

// Reads the first line of standard input into `line` as UTF-8, without its line end (LF or
// CR LF). When standard input is a terminal, prints `prompt` to standard error first and
// hides what is typed. POSIX systems take the bytes as they are. On Windows a console gives
// the typed characters themselves; piped input is text of the console's input code page, or
// of the OEM code page when there is no console, as the command interpreter's own `echo`
// writes it (`chcp 65001` before the pipe makes it UTF-8).
InputLine ReadSecretLine(const char* prompt, std::string* line);

#endif  // KERBOLIN_PLATFORM_CONSOLE_INPUT_H_
