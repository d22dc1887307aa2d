// The processor's test for the AVX2 code.
#include "byte_classes.h"

bool processor_has_avx2() {
    // The test may run before the runtime has filled in what it knows of
    // the processor, so ask for that first.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
