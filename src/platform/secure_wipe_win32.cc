// Secret wiping on Windows, through SecureZeroMemory.
#include <windows.h>

#include "platform/secure_wipe.h"

void SecureWipe(void* data, std::size_t size) {
  if (size != 0) SecureZeroMemory(data, size);
}
