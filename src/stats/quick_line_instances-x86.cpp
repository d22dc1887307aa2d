// The processor's test of the quick path's instance on 32-bit x86, whose
// baseline (the i686) has no vector instructions: SSE2, where the processor
// has it. Asked of CPUID alone, so that the program holds no instruction
// that a processor without SSE2 lacks, outside the SSE2 instance; every
// system that runs this build (Windows XP on) saves the SSE registers.
#include <cpuid.h>

#include "processor_leaves.h"
#include "quick_line_instance.h"

bool leaves_allow(QuickPathInstance instance, const ProcessorLeaves& leaves) {
    return instance == QUICK_PATH_SSE2 && (leaves.features_edx & LEAF1_EDX_SSE2);
}

ProcessorLeaves this_processors_leaves() {
    ProcessorLeaves leaves = {};
    unsigned eax, ebx, ecx, edx;
    // 0 on a processor without CPUID, which __get_cpuid_max tests for.
    leaves.highest_leaf = __get_cpuid_max(0, nullptr);
    if (leaves.highest_leaf >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        leaves.features_ecx = ecx;
        leaves.features_edx = edx;
    }
    return leaves;
}

bool processor_runs(QuickPathInstance instance) {
    return leaves_allow(instance, this_processors_leaves());
}
