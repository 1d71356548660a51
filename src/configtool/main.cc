// The entry point of kerbolin-config, the tool that writes and checks the system
// configuration file that kerbolin reads.
#include "configtool/config_tool.h"
#include "platform/command_line.h"

int main(int argc, char** argv) { return RunConfigTool(CommandLineArguments(argc, argv)); }
