// What an x86 processor says of itself, as the choice of a quick-path
// instance reads it: CPUID's leaves and, where the system has enabled
// XSAVE, the state it saves (XGETBV). The choice is a function of these
// alone, so that it can be tried with the bits of processors this machine
// is not.
#ifndef STALVIK_PROCESSOR_LEAVES_H
#define STALVIK_PROCESSOR_LEAVES_H

#include <cstdint>

#include "quick_line.h"

struct ProcessorLeaves {
    std::uint32_t highest_leaf;  // leaf 0, EAX; 0 without CPUID
    std::uint32_t features_ecx;  // leaf 1
    std::uint32_t features_edx;
    std::uint32_t extended_ebx;   // leaf 7, subleaf 0; 0 when highest_leaf is below 7
    std::uint64_t enabled_state;  // XCR0; 0 unless leaf 1 says OSXSAVE
};

// The bits read, by their documented places.
constexpr std::uint32_t LEAF1_EDX_SSE2 = 1u << 26;
constexpr std::uint32_t LEAF1_ECX_POPCNT = 1u << 23;
constexpr std::uint32_t LEAF1_ECX_OSXSAVE = 1u << 27;
constexpr std::uint32_t LEAF1_ECX_AVX = 1u << 28;
constexpr std::uint32_t LEAF7_EBX_BMI1 = 1u << 3;
constexpr std::uint32_t LEAF7_EBX_AVX2 = 1u << 5;
constexpr std::uint32_t LEAF7_EBX_BMI2 = 1u << 8;
// XCR0: the SSE registers' state and the upper halves of the YMM ones.
constexpr std::uint64_t XCR0_SSE_AND_YMM = 0x6;

// Returns whether a processor with `leaves` under its system runs the code
// of `instance` (QUICK_PATH_SSE2 or QUICK_PATH_AVX2) as this build has it;
// false for an instance this build lacks.
bool leaves_allow(QuickPathInstance instance, const ProcessorLeaves& leaves);

// Returns this processor's leaves.
ProcessorLeaves this_processors_leaves();

#endif
