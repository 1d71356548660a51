// The process's environment, for the libraries the program loads that read it.
#ifndef KERBOLIN_PLATFORM_ENVIRONMENT_H_
#define KERBOLIN_PLATFORM_ENVIRONMENT_H_

#include <string>

// The value of the environment variable `name`; the empty text when it is not set.
std::string EnvironmentValue(const char* name);

// Sets the environment variable `name` to `value` for the libraries of this process.
// Returns false where that cannot be promised: on Windows a driver's own C runtime, or a
// driver that Wine runs on the host, keeps an environment of its own.
bool SetEnvironmentValue(const char* name, const std::string& value);

#endif  // KERBOLIN_PLATFORM_ENVIRONMENT_H_
