// The program's arguments as UTF-8 texts, for both programs.
#ifndef KERBOLIN_PLATFORM_COMMAND_LINE_H_
#define KERBOLIN_PLATFORM_COMMAND_LINE_H_

#include <string>
#include <vector>

// The arguments, the program's name first. POSIX systems: `argv` as it is. Windows: always
// the wide command line, split by the C runtime's rules as `argv` was (double quotes group
// words), so that an argument holds exactly what the calling job wrote, whatever the ANSI
// code page; `argc` and `argv` are not used. When the runtime cannot hand the wide
// arguments over (out of memory at start), the list is empty, and each program answers as
// to a call without arguments: its usage and a failing status.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

#endif  // KERBOLIN_PLATFORM_COMMAND_LINE_H_
