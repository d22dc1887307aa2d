// The vector operations of the AVX2 instance of the quick path: 32 bytes,
// four lanes of eight, at a time, and the bit instructions that come with
// AVX2 (BMI1, BMI2, POPCNT). Only the file compiled for AVX2 includes this,
// and its instance runs only where the processor says it has all of them.
#ifndef STALVIK_VECTORS_AVX2_H
#define STALVIK_VECTORS_AVX2_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "quick_line_instance.h"
#include "vectors_sse2.h"

static_assert(sizeof(Word) == 8, "the AVX2 instance is built for x86-64 alone");

// Kept to the file that includes it (internal linkage), as the algorithm
// is: a copy compiled for other instructions must never stand in for it.
namespace {

struct Avx2Vectors {
    using Bytes = __m256i;
    static constexpr std::size_t BYTES = 32;
    // The compared values' halves fill 16 bytes each: read with the 16-byte
    // operations, in AVX2's encoding.
    using Halves = Sse2Vectors;

    static Bytes load(const char* at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    static Bytes every_byte(char byte) { return _mm256_set1_epi8(byte); }

    // As in Sse2Vectors.
    static Bytes same(Bytes a, Bytes b) { return _mm256_cmpeq_epi8(a, b); }
    static Bytes min_bytes(Bytes a, Bytes b) { return _mm256_min_epu8(a, b); }
    static Bytes either(Bytes a, Bytes b) { return _mm256_or_si256(a, b); }
    static Bytes but_not(Bytes a, Bytes b) { return _mm256_andnot_si256(b, a); }
    static std::uint32_t byte_bits(Bytes a) { return std::uint32_t(_mm256_movemask_epi8(a)); }

    // As in Sse2Vectors, by one bit deposit and a bit count.
    static Word deposit(Word ranks, Word bits, unsigned* ones) {
        *ones = unsigned(__builtin_popcountll(bits));
        return _pdep_u64(ranks, bits);
    }
    // A deposit in one instruction: places_of_ranks chooses by it.
    static constexpr bool DEPOSITS_BITS = true;
    static std::uint64_t deposit_bits(std::uint64_t ranks, std::uint64_t bits) {
        return _pdep_u64(ranks, bits);
    }
};

}  // namespace

#endif
