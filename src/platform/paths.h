// The fixed places of an installation, relative to the working directory of a run.
#ifndef KERBOLIN_PLATFORM_PATHS_H_
#define KERBOLIN_PLATFORM_PATHS_H_

#include "platform/platform.h"

#if KERBOLIN_WINDOWS
inline constexpr char kSysConfigPath[] = "..\\..\\Files\\Pellacord.Ini";
inline constexpr char kQueryFilePrefix[] = ".\\Kerbolin.";
#else
inline constexpr char kSysConfigPath[] = "../../Files/Pellacord.Ini";
inline constexpr char kQueryFilePrefix[] = "./Kerbolin.";
#endif
inline constexpr char kQueryFileSuffix[] = ".INI";

#endif  // KERBOLIN_PLATFORM_PATHS_H_
