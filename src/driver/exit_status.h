// The exit statuses a calling batch job sees. Besides these, a failed query step ends the
// run with the database status of that step (negative, never -1, 0 or 100).
#ifndef KERBOLIN_DRIVER_EXIT_STATUS_H_
#define KERBOLIN_DRIVER_EXIT_STATUS_H_

#include <span>

enum ExitStatus {
  // The run completed and the command file was written, also when the query found no row.
  kExitSuccess = 0,
  // Fewer than four arguments: banner and command format were printed.
  kExitUsage = 1,
  // The query section lacks its SQL text, field names or field types, or it exceeds the
  // limits of a run (statement over 2049 characters, more than 30 fields, a field name
  // that cannot be a variable name; for a shell file, a name other than letters, digits
  // and '_' not led by a digit, or one the shell gives a meaning); or the replacement value
  // would not stay data where the statement puts it (it would leave its literal, is more
  // than a plain value outside quotes, or holds a control character); or the statement is
  // more than one statement, or unclear, in some database's reading.
  kExitUnusableSection = 3,
  // A value holds a character that a command file line cannot carry (CR, LF, NUL, 0x1A;
  // in a shell file only NUL).
  kExitValueNotWritable = 4,
  // The command file could not be written; an older one stays as it was.
  kExitCmdFileNotWritten = 5,
  // POSIX only: a database status whose low 8 bits, all a POSIX job sees, are 0 or the
  // status of a row of this table (-1792 would read as 0, -12541 as 3); the message shows
  // the full status. Windows hands a job every bit, so there it never appears.
  kExitMaskedFailure = 8,
  // The system configuration file cannot be opened.
  kExitNoSysConfig = 99,
  // No database session: the connect or the schema statement failed.
  kExitNoSession = -1,
  // The database did not answer within the watchdog's time (the status of a call the
  // database cancelled; 11 on POSIX).
  kExitDatabaseDeadline = -1013,
};

// The statuses of kerbolin's own rows above, which keep their value on every platform. A row
// added to the table belongs here too.
inline constexpr int kKerbolinExitStatuses[] = {
    kExitSuccess,           kExitUsage,         kExitUnusableSection, kExitValueNotWritable,
    kExitCmdFileNotWritten, kExitMaskedFailure, kExitNoSysConfig,     kExitNoSession,
    kExitDatabaseDeadline,
};

// The status a POSIX process ends with for the result `status` of a program whose own
// statuses are `ownStatuses`: `status` itself, unless it is none of them and its low 8 bits
// are 0 or those of one of them; then kExitMaskedFailure. So no failure reads as success,
// nor as another of the program's rows.
int ExitStatusOnPosix(int status, std::span<const int> ownStatuses);

// The status the process ends with: on Windows `status` unchanged (a job reads all 32 bits
// in %ERRORLEVEL%), on POSIX ExitStatusOnPosix.
int ProcessExitStatus(int status, std::span<const int> ownStatuses);

#endif  // KERBOLIN_DRIVER_EXIT_STATUS_H_
