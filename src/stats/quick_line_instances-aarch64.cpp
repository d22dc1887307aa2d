// The processor's test of the quick path's instance on arm64: NEON
// (Advanced SIMD), which every arm64 processor has.
#include "quick_line_instance.h"

bool processor_runs(QuickPathInstance instance) { return instance == QUICK_PATH_NEON; }
