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

// Keeps the process's memory, which holds decrypted settings for a while, out of core dumps
// and away from other processes of the same user: on Linux the process becomes
// non-dumpable (no core file, no ptrace, no /proc/PID/mem for the same user); on other POSIX
// systems no core file is written. Windows has no such switch for a process of its own.
// Called before anything secret is decrypted.
void KeepSecretsOutOfDumps();

#endif  // KERBOLIN_PLATFORM_SECURE_WIPE_H_
