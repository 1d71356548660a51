// Decides what "Windows" means for this program: every Win32 toolchain, MinGW included.
#ifndef KERBOLIN_PLATFORM_PLATFORM_H_
#define KERBOLIN_PLATFORM_PLATFORM_H_

#if defined(_WIN32)
#define KERBOLIN_WINDOWS 1
#else
#define KERBOLIN_WINDOWS 0
#endif

// Lets the compiler check the arguments of a printf-like function.
#if defined(__GNUC__)
#define KERBOLIN_PRINTF_FORMAT(formatIndex, firstArg) \
  __attribute__((format(printf, formatIndex, firstArg)))
#else
#define KERBOLIN_PRINTF_FORMAT(formatIndex, firstArg)
#endif

#endif  // KERBOLIN_PLATFORM_PLATFORM_H_
