// Overwriting secrets (key schedules, decrypted settings) so that the compiler cannot
// drop the stores as dead.
#ifndef KERBOLIN_PLATFORM_SECURE_WIPE_H_
#define KERBOLIN_PLATFORM_SECURE_WIPE_H_

#include <cstddef>
#include <string>

// Sets `size` bytes at `data` to zero; the stores survive optimisation.
void SecureWipe(void* data, std::size_t size);

// Zeroes the whole capacity of `text`, then empties it.
void SecureWipe(std::string* text);

#endif  // KERBOLIN_PLATFORM_SECURE_WIPE_H_
