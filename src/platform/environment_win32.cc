// The environment on Windows: each C runtime keeps its own copy, so what the program sets
// does not reach a driver for certain. Nothing is set.
#include <cstdlib>

#include "platform/environment.h"

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool SetEnvironmentValue(const char*, const std::string&) { return false; }
