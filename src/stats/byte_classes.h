// Byte classes a block at a time: which of 64 bytes are blanks (space and
// tab) and which are control bytes (below 0x20 but the tab: LF, CR, NUL,
// Ctrl-Z and the rest),
// as bit masks, bit i for byte i. SSE2 is always there on x86-64; the AVX2
// classifier is compiled for AVX2 by its own target attribute, so the rest
// of the program runs on any x86-64 processor, and is used only where the
// processor's own test says it may be.
#ifndef STALVIK_BYTE_CLASSES_H
#define STALVIK_BYTE_CLASSES_H

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

constexpr std::size_t CLASS_BLOCK = 64;

struct ByteClasses {
    std::uint64_t blanks;    // ' ' and '\t'
    std::uint64_t controls;  // below 0x20, but '\t'
};

// Returns the classes of the 64 bytes at `block`, 16 at a time.
inline ByteClasses classify_sse2(const char* block) {
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i highest_control = _mm_set1_epi8(0x1F);
    ByteClasses classes = {0, 0};
    for (int part = 0; part < 4; ++part) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        __m128i tabs = _mm_cmpeq_epi8(bytes, tab);
        std::uint64_t blanks =
            std::uint32_t(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, blank), tabs)));
        std::uint64_t controls = std::uint32_t(_mm_movemask_epi8(
            _mm_andnot_si128(tabs, _mm_cmpeq_epi8(_mm_min_epu8(bytes, highest_control), bytes))));
        classes.blanks |= blanks << (16 * part);
        classes.controls |= controls << (16 * part);
    }
    return classes;
}

// Returns the classes of the 32 bytes at `half` in the low halves of the
// masks: for the rest of a line whose first 64 bytes hold no line end.
__attribute__((target("avx2"))) inline ByteClasses classify_half_avx2(const char* half) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(half));
    const __m256i tabs = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\t'));
    std::uint64_t blanks = std::uint32_t(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')), tabs)));
    std::uint64_t controls = std::uint32_t(_mm256_movemask_epi8(_mm256_andnot_si256(
        tabs, _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(0x1F)), bytes))));
    return {blanks, controls};
}

// Returns the classes of the 64 bytes at `block`, 32 at a time. Kept to
// registers, with unaligned loads, since the Windows stack does not keep
// 32-byte alignment for spills.
__attribute__((target("avx2"))) inline ByteClasses classify_avx2(const char* block) {
    ByteClasses low = classify_half_avx2(block);
    ByteClasses high = classify_half_avx2(block + 32);
    return {low.blanks | high.blanks << 32, low.controls | high.controls << 32};
}

// Returns the bits of `bits` from its lowest set one on, none when none is.
inline std::uint64_t from_lowest(std::uint64_t bits) {
    return ~std::uint64_t(0) - (bits & -bits) + 1;
}

// Classifies the blocks at `text` one after another, up to the first that
// holds a control byte but at most `blocks` of them, and stores the blanks
// of each in `blanks`, the last with its bytes from the control byte on
// as blanks too: the line ends there.
// Returns the offset of the first control byte, or 64 * `blocks` when none
// came; every block read must be readable.
template <ByteClasses (*classify)(const char*)>
inline std::size_t scan_to_control(const char* text, std::size_t blocks, std::uint64_t* blanks) {
    for (std::size_t block = 0; block < blocks; ++block) {
        ByteClasses classes = classify(text + block * CLASS_BLOCK);
        if (classes.controls) {
            unsigned offset = unsigned(__builtin_ctzll(classes.controls));
            blanks[block] = classes.blanks | from_lowest(classes.controls);
            return block * CLASS_BLOCK + offset;
        }
        blanks[block] = classes.blanks;
    }
    return blocks * CLASS_BLOCK;
}

// Returns whether the processor runs the AVX2 code: AVX2 and the bit
// instructions that come with it (BMI1, BMI2, POPCNT).
bool processor_has_avx2();

#endif
