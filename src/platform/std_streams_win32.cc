// Standard streams on Windows: there is no SIGPIPE, and a write to a console handle that is
// missing or closed fails without ending the process, so nothing needs guarding.
#include "platform/std_streams.h"

void GuardStandardStreams() {}
