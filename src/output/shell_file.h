// The command file for a POSIX shell job, chosen by a name ending in ".sh" (command_file.h):
//     NAME='value'
//     export NAME ...
// one assignment per field, LF line ends, for the job to source with ".".
#ifndef KERBOLIN_OUTPUT_SHELL_FILE_H_
#define KERBOLIN_OUTPUT_SHELL_FILE_H_

#include <string>
#include <string_view>

// Quotes `text` for the shell: inside single quotes every byte stands for itself, so only
// the single quote needs care, written as '\'' (end the quotes, a quoted quote, quote
// again). Line breaks are carried as they are; a zero byte cannot be.
std::string QuoteForShell(std::string_view text);

// Why a field cannot go into a shell file.
enum class ShellFault {
  kNone,
  kBadName,   // the field's name cannot name a variable of a shell file
              // (CanNameShellVariable of querydef/field_names.h)
  kZeroByte,  // its value holds a zero byte, which no shell variable can hold
};

// Builds the shell file for the first `fieldCount` fields of the run. On a field that cannot
// be written it stops, leaves its index in `badField` and gives the fault; names are
// checked for every field before any value.
ShellFault BuildShellFile(int fieldCount, std::string* content, int* badField);

// BuildShellFile for the run's writer: returns 0, or after printing why a field cannot be
// written 3 (its name) or 4 (its value).
int BuildShellFileBytes(int fieldCount, std::string* bytes);

#endif  // KERBOLIN_OUTPUT_SHELL_FILE_H_
