// The database work of a run under its watchdog.
#include "driver/run_steps.h"

#include "db/sqlca.h"
#include "db/sqlhlp.h"
#include "driver/run_state.h"
#include "driver/watchdog.h"

int32_t ConnectUnderWatchdog(unsigned seconds) {
  StartWatchdog(seconds, CancelRunningStatement);
  SetStatementDeadline(WatchdogDeadline());
  const int32_t status = dbConnect(runState.login, runState.pass, runState.net8, runState.schema);
  if (status != kSqlOk) StopWatchdog();
  return status;
}
