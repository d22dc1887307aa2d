// The vector operations of the SSE2 instance of the quick path: 16 bytes
// at a time. SSE2 is every x86-64 processor's; on 32-bit x86 the file that
// includes this is compiled for SSE2 alone and used only where the
// processor says it has it. Every instance reads the compared values with
// these (their halves fill 16 bytes exactly), the AVX2 one too, where the
// compiler writes them in AVX2's own encoding.
#ifndef STALVIK_VECTORS_SSE2_H
#define STALVIK_VECTORS_SSE2_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

#include "quick_line_instance.h"

// Kept to the file that includes it (internal linkage), as the algorithm
// is: a copy compiled for other instructions must never stand in for it.
namespace {

struct Sse2Vectors {
    using Bytes = __m128i;
    static constexpr std::size_t BYTES = 16;
    // The vectors of the compared values' halves: these.
    using Halves = Sse2Vectors;

    static Bytes load(const char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
    // Constants, aligned for the vector.
    static Bytes aligned(const std::uint32_t* at) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(at));
    }
    static Bytes every_byte(char byte) { return _mm_set1_epi8(byte); }
    static Bytes none() { return _mm_setzero_si128(); }

    // Bytewise: all ones where the bytes are equal; the min and the max of
    // two unsigned bytes; the difference, wrapping.
    static Bytes same(Bytes a, Bytes b) { return _mm_cmpeq_epi8(a, b); }
    static Bytes min_bytes(Bytes a, Bytes b) { return _mm_min_epu8(a, b); }
    static Bytes max_bytes(Bytes a, Bytes b) { return _mm_max_epu8(a, b); }
    static Bytes minus_bytes(Bytes a, Bytes b) { return _mm_sub_epi8(a, b); }
    static Bytes either(Bytes a, Bytes b) { return _mm_or_si128(a, b); }
    static Bytes both(Bytes a, Bytes b) { return _mm_and_si128(a, b); }
    // The bits of `a` that `b` has not.
    static Bytes but_not(Bytes a, Bytes b) { return _mm_andnot_si128(b, a); }
    // The high bit of each byte, byte i at bit i.
    static std::uint32_t byte_bits(Bytes a) { return std::uint32_t(_mm_movemask_epi8(a)); }

    // As numbers of 32 bits, four to a vector: the sum, and each moved a
    // byte down (towards its lowest), a zero byte coming in.
    static Bytes add_32s(Bytes a, Bytes b) { return _mm_add_epi32(a, b); }
    static Bytes shift_32s_down_a_byte(Bytes a) { return _mm_srli_epi32(a, 8); }
    // Each moved 7 bits up: the lowest bit of a byte to its highest, where
    // byte_bits sees it.
    static Bytes lowest_bits_up(Bytes a) { return _mm_slli_epi32(a, 7); }
    // As numbers of 64 bits, two to a vector: the difference, and the sign
    // bit of each, lane i at bit i.
    static Bytes subtract_64s(Bytes a, Bytes b) { return _mm_sub_epi64(a, b); }
    static unsigned lane_signs(Bytes a) { return unsigned(_mm_movemask_pd(_mm_castsi128_pd(a))); }

    // Reads the eight bytes at each of at[0] to at[3] as a number, the
    // first byte highest, and stores their low halves in `low` and their
    // high halves in `high`, four numbers of 32 bits each, in that order.
    // On x86-64 each is turned round in a register as it is read; 32-bit
    // x86 has no 64-bit register, so they are turned round in the vector,
    // a byte pair at a time and then the pairs.
    static void read_halves(const char* const* at, Bytes* low, Bytes* high) {
        Bytes pairs[2];
        for (std::size_t pair = 0; pair < 2; ++pair) {
            if constexpr (sizeof(std::size_t) == 8) {
                std::uint64_t first, second;
                std::memcpy(&first, at[2 * pair], sizeof first);
                std::memcpy(&second, at[2 * pair + 1], sizeof second);
                pairs[pair] = _mm_set_epi64x(std::int64_t(__builtin_bswap64(second)),
                                             std::int64_t(__builtin_bswap64(first)));
            } else {
                const __m128i read = _mm_unpacklo_epi64(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at[2 * pair])),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at[2 * pair + 1])));
                const __m128i swapped =
                    _mm_or_si128(_mm_slli_epi16(read, 8), _mm_srli_epi16(read, 8));
                pairs[pair] = _mm_shufflehi_epi16(
                    _mm_shufflelo_epi16(swapped, _MM_SHUFFLE(0, 1, 2, 3)), _MM_SHUFFLE(0, 1, 2, 3));
            }
        }
        const __m128 first = _mm_castsi128_ps(pairs[0]), second = _mm_castsi128_ps(pairs[1]);
        *low = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
        *high = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    // Returns numbers `pair` (0 or 1) of two and three of `low` and `high`
    // as the low and high halves of two numbers of 64 bits.
    static Bytes joined(Bytes low, Bytes high, std::size_t pair) {
        return pair == 0 ? _mm_unpacklo_epi32(low, high) : _mm_unpackhi_epi32(low, high);
    }

    // Returns the ones of `bits` whose ranks among them (from 0) are ones
    // of `ranks`, after storing in `ones` how many of its ones it passed:
    // all it has, or so many that no rank of `ranks` is left past them.
    // SSE2 processors need not have a bit deposit.
    static Word deposit(Word ranks, Word bits, unsigned* ones) {
        return deposit_one_at_a_time(ranks, bits, ones);
    }
    // No deposit in one instruction: places_of_ranks clears bits instead,
    // and never asks for deposit_bits.
    static constexpr bool DEPOSITS_BITS = false;
};

}  // namespace

#endif
