// The NEON instance of the quick path: the one algorithm over 16 bytes at
// a time, on arm64, whose every processor has Advanced SIMD.
#include "quick_line_stages.h"
#include "vectors_neon.h"

const InstanceEntryPoints NEON_ENTRY_POINTS = entry_points_of<NeonVectors>();
