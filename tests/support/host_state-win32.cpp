// The Windows build calls the real API, with no host table beneath it.
#include "host_state.h"

void restore_host_calls() {}
