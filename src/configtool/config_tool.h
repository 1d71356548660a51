// The command line of kerbolin-config: set, get, list and check on one system
// configuration file, with German messages and the statuses of config_status.h.
#ifndef KERBOLIN_CONFIGTOOL_CONFIG_TOOL_H_
#define KERBOLIN_CONFIGTOOL_CONFIG_TOOL_H_

// Runs the command that `argv` names and returns the exit status. Results go to standard
// output, refusals and failures to standard error, so that `get` prints nothing but the
// value.
int RunConfigTool(int argc, char** argv);

// Prints the help with examples to standard output.
void PrintConfigHelp();

#endif  // KERBOLIN_CONFIGTOOL_CONFIG_TOOL_H_
