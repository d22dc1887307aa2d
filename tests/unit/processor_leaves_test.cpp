// The choice of a quick-path instance, made from what a processor says of
// itself: CPUID's leaves 0, 1 and 7, and the state its system saves
// (XGETBV), as the processors that stations run on give them. A processor
// without SSE2 takes the exact path alone; AVX2 needs AVX2, BMI1, BMI2,
// POPCNT and AVX, and a system that saves the YMM registers.
#include <cpuid.h>

#include <gtest/gtest.h>

#include "stats/processor_leaves.h"
#include "stats/quick_line_instance.h"

namespace {

struct Model {
    const char* name;
    ProcessorLeaves leaves;    // leaf 0 EAX; leaf 1 ECX, EDX; leaf 7 EBX; XCR0
    QuickPathInstance widest;  // on x86-64; the 32-bit build has SSE2 at most
};

// The leaves as these processors report them (leaf 7 of those whose leaf 0
// stops below it, and XCR0 where OSXSAVE is clear, read as 0).
const Model MODELS[] = {
    {"Pentium II (Deschutes)", {2, 0x00000000, 0x0183FBFF, 0, 0}, QUICK_PATH_NONE},
    // SSE (bit 25) without SSE2 (bit 26).
    {"Pentium III (Coppermine)", {2, 0x00000000, 0x0383FBFF, 0, 0}, QUICK_PATH_NONE},
    {"Pentium 4 (Northwood)", {2, 0x00004400, 0xBFEBFBFF, 0, 0}, QUICK_PATH_SSE2},
    {"Athlon 64 (Venice)", {1, 0x00000001, 0x078BFBFF, 0, 0}, QUICK_PATH_SSE2},
    {"Core 2 Duo (Conroe)", {10, 0x0000E3BD, 0xBFEBFBFF, 0, 0}, QUICK_PATH_SSE2},
    // POPCNT, and a leaf 7 without AVX2.
    {"Core i7 (Nehalem)", {11, 0x0098E3BD, 0xBFEBFBFF, 0, 0}, QUICK_PATH_SSE2},
    // AVX and OSXSAVE with the YMM state enabled, but no AVX2.
    {"Core i7 (Sandy Bridge)", {13, 0x1FBAE3FF, 0xBFEBFBFF, 0x00000000, 0x7}, QUICK_PATH_SSE2},
    {"Core i7 (Haswell)", {13, 0x7FFAFBBF, 0xBFEBFBFF, 0x000027AB, 0x7}, QUICK_PATH_AVX2},
    {"Ryzen (Zen)", {13, 0x7ED8320B, 0x178BFBFF, 0x209C01A9, 0x7}, QUICK_PATH_AVX2},
    // Haswell under a system without XSAVE (64-bit Windows XP, Vista, 7
    // before SP1): OSXSAVE clear, so no XCR0 to read.
    {"Haswell, OSXSAVE clear", {13, 0x77FAFBBF, 0xBFEBFBFF, 0x000027AB, 0}, QUICK_PATH_SSE2},
    // Haswell under a system that saves the SSE state alone.
    {"Haswell, XCR0 without YMM", {13, 0x7FFAFBBF, 0xBFEBFBFF, 0x000027AB, 0x3}, QUICK_PATH_SSE2},
    {"Haswell, XCR0 without SSE", {13, 0x7FFAFBBF, 0xBFEBFBFF, 0x000027AB, 0x5}, QUICK_PATH_SSE2},
    // Each of the four other features AVX2's instance uses, taken away.
    {"Haswell without BMI1", {13, 0x7FFAFBBF, 0xBFEBFBFF, 0x000027A3, 0x7}, QUICK_PATH_SSE2},
    {"Haswell without BMI2", {13, 0x7FFAFBBF, 0xBFEBFBFF, 0x000026AB, 0x7}, QUICK_PATH_SSE2},
    {"Haswell without POPCNT", {13, 0x7F7AFBBF, 0xBFEBFBFF, 0x000027AB, 0x7}, QUICK_PATH_SSE2},
    {"Haswell without AVX", {13, 0x6FFAFBBF, 0xBFEBFBFF, 0x000027AB, 0x7}, QUICK_PATH_SSE2},
    {"Haswell without AVX2", {13, 0x7FFAFBBF, 0xBFEBFBFF, 0x0000278B, 0x7}, QUICK_PATH_SSE2},
};

constexpr bool HAS_AVX2_INSTANCE = sizeof(void*) == 8;

QuickPathInstance widest_allowed(const ProcessorLeaves& leaves) {
    if (leaves_allow(QUICK_PATH_AVX2, leaves)) return QUICK_PATH_AVX2;
    if (leaves_allow(QUICK_PATH_SSE2, leaves)) return QUICK_PATH_SSE2;
    return QUICK_PATH_NONE;
}

}  // namespace

TEST(ProcessorLeaves, EachModelGetsTheWidestItRuns) {
    for (const Model& model : MODELS) {
        const QuickPathInstance expected =
            model.widest == QUICK_PATH_AVX2 && !HAS_AVX2_INSTANCE ? QUICK_PATH_SSE2 : model.widest;
        EXPECT_EQ(widest_allowed(model.leaves), expected) << model.name;
        // A model that runs AVX2 runs SSE2 too.
        EXPECT_EQ(leaves_allow(QUICK_PATH_SSE2, model.leaves), model.widest != QUICK_PATH_NONE)
            << model.name;
        EXPECT_FALSE(leaves_allow(QUICK_PATH_NONE, model.leaves)) << model.name;
        EXPECT_FALSE(leaves_allow(QUICK_PATH_BEST, model.leaves)) << model.name;
    }
}

// The leaves read are this processor's, each register in its own field.
TEST(ProcessorLeaves, ReadAsCpuidGivesThem) {
    const ProcessorLeaves here = this_processors_leaves();
    unsigned eax, ebx, ecx, edx;
    ASSERT_TRUE(__get_cpuid(1, &eax, &ebx, &ecx, &edx));
    EXPECT_EQ(here.highest_leaf, __get_cpuid_max(0, nullptr));
    EXPECT_EQ(here.features_ecx, ecx);
    EXPECT_EQ(here.features_edx, edx);
    EXPECT_TRUE(here.features_edx & LEAF1_EDX_SSE2) << "this machine runs the SSE2 instance";
    if (HAS_AVX2_INSTANCE && here.highest_leaf >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        EXPECT_EQ(here.extended_ebx, ebx);
    }
}

// The instances the processor runs are those its own leaves allow, and
// each asked for is put in use just where it does.
TEST(ProcessorLeaves, InstancesHereAreThoseTheLeavesAllow) {
    const ProcessorLeaves here = this_processors_leaves();
    for (QuickPathInstance instance : {QUICK_PATH_SSE2, QUICK_PATH_AVX2}) {
        EXPECT_EQ(processor_runs(instance), leaves_allow(instance, here)) << instance;
        if (instance_entry_points(instance)) {
            EXPECT_EQ(use_quick_path_instance(instance) == instance, processor_runs(instance))
                << instance;
        }
    }
    EXPECT_FALSE(processor_runs(QUICK_PATH_NONE));
    EXPECT_FALSE(processor_runs(QUICK_PATH_BEST));
    use_quick_path_instance(QUICK_PATH_BEST);
}
