// The host's calls beneath the native platform layer, put back after every
// test by the listener of test_state.h. On Windows the layer passes
// through to the real calls and has no such table, so there is nothing to
// put back.
#ifndef STALVIK_TESTS_HOST_STATE_H
#define STALVIK_TESTS_HOST_STATE_H

// Puts the platform layer's own host calls back.
void restore_host_calls();

#endif
