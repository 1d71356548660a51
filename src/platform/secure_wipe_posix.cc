// Secret wiping on POSIX systems, through explicit_bzero.
#include <string.h>

#include "platform/secure_wipe.h"

void SecureWipe(void* data, std::size_t size) {
  if (size != 0) explicit_bzero(data, size);
}
