// The vector operations of the NEON instance of the quick path: 16 bytes at
// a time, in the Advanced SIMD registers that every arm64 processor has.
// NEON has no movemask: the bits of a whole mask's bytes are gathered by
// shifts that insert (mask_classes), whether any byte's high bit is set is
// told by the highest byte (any_high_bit), and the signs of its two 64-bit
// numbers are moved by a shift. It needs no byte_bits.
#ifndef STALVIK_VECTORS_NEON_H
#define STALVIK_VECTORS_NEON_H

#include <cstddef>
#include <cstdint>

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
    // Whether any byte has its high bit set: whether the highest byte is
    // 0x80 or more.
    static bool any_high_bit(Bytes a) { return vmaxvq_u8(a) >= 0x80; }

    // The classes of the 64 bytes at `at`, four vectors' bits gathered in
    // one go. The bytes are read four ways apart (LD4: vector k holds bytes
    // 4i + k), so that shifting each vector's bits into the next's, two
    // then four places, leaves in byte i the bits of bytes 4i to 4i + 3
    // in its high half, and a narrowing shift of each pair of bytes the
    // bits of eight bytes in their order. A byte below 16 is classed by a
    // table (TBX), one above by its compare: NEON 307 to 288 a line on
    // single blanks, 309 to 290 on right-aligned columns (qemu-user's
    // count), against the bytes weighed and added in pairs.
    static MaskClasses mask_classes(const char* at) {
        const uint8x16x4_t bytes = vld4q_u8(reinterpret_cast<const std::uint8_t*>(at));
        const uint8x16_t space = vdupq_n_u8(std::uint8_t(BLANK_SPACE));
        const uint8x16_t tabs = vld1q_u8(TAB_BELOW_16);
        uint8x16_t blanks[4], up_to_space[4];
        for (std::size_t part = 0; part < 4; ++part) {
            blanks[part] = vqtbx1q_u8(vceqq_u8(bytes.val[part], space), tabs, bytes.val[part]);
            up_to_space[part] = vcleq_u8(bytes.val[part], space);
        }
        return {gathered(blanks), gathered(up_to_space)};
    }
    // Each byte of the bytes below 16: all ones for the tab.
    static constexpr std::uint8_t TAB_BELOW_16[16] = {0, 0,    0, 0, 0, 0, 0, 0,
                                                      0, 0xff, 0, 0, 0, 0, 0, 0};
    static_assert(BLANK_TAB == 9 && BLANK_SPACE >= 16, "the table holds the tab alone");
    // The bits of four vectors of all ones or none, read four ways apart,
    // as above.
    static Word gathered(const uint8x16_t* parts) {
        const uint8x16_t low = vsriq_n_u8(parts[1], parts[0], 1);
        const uint8x16_t high = vsriq_n_u8(parts[3], parts[2], 1);
        const uint8x16_t fours = vsriq_n_u8(high, low, 2);
        const uint8x16_t twice = vsriq_n_u8(fours, fours, 4);
        return Word(
            vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(twice), 4)), 0));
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

    // As in Sse2Vectors: each two lanes of eight bytes read into one vector
    // and turned round (REV64), the low halves then taken from the even
    // 32-bit numbers and the high ones from the odd. NEON 288 to 285 a
    // line on single blanks (290 to 288 on right-aligned columns) against each lane read into a
    // general register and turned round there (qemu-user's count).
    static void read_halves(const char* const* at, Bytes* low, Bytes* high) {
        uint32x4_t pairs[2];
        for (std::size_t pair = 0; pair < 2; ++pair) {
            const uint8x16_t read =
                vcombine_u8(vld1_u8(reinterpret_cast<const std::uint8_t*>(at[2 * pair])),
                            vld1_u8(reinterpret_cast<const std::uint8_t*>(at[2 * pair + 1])));
            pairs[pair] = vreinterpretq_u32_u8(vrev64q_u8(read));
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
    // No deposit in one instruction: places_of_ranks clears bits instead,
    // and never asks for deposit_bits.
    static constexpr bool DEPOSITS_BITS = false;
};

}  // namespace

#endif
