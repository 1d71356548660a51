// Secret wiping on Windows, through SecureZeroMemory.
#include <windows.h>

#include "platform/secure_wipe.h"

void SecureWipe(void* data, std::size_t size) {
  if (size != 0) SecureZeroMemory(data, size);
}

// A process cannot keep itself out of Windows Error Reporting's dumps; that is the
// machine's setting (LocalDumps) and its administrator's.
void KeepSecretsOutOfDumps() {}
