// The interface between the quick path's one algorithm and its instances:
// the masks' word, the entry points each instance supplies, the state the
// instances share (quick_line.cpp) and the choice of the one in use. The
// vector operations of each instance (vectors_*.h) build on this alone;
// the algorithm is quick_line_stages.h.
#ifndef STALVIK_QUICK_LINE_INSTANCE_H
#define STALVIK_QUICK_LINE_INSTANCE_H

#include <cstddef>
#include <cstdint>

#include "data_line.h"
#include "extremes.h"
#include "quick_line.h"

// A mask of one bit a byte, bit i for byte i; a machine word, so that its
// operations are single instructions on 64-bit and 32-bit processors alike.
using Word = std::size_t;
constexpr std::size_t WORD_BITS = 8 * sizeof(Word);

// The classes of a mask's WORD_BITS bytes, bit i for byte i: the blanks
// (is_blank) and the bytes up to the space (blanks and control bytes
// alike). A record whose processor gathers the bits of a vector's bytes
// dearly (NEON has no movemask) supplies
//   static MaskClasses mask_classes(const char* at);
// for the WORD_BITS bytes at `at`, and the algorithm classifies each mask
// with it at once, in place of byte_bits over each of its vectors.
struct MaskClasses {
    Word blanks, up_to_space;
};

// Stage 4: the tokens the quick path reads, the month's to the yearly
// rain's, and their places: where each ends, the blank or line end after
// its last byte.
constexpr unsigned TOKENS_READ = unsigned(COLUMN_YEARLYRAIN + 1);
struct TokenPlaces {
    std::size_t month, temperature, windspeed, gustspeed, dailyrain, yearlyrain;
};

// What a line's ends came to.
enum EndsFound { ENDS_FOUND, NO_TOKEN, TOO_FEW_TOKENS };

// The tokens read are found by rank among the ends of a line's first
// RANKED_WORDS masks, 128 bytes, in one pass with no branch that the
// layout decides; past them, by rank over every mask.
constexpr std::size_t RANKED_WORDS = 128 / WORD_BITS;

// The last token of a column that was a station decimal of seven bytes
// at most: the eight bytes that end with it (the blank before it among
// them), the token alone in the low bytes, and its value. No line holds a
// NUL, so the lane and the token 0 match none.
struct DecimalCache {
    std::uint64_t lane, token;
    double value;
};

// Stage 5, by lanes: the four compared values, one to a lane: the
// temperature, the wind, the gust and the daily rain.
constexpr std::size_t VECTOR_VALUES = 4;

// What the four keys are compared with, lane by lane: a key above `above`,
// or above `floor` and below `below`, is of a value that changes a slot.
// Made from the extremes whenever they may have changed
// (refresh_vector_bounds).
struct VectorBounds {
    std::int64_t above[VECTOR_VALUES];
    std::int64_t floor[VECTOR_VALUES];
    std::int64_t below[VECTOR_VALUES];
};

// What the four compared values of a line come to.
enum ValuesVerdict {
    CHANGES_NO_SLOT,
    MAY_CHANGE_A_SLOT,
    // Read by lanes: one of the tokens is none a lane takes; it is for
    // the conversion.
    NOT_IN_LANES,
    // By conversion: one is no station decimal, and the line is no quick
    // line.
    NOT_STATION_DECIMALS
};

// A line whose only change is a rise of the yearly rain total: in a wet
// first half-year most lines raise it, and only the last of a run of them
// keeps the slot. So the slot takes its compared value at once, which is
// all the later lines look at, and the whole record of the last such line
// only when the run of lines ends or another slot is to change. The line
// stays where the reader holds it until then. AVX2 233 to 208, SSE2 321 to
// 296.
struct PendingYearlyRain {
    char* line;  // null when the slot is whole
    std::size_t length;
};

// The state the instances share (quick_line.cpp): the bounds of the lanes
// and the yearly rain's last value.
extern VectorBounds vector_bounds;
extern DecimalCache yearly_rain_cache;
// Parses the line at `line` by the exact path and offers it to the extremes.
void offer_line_fully(const char* line);
// Settles the yearly rain slot from the pending line.
void settle_pending(PendingYearlyRain* pending);

// One instance's entry points: what the reader calls, and the stages that differ
// from one instance to another, for the tests to run on each instance the
// processor has.
struct InstanceEntryPoints {
    std::size_t (*offer_quick_line)(char* text, std::size_t waiting);
    std::size_t (*offer_quick_lines)(char* text, std::size_t waiting);
    std::size_t (*classify_line)(const char* text, std::size_t waiting, Word* blanks);
    EndsFound (*ends_by_rank)(const Word* ends, std::size_t masks, TokenPlaces* places);
    EndsFound (*places_of_tokens)(const Word* ends, std::size_t masks, TokenPlaces* places);
    ValuesVerdict (*values_in_lanes)(const char* line, const TokenPlaces& places,
                                     const VectorBounds& bounds);
};
// A record's deposit (Sse2Vectors::deposit says what it returns) for a
// processor without a bit deposit: one bit at a time. Each instance's
// file has its own copy (internal linkage).
namespace {
inline Word deposit_one_at_a_time(Word ranks, Word bits, unsigned* ones) {
    Word deposited = 0;
    unsigned rank = 0;
    for (; bits && ranks >> rank; bits &= bits - 1, ++rank)
        if (ranks >> rank & 1) deposited |= bits & (~bits + 1);
    *ones = rank;
    return deposited;
}
}  // namespace

// Each instance that this build compiles defines its own, NAME_ENTRY_POINTS,
// in
// quick_line_NAME.cpp.
#define STALVIK_DECLARE_ENTRY_POINTS(NAME, name) \
    extern const InstanceEntryPoints NAME##_ENTRY_POINTS;
STALVIK_EACH_BUILT_INSTANCE(STALVIK_DECLARE_ENTRY_POINTS)
#undef STALVIK_DECLARE_ENTRY_POINTS
// Returns whether the processor runs `instance`, one that this build
// compiles: each processor's own test, in quick_line_instances-PROCESSOR.cpp.
bool processor_runs(QuickPathInstance instance);
// Returns the entry points of `instance`, or null when this build has none;
// whether the processor runs them is for use_quick_path_instance to say.
const InstanceEntryPoints* instance_entry_points(QuickPathInstance instance);

#endif
