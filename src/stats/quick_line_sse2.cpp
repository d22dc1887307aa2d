// The SSE2 instance of the quick path: the one algorithm over 16 bytes at
// a time. Compiled for SSE2, and on 32-bit x86 for doubles in SSE2
// registers too, so that every value is rounded once, as on x86-64.
#include "quick_line_stages.h"
#include "vectors_sse2.h"

const InstanceEntryPoints SSE2_ENTRY_POINTS = entry_points_of<Sse2Vectors>();
