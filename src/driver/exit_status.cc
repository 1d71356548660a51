// The exit status as the calling job receives it.
#include "driver/exit_status.h"

#include <algorithm>

#include "platform/platform.h"

int ExitStatusOnPosix(int status, std::span<const int> ownStatuses) {
  // A status that is one of the program's own passes unchanged before any masking, so -1 and -1013
  // keep their value.
  if (std::find(ownStatuses.begin(), ownStatuses.end(), status) != ownStatuses.end()) {
    return status;
  }
  // The low 8 bits are all a POSIX job reads: -1792 gives 0 and -12541 gives 3.
  const int seen = status & 0xFF;
  const bool misread = seen == 0 || std::any_of(ownStatuses.begin(), ownStatuses.end(),
                                                [seen](int own) { return (own & 0xFF) == seen; });
  return misread ? kExitMaskedFailure : status;
}

int ProcessExitStatus(int status, std::span<const int> ownStatuses) {
  return KERBOLIN_WINDOWS ? status : ExitStatusOnPosix(status, ownStatuses);
}
