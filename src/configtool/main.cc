// The entry point of kerbolin-config, the tool that writes and checks the system
// configuration file that kerbolin reads.
#include "configtool/config_status.h"
#include "configtool/config_tool.h"
#include "configtool/query_describe.h"
#include "platform/command_line.h"
#include "platform/secure_wipe.h"

int main(int argc, char** argv) {
  // The tool reads passwords and decrypts settings.
  KeepSecretsOutOfDumps();
#ifdef KERBOLIN_DATABASE_DEADLINE_SECONDS
  // A test build's short watchdog.
  SetDescribeDeadlineSeconds(KERBOLIN_DATABASE_DEADLINE_SECONDS);
#endif
  // A database status of `describe` that a POSIX caller would misread leaves as
  // kExitMaskedFailure, as in kerbolin.
  return ProcessExitStatus(RunConfigTool(CommandLineArguments(argc, argv)), kConfigExitStatuses);
}
