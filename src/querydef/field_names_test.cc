#include "querydef/field_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using std::string_literals::operator""s;

// Found by fuzzing: a field name like "/AME" gave the line "set /AME=...", which the
// command interpreter reads as the arithmetic switch /A, and a name starting with a quote
// gives the quoted form, which sets a variable of another name. Control characters, DEL
// among them, cannot stand on the line.
TEST(FieldNamesTest, NameStartingWithSwitchQuoteOrSeparatorNamesNoVariable) {
  for (const char* name : {"/AME", "/P", "\"NAME", " NAME", "\tNAME", ",NAME", ";NAME", "A=B",
                           "A\x1b", "A\x7f", "N\x7fME"}) {
    EXPECT_FALSE(CanNameVariable(name)) << name;
  }
  for (const char* name : {"NAME", "A/B", "A\"B", "A B", "A;B", "@N", "N&M", "%N%", "\xc4N"}) {
    EXPECT_TRUE(CanNameVariable(name)) << name;
  }
}

// A field named ERRORLEVEL set a variable that hid the job's real error level: after the CALL
// %ERRORLEVEL% stayed 0 even after "exit 7". The other names the command interpreter
// computes, or reads to find programs, are kept for a run and named by the query check.
TEST(FieldNamesTest, ErrorLevelNamesNoVariableAndCmdsOwnNamesAreKnown) {
  for (const char* name : {"ERRORLEVEL", "errorlevel", "ErrorLevel"}) {
    EXPECT_FALSE(CanNameVariable(name)) << name;
    EXPECT_FALSE(IsBatchSpecialName(name)) << name;
  }
  for (const char* name :
       {"CD", "date", "Time", "RANDOM", "CMDCMDLINE", "CMDEXTVERSION", "HIGHESTNUMANODENUMBER",
        "Path", "PATHEXT", "ComSpec", "SystemRoot", "TEMP", "tmp"}) {
    EXPECT_TRUE(CanNameVariable(name)) << name;
    EXPECT_TRUE(IsBatchSpecialName(name)) << name;
  }
  for (const char* name : {"ERRORLEVEL2", "ERRORLEVE", "DATUM", "CDX", "TEMPO", "PATH_", ""}) {
    EXPECT_FALSE(IsBatchSpecialName(name)) << name;
  }
  EXPECT_TRUE(CanNameVariable("ERRORLEVEL2"));
}

TEST(FieldNamesTest, ShellNamesMustBeShellIdentifiers) {
  for (const char* name : {"NAME", "_", "a1", "_X_9", "kunde_nr"}) {
    EXPECT_TRUE(IsShellName(name)) << name;
  }
  for (std::string name :
       {"1A"s, ""s, "A-B"s, "A B"s, "A.B"s, "A$"s, "\xC4RGER"s, "A\0B"s, "A;rm"s, "$(x)"s}) {
    EXPECT_FALSE(IsShellName(name)) << name;
  }
}

// A shell file takes a name only when it is an identifier and the shell gives it no meaning:
// exactly the listed names in their letter case, and every name of a listed family.
TEST(FieldNamesTest, ShellFileTakesIdentifiersTheShellGivesNoMeaning) {
  struct Case {
    const char* name;
    bool special;
    bool takes;
  } cases[] = {
      {"PATH", true, false},       {"path", true, false},      {"Path", false, true},
      {"LD_PRELOAD", true, false}, {"LD_", true, false},       {"LDAP", false, true},
      {"BASH", true, false},       {"BASHFUL", true, false},   {"LC_ALL", true, false},
      {"dis_x", true, false},      {"DIS_X", false, true},     {"_", true, false},
      {"__", false, true},         {"KUNDE_ENV", false, true}, {"A-B", false, false},
      {"", false, false},          {"RANDOMNR", false, true},  {"RANDOM", true, false},
      {"ZDOTDIR", true, false},    {"PERL5OPT", true, false},  {"PERL", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsShellSpecialName(c.name), c.special) << c.name;
    EXPECT_EQ(CanNameShellVariable(c.name), c.takes) << c.name;
  }
}

// Every name of the refusal list, group by group, and every family by its bare beginning
// and by a longer name. This copy is kept apart from the list in field_names.cc, so that a
// name dropped there fails here. check-query asks the same question (query_check_test.cc).
TEST(FieldNamesTest, ShellFileRefusesEveryListedNameAndFamily) {
  const char* const names[] = {
      // Run, expand or load a value as code in the shell or in a later one.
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
      // Change how the shell reads what follows.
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
      // Kept or computed by the shell.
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
      // Read as code, options or a path to code by the programs the job starts.
      "GCONV_PATH",
      "LOCPATH",
      "LANGUAGE",
      "TZDIR",
      "HOSTALIASES",
      "LOCALDOMAIN",
      "RES_OPTIONS",
      "RESOLV_HOST_CONF",
      "NIS_PATH",
      "GETCONF_DIR",
      "TEXTDOMAIN",
      "TEXTDOMAINDIR",
      "PERLLIB",
      "PERLDB_OPTS",
      "CLASSPATH",
      "JDK_JAVA_OPTIONS",
      "PHPRC",
      "PHP_INI_SCAN_DIR",
      "TCLLIBPATH",
      "PAGER",
      "MANPAGER",
      "MANOPT",
      "LESSOPEN",
      "LESSCLOSE",
      "BROWSER",
      "SSH_ASKPASS",
      "SUDO_ASKPASS",
  };
  for (const char* name : names) {
    EXPECT_TRUE(IsShellSpecialName(name)) << name;
    EXPECT_FALSE(CanNameShellVariable(name)) << name;
  }
  const std::string families[] = {
      "LD_",   "DYLD_",       "LC_",         "BASH",    "COMP_",  "READLINE_", "ZSH_",   "ZLE_",
      "KSH",   "dis_",        "GLIBC_",      "MALLOC_", "PERL5",  "PERL_",     "PERLIO", "PYTHON",
      "NODE_", "npm_config_", "NPM_CONFIG_", "JAVA_",   "_JAVA_", "RUBY",      "GEM_",   "LUA_",
  };
  for (const std::string& family : families) {
    for (const std::string& name : {family, family + "X", family + "_1"}) {
      EXPECT_TRUE(IsShellSpecialName(name)) << name;
      EXPECT_FALSE(CanNameShellVariable(name)) << name;
    }
    // A family is a beginning, not a part: one letter less is a name like any other.
    const std::string shorter = family.substr(0, family.size() - 1);
    EXPECT_FALSE(IsShellSpecialName(shorter)) << shorter;
  }
  // The names an attacker reached a job's programs through, among them.
  for (const char* name : {"PERL5OPT",
                           "PERL5DB",
                           "PERL5LIB",
                           "GCONV_PATH",
                           "ZDOTDIR",
                           "LOCPATH",
                           "GLIBC_TUNABLES",
                           "HOSTALIASES",
                           "NODE_OPTIONS",
                           "PYTHONPATH",
                           "PYTHONSTARTUP",
                           "PYTHONBREAKPOINT",
                           "JAVA_TOOL_OPTIONS",
                           "_JAVA_OPTIONS",
                           "RUBYOPT",
                           "RUBYLIB",
                           "BASH_ENV",
                           "ENV",
                           "LD_PRELOAD",
                           "LD_AUDIT",
                           "MALLOC_CHECK_",
                           "LUA_INIT",
                           "npm_config_script_shell"}) {
    EXPECT_FALSE(CanNameShellVariable(name)) << name;
  }
}

}  // namespace
