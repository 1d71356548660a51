// The exit statuses a calling batch job sees. Besides these, a failed query step ends the
// run with the database status of that step (negative, never -1, 0 or 100).
#ifndef KERBOLIN_DRIVER_EXIT_STATUS_H_
#define KERBOLIN_DRIVER_EXIT_STATUS_H_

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
  // The system configuration file cannot be opened.
  kExitNoSysConfig = 99,
  // No database session: the connect or the schema statement failed.
  kExitNoSession = -1,
  // The database did not answer within the watchdog's time (the status of a call the
  // database cancelled; 11 on POSIX).
  kExitDatabaseDeadline = -1013,
};

#endif  // KERBOLIN_DRIVER_EXIT_STATUS_H_
