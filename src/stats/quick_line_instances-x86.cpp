// The processor's test of the quick path's instance on 32-bit x86, whose
// baseline (the i686) has no vector instructions: SSE2, where the processor
// has it.
#include <cpuid.h>

#include "quick_line_instance.h"

namespace {

// Returns whether the processor has SSE2: bit 26 of EDX in CPUID's leaf 1,
// all that the compiler's own test would ask. Asked of CPUID alone, so
// that the program holds no instruction that a processor without SSE2
// lacks, outside the SSE2 instance.
bool processor_has_sse2() {
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & bit_SSE2);
}

}  // namespace

bool processor_runs(QuickPathInstance instance) {
    return instance == QUICK_PATH_SSE2 && processor_has_sse2();
}
