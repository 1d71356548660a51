// The steps of a run that kerbolin-config describe takes too, so that it works on the
// database under the same watchdog and deadline as a run.
#ifndef KERBOLIN_DRIVER_RUN_STEPS_H_
#define KERBOLIN_DRIVER_RUN_STEPS_H_

#include <cstdint>

// Starts the watchdog over the database work, `seconds` long (it cancels the statement the
// session runs before it ends the process), gives the session the same deadline for its
// statements, and connects with runState's login, pass, net8 and schema. Returns dbConnect's
// status; after a failed connect the watchdog is stopped again. The caller stops it after
// the last database step and wipes the login and the password.
int32_t ConnectUnderWatchdog(unsigned seconds);

#endif  // KERBOLIN_DRIVER_RUN_STEPS_H_
