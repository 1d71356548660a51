// Texts the programs print. Inside the programs every text is UTF-8, which POSIX systems
// print as it is. On Windows a console is given the characters themselves; a file or pipe
// in place of the console gets the bytes of the code page the command interpreter works
// in (see CommandFileCodePage), as the programs it starts write theirs.
#ifndef KERBOLIN_PLATFORM_CONSOLE_TEXT_H_
#define KERBOLIN_PLATFORM_CONSOLE_TEXT_H_

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/platform.h"

// Prints a message for people, formatted as std::fprintf does. On Windows a character that
// the code page of a file or pipe lacks is written as '?': a message may lose a letter,
// which data never may (see WriteExactText).
KERBOLIN_PRINTF_FORMAT(2, 3) void PrintText(std::FILE* stream, const char* format, ...);
KERBOLIN_PRINTF_FORMAT(2, 0) void VPrintText(std::FILE* stream, const char* format, va_list args);

// Writes `text`, a value a caller reads back, exactly. Returns false, and writes nothing,
// when the code page of a file or pipe (Windows) lacks one of its characters, which
// `*unencodable` then names ("U+20AC").
bool WriteExactText(std::FILE* stream, std::string_view text, std::string* unencodable);

#endif  // KERBOLIN_PLATFORM_CONSOLE_TEXT_H_
