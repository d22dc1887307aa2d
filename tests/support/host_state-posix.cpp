// The native layer's host calls, restored from the layer's own table.
#include "host_state.h"

#include "platform/posix-host.h"

void restore_host_calls() { posix::host = posix::native_host; }
