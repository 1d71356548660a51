// The one RunState of the process.
#include "driver/run_state.h"

RunState runState;

int FieldCount() {
  int n = 0;
  while (n < kMaxFields && !runState.fieldNames[n].empty()) ++n;
  return n;
}
