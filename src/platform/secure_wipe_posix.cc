// Secret wiping on POSIX systems, through explicit_bzero; no core dumps of secrets.
#include <string.h>
#include <sys/resource.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "platform/secure_wipe.h"

void SecureWipe(void* data, std::size_t size) {
  if (size != 0) explicit_bzero(data, size);
}

void KeepSecretsOutOfDumps() {
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
#if defined(__linux__)
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}
