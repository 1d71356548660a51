// A model of how a POSIX shell reads the shell command file when a job sources it: simple
// commands, one a line, made of words with single quotes and backslashes. It is written
// from the shell's quoting rules, not from the writer, and refuses whatever it does not
// model (double quotes, expansions, globs, operators), so that the writer's output must keep
// to the part of the language whose reading is certain.
#ifndef KERBOLIN_FUZZ_SHELL_MODEL_H_
#define KERBOLIN_FUZZ_SHELL_MODEL_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ShellReading {
  bool understood = false;  // false: `why` says what the model refuses
  std::string why;
  std::vector<std::pair<std::string, std::string>> assignments;  // in order
  std::vector<std::string> exported;
};

// Reads `script`: each line (a quoted line break stays inside its word) is either one
// assignment word NAME=value, or the word export followed by names.
ShellReading ReadShellScript(std::string_view script);

#endif  // KERBOLIN_FUZZ_SHELL_MODEL_H_
