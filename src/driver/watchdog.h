// A watchdog over the database work of a run. The drivers' login and query timeouts count
// on the server to answer at all: a server that hangs, or a connection that a firewall
// dropped while the query ran, would keep a night job waiting for hours. The watchdog ends
// such a run instead.
#ifndef KERBOLIN_DRIVER_WATCHDOG_H_
#define KERBOLIN_DRIVER_WATCHDOG_H_

// How long the database work of a run (connect, schema statement, query, fetch) may take:
// longer than the ODBC login timeout and two full query timeouts together, so that the
// drivers' own timeouts always come first where they work.
inline constexpr unsigned kDatabaseDeadlineSeconds = 690;

// Starts the watchdog. Unless StopWatchdog is called within `seconds`, it prints
// "Keine Antwort der Datenbank nach N Sekunden, Lauf abgebrochen" and ends the process
// with kExitDatabaseDeadline, whatever the run is waiting for. The command file is written
// only after the watchdog has been stopped, so an older one stays as it was.
void StartWatchdog(unsigned seconds);

// Stops the watchdog; the run goes on. Does nothing when none runs.
void StopWatchdog();

#endif  // KERBOLIN_DRIVER_WATCHDOG_H_
