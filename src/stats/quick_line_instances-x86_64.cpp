// The processor's test of the quick path's instances on x86-64: SSE2, which
// every such processor has, and AVX2 where the processor has it and the bit
// instructions that come with it (BMI1, BMI2, POPCNT).
#include "quick_line_instance.h"

namespace {

bool processor_has_avx2() {
    // The test may run before the runtime has filled in what it knows of
    // the processor, so ask for that first.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

}  // namespace

bool processor_runs(QuickPathInstance instance) {
    if (instance == QUICK_PATH_SSE2) return true;
    if (instance == QUICK_PATH_AVX2) return processor_has_avx2();
    return false;
}
