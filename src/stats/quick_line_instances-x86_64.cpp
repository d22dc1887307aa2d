// The processor's test of the quick path's instances on x86-64: SSE2, which
// every such processor has, and AVX2 where the processor has it and the bit
// instructions that come with it (BMI1, BMI2, POPCNT), and the system saves
// the YMM registers' upper halves (64-bit Windows XP, Vista and 7 before
// SP1 do not; a thread switch would lose them).
#include <cpuid.h>

#include "processor_leaves.h"
#include "quick_line_instance.h"

bool leaves_allow(QuickPathInstance instance, const ProcessorLeaves& leaves) {
    const bool sse2 = leaves.features_edx & LEAF1_EDX_SSE2;
    if (instance == QUICK_PATH_SSE2) return sse2;
    if (instance != QUICK_PATH_AVX2) return false;
    const std::uint32_t ecx = LEAF1_ECX_POPCNT | LEAF1_ECX_OSXSAVE | LEAF1_ECX_AVX;
    const std::uint32_t ebx = LEAF7_EBX_BMI1 | LEAF7_EBX_AVX2 | LEAF7_EBX_BMI2;
    return sse2 && (leaves.features_ecx & ecx) == ecx && (leaves.extended_ebx & ebx) == ebx &&
           (leaves.enabled_state & XCR0_SSE_AND_YMM) == XCR0_SSE_AND_YMM;
}

ProcessorLeaves this_processors_leaves() {
    ProcessorLeaves leaves = {};
    unsigned eax, ebx, ecx, edx;
    leaves.highest_leaf = __get_cpuid_max(0, nullptr);
    if (leaves.highest_leaf >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        leaves.features_ecx = ecx;
        leaves.features_edx = edx;
    }
    if (leaves.highest_leaf >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        leaves.extended_ebx = ebx;
    }
    // XGETBV is there only where the system has enabled XSAVE.
    if (leaves.features_ecx & LEAF1_ECX_OSXSAVE) {
        unsigned low, high;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        leaves.enabled_state = std::uint64_t(high) << 32 | low;
    }
    return leaves;
}

bool processor_runs(QuickPathInstance instance) {
    // Asked each time: a few instructions, where a local static would
    // bring the runtime's guard for it.
    return leaves_allow(instance, this_processors_leaves());
}
