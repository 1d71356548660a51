// The field-name rules of both command files. The names a shell gives a meaning are grouped
// by why they are dangerous. The groups take what POSIX names and what bash, zsh (with its
// usual modules) and mksh set or read themselves, and what the dynamic linker, the C library
// and common interpreters read from the environment the file exports; a test holds the list
// to the names each installed shell sets at start.
#include "querydef/field_names.h"

#include <algorithm>
#include <iterator>

namespace {

// Names whose value the shell, or a program it starts, runs, expands or loads as code: the
// startup files of later shells, the prompts (expanded, command substitution included, in
// bash's PS4 under "set -x" and in every prompt of an interactive shell), the mail
// messages, the hook arrays zsh calls as functions, and every path that says where commands,
// functions, libraries and editors are taken from.
constexpr std::string_view kRunsCode[] = {
    "ENV",
    "BASH_ENV",
    "ZDOTDIR",
    "PROMPT_COMMAND",
    "PS0",
    "PS1",
    "PS2",
    "PS3",
    "PS4",
    "PROMPT",
    "PROMPT2",
    "PROMPT3",
    "PROMPT4",
    "RPROMPT",
    "RPROMPT2",
    "RPS1",
    "RPS2",
    "SPROMPT",
    "prompt",
    "PROMPT_DIRTRIM",
    "PROMPT_EOL_MARK",
    "MAIL",
    "MAILPATH",
    "MAILCHECK",
    "mailpath",
    "NULLCMD",
    "READNULLCMD",
    "STTY",
    "PERIOD",
    "chpwd_functions",
    "periodic_functions",
    "precmd_functions",
    "preexec_functions",
    "zshaddhistory_functions",
    "zshexit_functions",
    "PATH",
    "path",
    "CDPATH",
    "cdpath",
    "FPATH",
    "fpath",
    "MANPATH",
    "manpath",
    "MODULE_PATH",
    "module_path",
    "PATHSEP",
    "EXECIGNORE",
    "INPUTRC",
    "HOSTFILE",
    "FCEDIT",
    "EDITOR",
    "VISUAL",
    "TMPDIR",
    "TMPPREFIX",
    "TMPSUFFIX",
    "SHELL",
    "HOME",
};

// Names that change how the shell reads what follows, or how the job goes on: word
// splitting, options and compatibility modes, globbing, the locale and the terminal, the
// history, timeouts and the directory the job stands in.
constexpr std::string_view kChangeTheShell[] = {
    "IFS",
    "POSIXLY_CORRECT",
    "SHELLOPTS",
    "GLOBIGNORE",
    "GLOBSORT",
    "FIGNORE",
    "fignore",
    "histchars",
    "KEYBOARD_HACK",
    "WORDCHARS",
    "options",
    "NLSPATH",
    "LANG",
    "TZ",
    "TERM",
    "TERMINFO",
    "TERMINFO_DIRS",
    "COLUMNS",
    "LINES",
    "TMOUT",
    "IGNOREEOF",
    "CHILD_MAX",
    "FUNCNEST",
    "HISTCMD",
    "HISTCONTROL",
    "HISTFILE",
    "HISTFILESIZE",
    "HISTIGNORE",
    "HISTSIZE",
    "HISTTIMEFORMAT",
    "HISTCHARS",
    "HISTORY_IGNORE",
    "SAVEHIST",
    "auto_resume",
    "TIMEFORMAT",
    "TIMEFMT",
    "KEYTIMEOUT",
    "LISTMAX",
    "LOGCHECK",
    "WATCH",
    "WATCHFMT",
    "watch",
    "REPORTTIME",
    "REPORTMEMORY",
    "DIRSTACKSIZE",
    "CORRECT_IGNORE",
    "CORRECT_IGNORE_FILE",
    "ZBEEP",
    "BAUD",
    "POSTEDIT",
    "PSVAR",
    "psvar",
    "EMACS",
    "INSIDE_EMACS",
    "PWD",
    "OLDPWD",
    "OPTIND",
    "OPTARG",
    "OPTERR",
    "REPLY",
    "reply",
    "COPROC",
    "TRY_BLOCK_ERROR",
    "TRY_BLOCK_INTERRUPT",
};

// Names whose value the shell computes or keeps: an assignment is read as arithmetic (which
// runs a command substitution in an array index: RANDOM='a[$(cmd)]'), fails as read-only,
// switches users (zsh's UID and USERNAME, with the rights to), or is overwritten at once.
constexpr std::string_view kKeptByTheShell[] = {
    "RANDOM",
    "SRANDOM",
    "SECONDS",
    "LINENO",
    "UID",
    "EUID",
    "GID",
    "EGID",
    "PPID",
    "GROUPS",
    "DIRSTACK",
    "dirstack",
    "EPOCHSECONDS",
    "EPOCHREALTIME",
    "epochtime",
    "SHLVL",
    "USER_ID",
    "PGRP",
    "PIPESTATUS",
    "pipestatus",
    "status",
    "argv",
    "ARGC",
    "USERNAME",
    "LOGNAME",
    "HOST",
    "HOSTNAME",
    "HOSTTYPE",
    "MACHTYPE",
    "OSTYPE",
    "CPUTYPE",
    "VENDOR",
    "TTY",
    "TTYIDLE",
    "FUNCNAME",
    "funcstack",
    "funcfiletrace",
    "funcsourcetrace",
    "functrace",
    "signals",
    "ERRNO",
    "errnos",
    "sysparams",
    "mapfile",
    "langinfo",
    "termcap",
    "terminfo",
    "parameters",
    "commands",
    "functions",
    "functions_source",
    "builtins",
    "aliases",
    "galiases",
    "saliases",
    "reswords",
    "patchars",
    "history",
    "historywords",
    "jobdirs",
    "jobstates",
    "jobtexts",
    "keymaps",
    "modules",
    "nameddirs",
    "userdirs",
    "usergroups",
    "widgets",
    "zsh_eval_context",
    "zsh_scheduled_events",
    "match",
    "mbegin",
    "mend",
    "MATCH",
    "MBEGIN",
    "MEND",
    "_",
};

// Names the shell leaves alone but the programs the job starts after it read, once the
// file exports them, as code to run, options or paths to load code from: the C library's
// (character set converters, locale files, resolver files and options, the tunables of its
// allocator), and interpreters' and tools' options, startup files and library paths (Perl's
// debugger, Python's startup file and breakpoint hook, Node's --require, Java's agents,
// Lua's init chunk, PHP's ini files, the pagers and preprocessors of less and man).
constexpr std::string_view kReadByPrograms[] = {
    "GCONV_PATH",       "LOCPATH",       "LANGUAGE",         "TZDIR",       "HOSTALIASES",
    "LOCALDOMAIN",      "RES_OPTIONS",   "RESOLV_HOST_CONF", "NIS_PATH",    "GETCONF_DIR",
    "TEXTDOMAIN",       "TEXTDOMAINDIR", "PERLLIB",          "PERLDB_OPTS", "CLASSPATH",
    "JDK_JAVA_OPTIONS", "PHPRC",         "PHP_INI_SCAN_DIR", "TCLLIBPATH",  "PAGER",
    "MANPAGER",         "MANOPT",        "LESSOPEN",         "LESSCLOSE",   "BROWSER",
    "SSH_ASKPASS",      "SUDO_ASKPASS",
};

// Families, by their beginning: the dynamic linker's (LD_PRELOAD loads code into every
// program the job starts; DYLD_ on macOS), the locale's, bash's own (BASH, BASH_ENV,
// BASHOPTS, BASH_XTRACEFD, BASH_COMPAT ...), completion's and the line editor's, zsh's,
// mksh's (KSH_VERSION, KSHUID ...), and zsh's tables of disabled names; then the families
// of the programs a job starts: the C library's tunables and allocator (GLIBC_TUNABLES,
// MALLOC_CHECK_ ...), Perl's (PERL5OPT, PERL5LIB, PERL5DB, PERL_UNICODE, PERLIO ...),
// Python's (PYTHONPATH, PYTHONSTARTUP, PYTHONBREAKPOINT ...), Node's and npm's
// (NODE_OPTIONS, npm_config_script_shell ...), Java's (JAVA_TOOL_OPTIONS, _JAVA_OPTIONS,
// JAVA_HOME ...), Ruby's and its gems' (RUBYOPT, RUBYLIB, GEM_PATH ...) and Lua's
// (LUA_INIT, LUA_PATH ...).
constexpr std::string_view kFamilies[] = {
    "LD_",   "DYLD_",       "LC_",         "BASH",    "COMP_",  "READLINE_", "ZSH_",   "ZLE_",
    "KSH",   "dis_",        "GLIBC_",      "MALLOC_", "PERL5",  "PERL_",     "PERLIO", "PYTHON",
    "NODE_", "npm_config_", "NPM_CONFIG_", "JAVA_",   "_JAVA_", "RUBY",      "GEM_",   "LUA_",
};

// The variables the command interpreter computes whenever a job reads one, as long as no
// variable of that name is set, and those that say where Windows finds programs, its own
// folder and the place for temporary files.
constexpr std::string_view kBatchComputed[] = {
    "CD",
    "DATE",
    "TIME",
    "RANDOM",
    "CMDCMDLINE",
    "CMDEXTVERSION",
    "HIGHESTNUMANODENUMBER",
    "PATH",
    "PATHEXT",
    "COMSPEC",
    "SYSTEMROOT",
    "TEMP",
    "TMP",
};

// Set, ERRORLEVEL hides the status of every later command of the job.
constexpr std::string_view kErrorLevel = "ERRORLEVEL";

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

template <size_t N>
bool Holds(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

bool CanNameVariable(std::string_view name) {
  if (!name.empty() && std::string_view("/\" \t,;").find(name.front()) != std::string_view::npos) {
    return false;
  }
  for (unsigned char c : name) {
    if (c == '=' || c < 0x20 || c == 0x7F) return false;
  }
  return !SameIgnoringCase(name, kErrorLevel);
}

bool IsBatchSpecialName(std::string_view name) {
  return std::any_of(std::begin(kBatchComputed), std::end(kBatchComputed),
                     [name](std::string_view special) { return SameIgnoringCase(name, special); });
}

bool IsShellName(std::string_view name) {
  if (name.empty() || !(IsAsciiLetter(name[0]) || name[0] == '_')) return false;
  for (char c : name) {
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

bool IsShellSpecialName(std::string_view name) {
  if (Holds(kRunsCode, name) || Holds(kChangeTheShell, name) || Holds(kKeptByTheShell, name) ||
      Holds(kReadByPrograms, name)) {
    return true;
  }
  return std::any_of(std::begin(kFamilies), std::end(kFamilies), [name](std::string_view family) {
    return name.substr(0, family.size()) == family;
  });
}

bool CanNameShellVariable(std::string_view name) {
  return IsShellName(name) && !IsShellSpecialName(name);
}
