// Field names that a shell gives a meaning of its own. A job sources the shell command file,
// so each field becomes an assignment in the job's own shell: a name the shell reads as a
// prompt, a startup file, a search path or an arithmetic value would run a fetched value as
// code or change how the rest of the job runs. Such names cannot be fields of a shell file.
#ifndef KERBOLIN_QUERYDEF_SHELL_NAMES_H_
#define KERBOLIN_QUERYDEF_SHELL_NAMES_H_

#include <string_view>

// Whether a POSIX shell, bash, zsh or mksh gives `name` a meaning (exact letter case: the
// shells tell PATH from path). Names that are no variable names at all are not judged here.
bool IsShellSpecialName(std::string_view name);

#endif  // KERBOLIN_QUERYDEF_SHELL_NAMES_H_
