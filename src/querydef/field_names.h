// The rules a field name of the query definition must keep: it becomes the name of a
// variable in the calling job, through a batch file's "set NAME=value" line or a shell
// file's assignment. A run refuses a section with a name its command file cannot carry
// (status 3), and the query check tells the administrator beforehand.
#ifndef KERBOLIN_QUERYDEF_FIELD_NAMES_H_
#define KERBOLIN_QUERYDEF_FIELD_NAMES_H_

#include <string_view>

// Whether `name` can name the variable of a "set NAME=value" line: an equals sign would move
// the border between name and value, and control characters cannot stand on the line. Nor
// may the name begin with what the set command reads before a name: a slash starts a switch
// ("set /A" computes, "set /P" waits for input), a quote the quoted form, which cuts the
// line at its last quote, and a blank, ',' or ';' separate the command from its argument.
// ERRORLEVEL (in any letter case) is refused too: once set, %ERRORLEVEL% gives the set value
// in place of the status of the job's later commands, so every check of a status that
// follows is blind. Shell files keep the rule, as one query file serves both files.
bool CanNameVariable(std::string_view name);

// Whether the command interpreter gives `name` (in any letter case) a meaning of its own
// that a "set" line would override for the rest of the job: a variable it computes when it
// is read (the date, the current folder, a random number, ...), or one that says where
// Windows finds programs and files. A run keeps such names, as older query files use DATE
// or TIME for values of their own; the query check names them. ERRORLEVEL is not judged
// here: CanNameVariable refuses it.
bool IsBatchSpecialName(std::string_view name);

// Whether `name` can name a shell variable: a letter or '_', then letters, digits and '_'
// (ASCII only).
bool IsShellName(std::string_view name);

// Whether a POSIX shell, bash, zsh or mksh gives `name` a meaning (exact letter case: the
// shells tell PATH from path), or the programs the job starts read it from the environment
// as code, options or a path to code (the dynamic linker, the C library, Perl, Python, Node,
// Java, Ruby, Lua, PHP, pagers). A job sources the shell command file, so each field becomes
// an exported assignment in the job's own shell: a name the shell reads as a prompt, a
// startup file, a search path or an arithmetic value, or one a later program reads as its
// options, would run a fetched value as code or change how the rest of the job runs. Names
// that are no variable names at all are not judged here.
bool IsShellSpecialName(std::string_view name);

// Whether `name` can name a variable of a shell command file: a shell name that the shell
// gives no meaning of its own.
bool CanNameShellVariable(std::string_view name);

#endif  // KERBOLIN_QUERYDEF_FIELD_NAMES_H_
