// The arguments on Windows, from the wide command line. The C runtime's own splitting
// (__wgetmainargs, which a wide main would get its arguments from) keeps the rules by
// which the narrow argv was split; only the characters change.
#include <windows.h>

#include "platform/command_line.h"
#include "platform/wide_text.h"

namespace {

struct StartupInfo {
  int newMode;
};

}  // namespace

extern "C" int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment,
                                      int expandWildcards, StartupInfo* startup);

std::vector<std::string> CommandLineArguments(int, char**) {
  int wideCount = 0;
  wchar_t** wideArgs = nullptr;
  wchar_t** environment = nullptr;
  StartupInfo startup = {0};
  // No wildcard expansion, as for the narrow arguments. The narrow ones are never a way out:
  // the runtime splits the ANSI command line on its own, after a best-fit conversion that
  // turns characters the ANSI code page lacks into others (a fullwidth quote into '"'), so
  // they differ from the wide ones exactly where they are damaged.
  if (__wgetmainargs(&wideCount, &wideArgs, &environment, 0, &startup) < 0 || wideArgs == nullptr) {
    return {};
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < wideCount; ++i) arguments.push_back(WideToUtf8(wideArgs[i]));
  return arguments;
}
