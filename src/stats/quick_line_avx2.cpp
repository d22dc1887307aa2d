// The AVX2 instance of the quick path: the one algorithm over 32 bytes at
// a time. Compiled for AVX2, BMI1, BMI2 and POPCNT; used only where the
// processor has them all (instance_entry_points).
#include "quick_line_stages.h"
#include "vectors_avx2.h"

const InstanceEntryPoints AVX2_ENTRY_POINTS = entry_points_of<Avx2Vectors>();
