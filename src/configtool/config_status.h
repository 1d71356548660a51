// The exit statuses of kerbolin-config, in the manner of kerbolin's own: small numbers for
// the cases a calling script tells apart, 99 for a file that cannot be read.
#ifndef KERBOLIN_CONFIGTOOL_CONFIG_STATUS_H_
#define KERBOLIN_CONFIGTOOL_CONFIG_STATUS_H_

#include "driver/exit_status.h"

enum ConfigStatus {
  // The command did what was asked; `check` found nothing.
  kConfigOk = 0,
  // No command, an unknown one, missing or extra arguments, or no value on standard input.
  kConfigUsage = 1,
  // `get`: no record fits the key, so kerbolin would take the empty text.
  kConfigKeyNotFound = 2,
  // `check`, `check-query`: at least one finding.
  kConfigFindings = 3,
  // `set`: the key or the value cannot be stored in a record (a zero byte, too long, a ';'
  // or a control character in the key); the file is unchanged.
  kConfigNotStorable = 4,
  // `set`: the file could not be written, or another `set` held the lock beyond the wait;
  // it stays as it was.
  kConfigNotWritten = 5,
  // `set`: a fault of the file itself (a record that fits every key, an over-long or unpaired
  // line) means the change would not do what was asked; the file is unchanged.
  kConfigFileFaulty = 6,
  // The file cannot be opened (`get`, `list`, `check`) or an existing one cannot be read
  // (`set`).
  kConfigNoFile = 99,
};

// The statuses of kerbolin-config's own rows, with those `describe` takes over from a run
// (no session, and on POSIX a database status the caller would misread); any other status
// is a database status of `describe`.
inline constexpr int kConfigExitStatuses[] = {
    kConfigOk,         kConfigUsage,      kConfigKeyNotFound, kConfigFindings, kConfigNotStorable,
    kConfigNotWritten, kConfigFileFaulty, kConfigNoFile,      kExitNoSession,  kExitMaskedFailure,
};

#endif  // KERBOLIN_CONFIGTOOL_CONFIG_STATUS_H_
