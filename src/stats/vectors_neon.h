// The vector operations of the NEON instance of the quick path: 16 bytes at
// a time, in the Advanced SIMD registers that every arm64 processor has.
// NEON has no movemask: the bits of a vector's bytes are gathered by
// weighing each byte's bit (1, 2, 4 ... 128 in each half) and adding each
// half across, and the signs of its two 64-bit numbers by a shift.
#ifndef STALVIK_VECTORS_NEON_H
#define STALVIK_VECTORS_NEON_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <arm_neon.h>

#include "quick_line_instance.h"

static_assert(sizeof(Word) == 8, "the NEON instance is built for arm64 alone");

// Kept to the file that includes it (internal linkage), as the algorithm
// is: a copy compiled for other instructions must never stand in for it.
namespace {

struct NeonVectors {
    using Bytes = uint8x16_t;
    static constexpr std::size_t BYTES = 16;
    // The vectors of the compared values' halves: these.
    using Halves = NeonVectors;

    static Bytes load(const char* at) {
        return vld1q_u8(reinterpret_cast<const std::uint8_t*>(at));
    }
    // The weight of each byte's bit in its half, for gathering the bits of
    // a vector's bytes.
    static constexpr std::uint8_t BIT_WEIGHTS[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                     1, 2, 4, 8, 16, 32, 64, 128};

    // Constants; NEON loads them aligned or not alike.
    static Bytes aligned(const std::uint32_t* at) { return vreinterpretq_u8_u32(vld1q_u32(at)); }
    static Bytes every_byte(char byte) { return vdupq_n_u8(std::uint8_t(byte)); }
    static Bytes none() { return vdupq_n_u8(0); }

    // As in Sse2Vectors.
    static Bytes same(Bytes a, Bytes b) { return vceqq_u8(a, b); }
    static Bytes min_bytes(Bytes a, Bytes b) { return vminq_u8(a, b); }
    static Bytes max_bytes(Bytes a, Bytes b) { return vmaxq_u8(a, b); }
    static Bytes minus_bytes(Bytes a, Bytes b) { return vsubq_u8(a, b); }
    static Bytes either(Bytes a, Bytes b) { return vorrq_u8(a, b); }
    static Bytes both(Bytes a, Bytes b) { return vandq_u8(a, b); }
    static Bytes but_not(Bytes a, Bytes b) { return vbicq_u8(a, b); }
    // The high bit of each byte, byte i at bit i: each byte made all ones
    // or all zeros by its high bit, kept to its weight in its half, and
    // each half's eight weights added.
    static std::uint32_t byte_bits(Bytes a) {
        const uint8x16_t set = vreinterpretq_u8_s8(vshrq_n_s8(vreinterpretq_s8_u8(a), 7));
        const uint8x16_t weighed = vandq_u8(set, vld1q_u8(BIT_WEIGHTS));
        return std::uint32_t(vaddv_u8(vget_low_u8(weighed))) |
               std::uint32_t(vaddv_u8(vget_high_u8(weighed))) << 8;
    }

    // The classes of the 64 bytes at `at`, four vectors' bits gathered in
    // one go: each byte's weight kept where it is in its class, then bytes
    // added in pairs three times over, so that each byte of the sum holds
    // the bits of eight bytes, in their order.
    static MaskClasses mask_classes(const char* at) {
        const uint8x16_t weights = vld1q_u8(BIT_WEIGHTS);
        const uint8x16_t space = vdupq_n_u8(std::uint8_t(BLANK_SPACE));
        const uint8x16_t tab = vdupq_n_u8(std::uint8_t(BLANK_TAB));
        uint8x16_t blanks[4], up_to_space[4];
        for (std::size_t part = 0; part < 4; ++part) {
            const uint8x16_t bytes = load(at + part * BYTES);
            blanks[part] =
                vandq_u8(vorrq_u8(vceqq_u8(bytes, space), vceqq_u8(bytes, tab)), weights);
            up_to_space[part] = vandq_u8(vcleq_u8(bytes, space), weights);
        }
        return {gathered(blanks), gathered(up_to_space)};
    }
    // The weights of four vectors, as above.
    static Word gathered(const uint8x16_t* weighed) {
        const uint8x16_t quads =
            vpaddq_u8(vpaddq_u8(weighed[0], weighed[1]), vpaddq_u8(weighed[2], weighed[3]));
        return Word(vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(quads, quads)), 0));
    }

    static Bytes add_32s(Bytes a, Bytes b) {
        return vreinterpretq_u8_u32(vaddq_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b)));
    }
    static Bytes shift_32s_down_a_byte(Bytes a) {
        return vreinterpretq_u8_u32(vshrq_n_u32(vreinterpretq_u32_u8(a), 8));
    }
    static Bytes lowest_bits_up(Bytes a) {
        return vreinterpretq_u8_u32(vshlq_n_u32(vreinterpretq_u32_u8(a), 7));
    }
    static Bytes subtract_64s(Bytes a, Bytes b) {
        return vreinterpretq_u8_u64(vsubq_u64(vreinterpretq_u64_u8(a), vreinterpretq_u64_u8(b)));
    }
    // The sign bit of each 64-bit number, lane i at bit i: each moved to
    // its number's lowest bit.
    static unsigned lane_signs(Bytes a) {
        const uint64x2_t signs = vshrq_n_u64(vreinterpretq_u64_u8(a), 63);
        return unsigned(vgetq_lane_u64(signs, 0) | vgetq_lane_u64(signs, 1) << 1);
    }

    // As in Sse2Vectors: each eight bytes turned round as they are read
    // (REV), the low halves then taken from the even 32-bit numbers and the
    // high ones from the odd.
    static void read_halves(const char* const* at, Bytes* low, Bytes* high) {
        uint32x4_t pairs[2];
        for (std::size_t pair = 0; pair < 2; ++pair) {
            std::uint64_t first, second;
            std::memcpy(&first, at[2 * pair], sizeof first);
            std::memcpy(&second, at[2 * pair + 1], sizeof second);
            pairs[pair] = vreinterpretq_u32_u64(vcombine_u64(
                vcreate_u64(__builtin_bswap64(first)), vcreate_u64(__builtin_bswap64(second))));
        }
        *low = vreinterpretq_u8_u32(vuzp1q_u32(pairs[0], pairs[1]));
        *high = vreinterpretq_u8_u32(vuzp2q_u32(pairs[0], pairs[1]));
    }
    static Bytes joined(Bytes low, Bytes high, std::size_t pair) {
        const uint32x4_t lows = vreinterpretq_u32_u8(low), highs = vreinterpretq_u32_u8(high);
        return vreinterpretq_u8_u32(pair == 0 ? vzip1q_u32(lows, highs) : vzip2q_u32(lows, highs));
    }

    // arm64 has no bit deposit.
    static Word deposit(Word ranks, Word bits, unsigned* ones) {
        return deposit_one_at_a_time(ranks, bits, ones);
    }
    // No deposit in one instruction: places_of_ranks clears bits instead.
    static constexpr bool DEPOSITS_BITS = false;
    static std::uint64_t deposit_bits(std::uint64_t, std::uint64_t) { return 0; }
};

}  // namespace

#endif
