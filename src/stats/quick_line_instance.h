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

// Stage 4: the tokens the quick path reads, the month's to the yearly
// rain's, and their places: where each ends, the blank or line end after
// its last byte.
constexpr unsigned TOKENS_READ = unsigned(COLUMN_YEARLYRAIN + 1);
struct TokenPlaces {
    std::size_t month, temperature, windspeed, gustspeed, dailyrain, yearlyrain;
};

// What a line's ends came to.
enum EndsFound { ENDS_FOUND, NO_TOKEN, TOO_FEW_TOKENS };

// A kept layout: the token ends of a line whose places were found by
// rank, in its first CACHED_WORDS masks, and its places. Station programs write the same
// columns line after line, so most lines have their ends where an earlier
// one had them, up to its yearly rain's, the last one read: `reached`
// holds the bits up to that end. Saves the ranks of most lines: AVX2 300
// to 208, SSE2 576 to 296.
constexpr std::size_t CACHED_WORDS = 128 / WORD_BITS;
struct KeptLayout {
    Word ends[CACHED_WORDS];
    Word reached[CACHED_WORDS];
    TokenPlaces places;
};
// The last two layouts kept, the one used last first: some programs write
// each line in one of two layouts, and a width that changes (the minute's
// at 10) makes a second one. On the mixed layouts, AVX2 273 to 230 and
// SSE2 444 to 327; on single blanks 214 to 209 and 301 to 287.
struct KeptLayouts {
    KeptLayout layouts[2];
    KeptLayout* newest;
    KeptLayout* older;
};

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

// The state the instances share (quick_line.cpp): the bounds of the lanes,
// the layouts kept and the yearly rain's last value.
extern VectorBounds vector_bounds;
extern KeptLayouts kept_layouts;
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
