// The command line of kerbolin-config: set, get, list and check on one system
// configuration file, with German messages and the statuses of config_status.h.
#ifndef KERBOLIN_CONFIGTOOL_CONFIG_TOOL_H_
#define KERBOLIN_CONFIGTOOL_CONFIG_TOOL_H_

#include <string>
#include <vector>

// The lock that `set` takes beside the configuration file, one for its folder, and how long
// it waits for another `set` to let go.
inline constexpr char kConfigLockName[] = ".kerbolin-config.lock";
inline constexpr int kConfigLockWaitSeconds = 5;

// Runs the command that `argv` (the program's name first, UTF-8) names and returns the exit
// status. Results go to standard output, refusals and failures to standard error, so that
// `get` prints nothing but the value. Keys and values are stored in the settings' code page
// (code_page.h) and shown from it.
int RunConfigTool(const std::vector<std::string>& argv);

// Prints a refusal or failure to standard error, after the program's name.
void Complain(const std::string& text);

// Prints the help with examples to standard output.
void PrintConfigHelp();

#endif  // KERBOLIN_CONFIGTOOL_CONFIG_TOOL_H_
