// A watchdog over the database work of a run. The drivers' login and query timeouts count
// on the server to answer at all: a server that hangs, or a connection that a firewall
// dropped while the query ran, would keep a night job waiting for hours. The watchdog ends
// such a run instead, and first asks the database to stop the statement, so that nothing of
// the run goes on running on the server.
#ifndef KERBOLIN_DRIVER_WATCHDOG_H_
#define KERBOLIN_DRIVER_WATCHDOG_H_

#include <chrono>

// How long the database work of a run (connect, schema statement, query, fetch) may take:
// longer than the drivers' own timeouts together (kDatabaseTimeoutsSeconds of db/sqlhlp.h),
// so that those always come first where they work.
inline constexpr unsigned kDatabaseDeadlineSeconds = 690;

// How long the watchdog waits for its cancel request to be sent: a server that answers
// nothing may not take the cancel either, and must not keep the run from ending.
inline constexpr unsigned kCancelWaitMilliseconds = 2000;

// Stops what the run waits for; called on the watchdog's own thread.
using WatchdogCancel = void (*)();

// Starts the watchdog. Unless StopWatchdog is called within `seconds`, it calls `cancel`
// (when not null) and waits for it up to kCancelWaitMilliseconds, then prints "Keine Antwort
// der Datenbank nach N Sekunden, Lauf abgebrochen" and ends the process with
// kExitDatabaseDeadline, whatever the run is doing. The command file is written only after
// the watchdog has been stopped, so an older one stays as it was.
void StartWatchdog(unsigned seconds, WatchdogCancel cancel);

// When the time of the watchdog started last is up; the far future when none was started.
std::chrono::steady_clock::time_point WatchdogDeadline();

// Stops the watchdog, and the run goes on; does nothing when none runs. When the time is up
// already, a database step may have failed because the watchdog cancelled it or the
// database gave up at the deadline: then the run is the watchdog's to end, and this waits
// for it and never returns. Call it before reporting a failed database step.
void StopWatchdog();

#endif  // KERBOLIN_DRIVER_WATCHDOG_H_
