// The arguments on POSIX systems: bytes as the caller gave them.
#include "platform/command_line.h"

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
