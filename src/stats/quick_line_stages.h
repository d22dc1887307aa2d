// The quick path's one algorithm, stage by stage, written once over the
// vector operations that each instance supplies (vectors_sse2.h,
// vectors_avx2.h): a line classified into masks of its blanks, its line
// end, the ends of its tokens, the places of the tokens read (as one of the
// last lines had them, a kept layout, or by rank), the month and the yearly rain, and the
// four compared values (as keys, each in a lane of eight bytes, or by
// conversion); then the offer.
// What a line must be for the quick path to take it is defined at the top
// of quick_line.cpp; the argument for the keys of the lanes is here, with
// the keys (stage 5); the map of stages, functions and tests is in
// CONTRIBUTING.md.
//
// Each instance's file compiles these functions for its own processor, so
// they are kept to that file (internal linkage): a copy made for AVX2 must
// never stand in for another. The types, the state and the entry points
// they share are in quick_line_instance.h.
//
// Each speed trick says what it saves, as make bench's callgrind rows
// counted it when the tree was built without it: instructions a data line
// over a year of right-aligned columns unless another shape is named, with
// the AVX2 instance and the SSE2 one (the fastest shapes are within a few
// instructions of these).
#ifndef STALVIK_QUICK_LINE_STAGES_H
#define STALVIK_QUICK_LINE_STAGES_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "data_line.h"
#include "extremes.h"
#include "observation.h"
#include "quick_line.h"
#include "quick_line_instance.h"

// Stage 1: the masks of a line, enough for the longest quick line and its
// line end.
constexpr std::size_t LINE_MASKS = (LONGEST_QUICK_LINE + WORD_BITS) / WORD_BITS;
constexpr std::size_t LINE_BYTES = LINE_MASKS * WORD_BITS;

// The classes of one vector of bytes, bit i for byte i: blanks (is_blank)
// and control bytes (below 0x20 but the tab: LF, CR, NUL, Ctrl-Z and the
// rest).
struct ByteClasses {
    std::uint32_t blanks, controls;
};

// Stage 3: the bit carried into a line's first mask, as if a blank stood
// before the line.
constexpr Word BLANK_BEFORE_LINE = 1;

// The bytes of a lane: a compared value's, or the yearly rain's cached.
constexpr std::size_t LANE_BYTES = 8;

namespace {

// Returns the place of the lowest one of `bits`, which has one.
template <typename Bits>
inline unsigned lowest_place(Bits bits) {
    if constexpr (sizeof(Bits) == sizeof(unsigned long long))
        return unsigned(__builtin_ctzll(bits));
    else return unsigned(__builtin_ctz(unsigned(bits)));
}

// Stage 1: the masks.

// Returns the classes of the V::BYTES bytes at `at`: the control bytes
// are those up to ' ' that are not blanks (AVX2 211 to 208; SSE2 the same
// as testing for those below ' ' but tabs).
template <typename V>
inline ByteClasses classify_bytes(const char* at) {
    const typename V::Bytes bytes = V::load(at);
    const std::uint32_t blanks = V::byte_bits(V::either(V::same(bytes, V::every_byte(BLANK_SPACE)),
                                                        V::same(bytes, V::every_byte(BLANK_TAB))));
    const std::uint32_t up_to_space =
        V::byte_bits(V::same(V::min_bytes(bytes, V::every_byte(BLANK_SPACE)), bytes));
    return {blanks, up_to_space ^ blanks};
}

// Returns the offset of the first control byte at `text`, of which
// `waiting` bytes were read, and stores the blanks of the masks up to it
// in `blanks`, with the bytes from it on as blanks too: the line ends
// there, and what follows is no token of it. Returns at least `waiting`,
// or more than LONGEST_QUICK_LINE, when no control byte came that soon.
// Reads V::BYTES at a time from every offset below `waiting`; the 63
// bytes after those waiting must be readable. With `all_waiting`, a whole
// line's masks wait. A mask's vectors are classified one after another in
// one go: SSE2 340 to 296 (AVX2 207 to 208, where a mask is two vectors).
template <typename V, bool all_waiting>
inline std::size_t classify_masks(const char* text, std::size_t waiting, Word* blanks) {
    static_assert(WORD_BITS % V::BYTES == 0, "a mask holds whole vectors");
    constexpr std::size_t PARTS = WORD_BITS / V::BYTES;
    for (std::size_t mask = 0; mask < LINE_MASKS; ++mask) {
        Word word = 0;
        for (std::size_t part = 0; part < PARTS; ++part) {
            const std::size_t at = mask * WORD_BITS + part * V::BYTES;
            if (!all_waiting && at >= waiting) return at;
            const ByteClasses classes = classify_bytes<V>(text + at);
            word |= Word(classes.blanks) << (part * V::BYTES);
            if (classes.controls) {
                const unsigned control = lowest_place(classes.controls);
                blanks[mask] = word | ~Word(0) << (part * V::BYTES + control);
                return at + control;
            }
        }
        blanks[mask] = word;
    }
    return LINE_BYTES;
}

// Whether the record `V` classifies a whole mask at once (mask_classes).
template <typename V, typename = void>
struct ClassifiesMasks : std::false_type {};
template <typename V>
struct ClassifiesMasks<V, std::void_t<decltype(V::mask_classes(nullptr))>> : std::true_type {};

// As classify_masks, a mask at a time with the record's mask_classes: each
// mask is read whole from an offset below `waiting`, as the bytes after
// those waiting allow. A control byte found past them still makes the
// offset returned at least `waiting`. NEON 327 to 274 a line on single
// blanks, 347 to 267 on right-aligned columns (qemu-user's count).
template <typename V, bool all_waiting>
inline std::size_t classify_whole_masks(const char* text, std::size_t waiting, Word* blanks) {
    for (std::size_t mask = 0; mask < LINE_MASKS; ++mask) {
        const std::size_t at = mask * WORD_BITS;
        if (!all_waiting && at >= waiting) return at;
        const MaskClasses classes = V::mask_classes(text + at);
        const Word controls = classes.up_to_space & ~classes.blanks;
        if (controls) {
            const unsigned control = lowest_place(controls);
            blanks[mask] = classes.blanks | ~Word(0) << control;
            return at + control;
        }
        blanks[mask] = classes.blanks;
    }
    return LINE_BYTES;
}

// As classify_masks. The reader holds far more than a line nearly always,
// and then no vector's offset need be tested against the bytes read: AVX2
// 214 to 208, SSE2 315 to 296.
template <typename V>
inline std::size_t classify_line(const char* text, std::size_t waiting, Word* blanks) {
    if constexpr (ClassifiesMasks<V>::value)
        return waiting >= LINE_BYTES ? classify_whole_masks<V, true>(text, waiting, blanks)
                                     : classify_whole_masks<V, false>(text, waiting, blanks);
    return waiting >= LINE_BYTES ? classify_masks<V, true>(text, waiting, blanks)
                                 : classify_masks<V, false>(text, waiting, blanks);
}

// Stage 2: the line end.

// Returns the bytes that the line of `length` characters at `text` takes
// with its line end, or 0 when it is too long, or its control byte is not
// an LF or the CR of a CR LF, both within the `waiting` bytes read. The
// byte after the control byte is readable, waiting or not.
inline std::size_t bytes_with_line_end(const char* text, std::size_t length, std::size_t waiting) {
    if (length >= waiting || length > LONGEST_QUICK_LINE) return 0;
    // The LF is the control byte or the byte after its CR, with no branch
    // on which: some programs end lines with LF and CR LF in turn. On the
    // mixed layouts 0.96 mispredicted branches a line to 0.46 with AVX2
    // and 1.36 to 0.86 with SSE2, for up to 8 instructions a line more.
    const std::size_t line_feed = length + (text[length] == '\r');
    if (line_feed >= waiting || text[line_feed] != '\n') return 0;
    return line_feed + 1;
}

// Stage 3: the tokens' ends. The bit carried into a mask is the last bit
// of the one before, and BLANK_BEFORE_LINE into the line's first.

// Returns the bits of the bytes that follow a blank.
inline Word follows_blank(Word blanks, Word carried) { return blanks << 1 | carried; }
// Returns the bit that a mask carries into the next: whether its last
// byte is a blank.
inline Word carried_blank(Word blanks) { return blanks >> (WORD_BITS - 1); }
// Returns the bits of the bytes that end a token: blanks (the line end one
// too) after a byte that is not; the token is the bytes before it. The
// exact path's next_token skips a token and every blank after it, so its
// column k is the token before the line's end k (from 0), however many
// blanks stand between tokens.
inline Word ends_token(Word blanks, Word carried) {
    return blanks & ~follows_blank(blanks, carried);
}

// Stores in `ends` the ends of the line whose `masks` masks of blanks are
// at `blanks`, and no ends in the masks after them up to RANKED_WORDS. The
// first RANKED_WORDS masks are made in a loop of fixed length, those past
// the line's as masks of no blank and so of no end, so that no branch
// turns on the length of
// the line: AVX2 226 to 223 instructions a line of single blanks.
inline void find_ends(const Word* blanks, std::size_t masks, Word* ends) {
    Word carried = BLANK_BEFORE_LINE;
    for (std::size_t mask = 0; mask < RANKED_WORDS; ++mask) {
        const Word word = mask < masks ? blanks[mask] : 0;
        ends[mask] = ends_token(word, carried);
        carried = carried_blank(word);
    }
    for (std::size_t mask = RANKED_WORDS; mask < masks; ++mask) {
        ends[mask] = ends_token(blanks[mask], carried);
        carried = carried_blank(blanks[mask]);
    }
}

// Returns whether the line at `text`, whose first mask of blanks is
// `blanks`, starts with two blanks or a tab: the exact path skips one
// leading space only, so each column is then read from the token before
// its own. Both tests are made, with no branch between them: on the
// mixed layouts a line starts with a blank or not as the day and the
// layout fall, and 0.46 mispredicted branches a line go to 0.34 with AVX2,
// 0.86 to 0.75 with SSE2, for no instruction more.
inline bool moves_columns(const char* text, Word blanks) {
    return ((blanks & 3) == 3) | (text[0] == BLANK_TAB);
}

// Stage 4: the places of the tokens read.

// The ranks of the ends of the tokens read, among a line's ends (from 0):
// the month's, the temperature's, the wind's, the gust's, the daily
// rain's and the yearly rain's.
constexpr Word rank_bit(std::size_t column) { return Word(1) << column; }
constexpr Word ENDS_READ = rank_bit(COLUMN_MONTH) | rank_bit(COLUMN_TEMPERATURE) |
                           rank_bit(COLUMN_WINDSPEED) | rank_bit(COLUMN_GUSTSPEED) |
                           rank_bit(COLUMN_DAILYRAIN) | rank_bit(COLUMN_YEARLYRAIN);
constexpr unsigned ENDS_READ_COUNT = 6;
static_assert(COLUMN_YEARLYRAIN < WORD_BITS, "the ranks of the ends read fit a mask");

// Returns ENDS_FOUND after storing in `places` the ends of the tokens read
// among the `masks` masks of ends at `ends`, NO_TOKEN when there are no
// ends at all, and TOO_FEW_TOKENS when there are fewer than TOKENS_READ.
// The ranks wanted are deposited on each mask's ends in turn, less those
// of the masks before; a mask holds at most half a word of ends, so that
// shift is by less than a word.
template <typename V>
inline EndsFound ends_by_rank(const Word* ends, std::size_t masks, TokenPlaces* places) {
    std::size_t found[ENDS_READ_COUNT];
    unsigned taken = 0;
    Word wanted = ENDS_READ, any = 0;
    for (std::size_t mask = 0; mask < masks && wanted; ++mask) {
        any |= ends[mask];
        unsigned ones;
        for (Word ends_wanted = V::deposit(wanted, ends[mask], &ones); ends_wanted;
             ends_wanted &= ends_wanted - 1)
            found[taken++] = mask * WORD_BITS + lowest_place(ends_wanted);
        wanted >>= ones;
    }
    if (!any) return NO_TOKEN;
    if (taken < ENDS_READ_COUNT) return TOO_FEW_TOKENS;
    *places = {found[0], found[1], found[2], found[3], found[4], found[5]};
    return ENDS_FOUND;
}

// The ranks of the ends read up to the gust's, and those after the gust's
// end of the daily rain's and the yearly rain's.
constexpr std::uint64_t RANKS_TO_GUST = rank_bit(COLUMN_MONTH) | rank_bit(COLUMN_TEMPERATURE) |
                                        rank_bit(COLUMN_WINDSPEED) | rank_bit(COLUMN_GUSTSPEED);
constexpr std::uint64_t RANKS_AFTER_GUST = rank_bit(COLUMN_DAILYRAIN - COLUMN_GUSTSPEED - 1) |
                                           rank_bit(COLUMN_YEARLYRAIN - COLUMN_GUSTSPEED - 1);

// Returns the ends of the 64 bytes of a line from 64 * `part` on.
inline std::uint64_t ends_of_64_bytes(const Word* ends, std::size_t part) {
    if constexpr (sizeof(Word) == 8) return ends[part];
    else return std::uint64_t(ends[2 * part]) | std::uint64_t(ends[2 * part + 1]) << 32;
}

// Returns true after storing in `places`, lowest first, the places of the
// ones of `bits` whose ranks among them (from 0) are the ones of RANKS;
// false when `bits` has too few. With a bit deposit the ones are chosen
// in one instruction; without, every one up to the highest rank is
// cleared in turn, in a loop of fixed length.
template <typename V, std::uint64_t RANKS>
inline bool places_of_ranks(std::uint64_t bits, unsigned* places) {
    constexpr unsigned COUNT = unsigned(__builtin_popcountll(RANKS));
    constexpr unsigned HIGHEST = 63 - unsigned(__builtin_clzll(RANKS));
    if constexpr (V::DEPOSITS_BITS) {
        std::uint64_t chosen[COUNT];
        chosen[0] = V::deposit_bits(RANKS, bits);
        for (unsigned place = 1; place < COUNT; ++place)
            chosen[place] = chosen[place - 1] & (chosen[place - 1] - 1);
        if (!chosen[COUNT - 1]) return false;
        for (unsigned place = 0; place < COUNT; ++place)
            places[place] = lowest_place(chosen[place]);
    } else {
        std::uint64_t left[HIGHEST + 1];
        left[0] = bits;
#pragma GCC unroll 64
        for (unsigned rank = 1; rank <= HIGHEST; ++rank)
            left[rank] = left[rank - 1] & (left[rank - 1] - 1);
        if (!left[HIGHEST]) return false;
        unsigned place = 0;
#pragma GCC unroll 64
        for (unsigned rank = 0; rank <= HIGHEST; ++rank)
            if (RANKS >> rank & 1) places[place++] = lowest_place(left[rank]);
    }
    return true;
}

// Returns ENDS_FOUND after storing in `places` the places of the tokens
// read of a line whose `masks` masks of ends are at `ends`; else what
// ends_by_rank returns. Station lines change their layout from one minute
// to the next (a vane's direction, a gust past 10, a temperature below 0),
// so no guess at the layout is made: the month's to the gust's are the
// ends of their ranks in the first 64 bytes, and the daily and yearly
// rain's those of theirs in the 64 bytes after the gust's end. A line
// whose ends are not all there (a long one, one of few tokens) is ranked
// over every mask.
// Against the two kept layouts tested in turn that it replaced: on single
// blanks in light wind, 0.75 mispredicted branches a line to 0.07 and 234
// instructions to 225 with AVX2 (1.87 to 0.07 and 347 to 313 with SSE2),
// 0.8 times the time; on the mixed layouts in light wind 1.85 to 0.38 and
// 267 to 236 (4.08 to 0.78, 418 to 329), 0.7 times the time. Where the
// layout never changes it costs: right-aligned columns, 208 to 229 (296 to
// 332) for the same 0.06, 1.1 times the time with AVX2, 1.0 with SSE2.
template <typename V>
inline EndsFound places_of_tokens(const Word* ends, std::size_t masks, TokenPlaces* places) {
    const std::uint64_t first = ends_of_64_bytes(ends, 0);
    unsigned to_gust[4], rains[2];
    if (places_of_ranks<V, RANKS_TO_GUST>(first, to_gust)) {
        const unsigned gust = to_gust[3];
        const std::uint64_t after_gust = first >> gust >> 1 | ends_of_64_bytes(ends, 1)
                                                                  << (63 - gust);
        if (places_of_ranks<V, RANKS_AFTER_GUST>(after_gust, rains)) {
            *places = {to_gust[0], to_gust[1],          to_gust[2],
                       gust,       gust + 1 + rains[0], gust + 1 + rains[1]};
            return ENDS_FOUND;
        }
    }
    return ends_by_rank<V>(ends, masks, places);
}

// Stage 5: the month and the yearly rain.

inline unsigned digit_of(char c) { return unsigned(static_cast<unsigned char>(c)) - '0'; }

// Returns true after reading into `month` the token that ends at `end` in
// `line` when it is one or two digits. Tokens before it stand in the line.
inline bool month_before(const char* line, std::size_t end, unsigned* month) {
    const unsigned last = digit_of(line[end - 1]);
    if (last > 9) return false;
    if (is_blank(line[end - 2])) {
        *month = last;
        return true;
    }
    const unsigned first = digit_of(line[end - 2]);
    if (first > 9 || !is_blank(line[end - 3])) return false;
    *month = first * 10 + last;
    return true;
}

// Returns the place of the highest one of `bits`, which has one.
inline unsigned highest_place(Word bits) {
    if constexpr (sizeof(Word) == sizeof(unsigned long long))
        return unsigned(WORD_BITS - 1 - __builtin_clzll(bits));
    else return unsigned(WORD_BITS - 1 - __builtin_clz(unsigned(bits)));
}

// Returns the start of the token that ends at `end` in the line whose
// masks of blanks are `blanks`, which has a blank before it: the place
// after the last blank before its end. On the mixed layouts, where the
// bytes before the yearly rain change, AVX2 238 to 230 and SSE2 334 to 327
// against a scan of the bytes.
inline std::size_t token_start(const Word* blanks, std::size_t end) {
    const std::size_t last = end - 1;
    std::size_t mask = last / WORD_BITS;
    Word before = blanks[mask] & ((Word(2) << (last % WORD_BITS)) - 1);
    while (!before) before = blanks[--mask];
    return mask * WORD_BITS + highest_place(before) + 1;
}

// Returns true after reading the token [start, end) into `value` when it
// is a decimal as a station writes it: a minus perhaps, one to six digits,
// a point and one or two digits. The mantissa and the power of ten are
// exact, so the one division rounds as strtod does. The two bytes before
// the token must be readable: the blank before it and what precedes.
inline bool token_station_decimal(const char* start, const char* end, double* value) {
    bool negative = *start == '-';
    start += negative;
    const char* point = end - 2;
    double scale = 10.0;
    if (*point != '.') {
        --point;
        scale = 100.0;
        if (*point != '.') return false;
    }
    if (point <= start || point - start > 6) return false;
    std::uint64_t mantissa = 0;
    for (const char* cursor = start; cursor != point; ++cursor) {
        unsigned digit = digit_of(*cursor);
        if (digit > 9) return false;
        mantissa = mantissa * 10 + digit;
    }
    for (const char* cursor = point + 1; cursor != end; ++cursor) {
        unsigned digit = digit_of(*cursor);
        if (digit > 9) return false;
        mantissa = mantissa * 10 + digit;
    }
    double magnitude = double(std::int64_t(mantissa)) / scale;
    *value = negative ? -magnitude : magnitude;
    return true;
}

// Returns the eight bytes that end at `end`, the last one highest.
inline std::uint64_t eight_bytes_before(const char* end) {
    std::uint64_t bytes;
    std::memcpy(&bytes, end - LANE_BYTES, sizeof bytes);
    return bytes;
}

// Returns what token_station_decimal returns of the token that ends at
// `end` in `line`, from `cache` when it is the token it holds. The total
// stays the same for many lines (AVX2 243 to 208, SSE2 326 to 296): mostly
// the eight bytes before its end are the same too, and they tell the
// token, as they hold the blank before it (AVX2 218 to 208, SSE2 307 to
// 296 against the token's bytes alone, which need its start); else the
// token's own bytes do. The eight bytes before `end` must be in the line,
// as they are before the yearly rain, the sixteenth token.
inline bool cached_decimal_before(DecimalCache* cache, const char* line, const Word* blanks,
                                  std::size_t end, double* value) {
    const std::uint64_t lane = eight_bytes_before(line + end);
    if (lane == cache->lane) {
        *value = cache->value;
        return true;
    }
    const std::size_t start = token_start(blanks, end);
    const std::size_t length = end - start;
    const std::uint64_t token = length < LANE_BYTES ? lane >> (8 * (LANE_BYTES - length)) : 0;
    if (token && token == cache->token) {
        cache->lane = lane;
        *value = cache->value;
        return true;
    }
    if (!token_station_decimal(line + start, line + end, value)) return false;
    if (token) *cache = {lane, token, *value};
    return true;
}

// Stage 5, by conversion: for a line with a compared token that no lane
// takes. Returns MAY_CHANGE_A_SLOT or CHANGES_NO_SLOT by the rules of the
// extremes, or NOT_STATION_DECIMALS when a token is no station decimal.
inline ValuesVerdict values_by_conversion(const char* line, const Word* blanks,
                                          const TokenPlaces& places) {
    const std::size_t ends[VECTOR_VALUES] = {places.temperature, places.windspeed, places.gustspeed,
                                             places.dailyrain};
    double values[VECTOR_VALUES];
    for (std::size_t value = 0; value < VECTOR_VALUES; ++value) {
        const std::size_t end = ends[value];
        if (!token_station_decimal(line + token_start(blanks, end), line + end, &values[value]))
            return NOT_STATION_DECIMALS;
    }
    return could_change_extremes(values[0], values[1], values[2], values[3]) ? MAY_CHANGE_A_SLOT
                                                                             : CHANGES_NO_SLOT;
}

// Stage 5, by lanes: the keys. The temperature, the wind, the gust and the
// daily rain are compared without converting them, by keys, in the lanes
// of a vector. Why that is exact:
//  a. A lane takes a token only when its eight bytes, which end with the
//     token's second decimal, hold the blank before it, and the token is
//     a minus perhaps, one to five digits, a point and one or two digits.
//     A token of one decimal is read a byte further on, so that its point
//     is where a token of two decimals has it, and the blank after it
//     stands for a second decimal '0'. Any other token goes to the
//     conversion, which takes it when it is a station decimal (rule 6).
//  b. Its key is the lane with every byte before the token and the blank
//     after it made '0', read as one number, the first byte highest. A key
//     without a minus is then the value written with five digits, a point
//     and two: of two such keys, the higher is the one of more hundredths,
//     since their bytes are digits at the same places and the first that
//     differs decides.
//  c. The exact path gives the value of h hundredths as h / 100 rounded
//     once (value_of_hundredths), and "2.5" the same value as "2.50", since
//     both stand for one number and strtod rounds it once; rounding keeps
//     order: more hundredths never give a smaller value. So the values
//     above a bound are those of more hundredths than the most whose value
//     is not above it (key_to_pass), and those below a bound those of fewer
//     hundredths than the least whose value is not below it
//     (key_to_stay_under); both are found by trying hundredths with the
//     same conversion.
//  d. A minus ('-', below '0') makes a key lower than every key without
//     one. The bounds of the maxima are never below 0.0 and the minimum's
//     floor is 1.0, so a negative value passes none of them; nor does it
//     pass them by the rules of the extremes.
//  e. The bounds are made again whenever the slots' values changed
//     (refresh_vector_bounds), so they are those of the table as it is.

// A compared value's key: the eight bytes of its token written with five
// digits, a point and two (zeros before and a second decimal added), as
// one number, the first byte highest. The most hundredths a key stands
// for (a token of seven bytes at most: four digits, a point and two), and
// two bounds past every key: keys are made of bytes from '-' to '9', so a
// key and any of these differ by less than 2^63, and the sign of their
// difference tells which is higher.
constexpr std::int64_t HIGHEST_HUNDREDTHS = 999999;
constexpr std::int64_t BELOW_EVERY_KEY = 0;
constexpr std::int64_t ABOVE_EVERY_KEY = 0x7F7F7F7F7F7F7F7F;

// Returns the key of the decimal of `hundredths`, from 0 to
// HIGHEST_HUNDREDTHS.
inline std::int64_t key_of_hundredths(std::int64_t hundredths) {
    char text[8];
    text[7] = char('0' + hundredths % 10);
    text[6] = char('0' + hundredths / 10 % 10);
    text[5] = '.';
    std::int64_t whole = hundredths / 100;
    for (int place = 4; place >= 0; --place, whole /= 10) text[place] = char('0' + whole % 10);
    std::int64_t key = 0;
    for (char c : text) key = key << 8 | c;
    return key;
}

// Returns the value of `hundredths` as the conversions give it: of
// "2.50" and of "2.5" alike, since both stand for the same number.
inline double value_of_hundredths(std::int64_t hundredths) { return double(hundredths) / 100.0; }

// Returns the most hundredths, from -1 to HIGHEST_HUNDREDTHS, whose value
// is at most `bound`, or below it when `strictly`.
inline std::int64_t hundredths_up_to(double bound, bool strictly) {
    auto within = [bound, strictly](std::int64_t hundredths) {
        return strictly ? value_of_hundredths(hundredths) < bound
                        : value_of_hundredths(hundredths) <= bound;
    };
    if (!within(0)) return -1;
    if (within(HIGHEST_HUNDREDTHS)) return HIGHEST_HUNDREDTHS;
    // Near the answer already; the steps settle the last hundredth.
    std::int64_t hundredths = std::int64_t(bound * 100.0);
    if (hundredths < 0) hundredths = 0;
    if (hundredths > HIGHEST_HUNDREDTHS) hundredths = HIGHEST_HUNDREDTHS;
    while (!within(hundredths)) --hundredths;
    while (within(hundredths + 1)) ++hundredths;
    return hundredths;
}

// Returns the key that the key of a value must pass for the value to be
// above `bound`; below every key when every value may be.
inline std::int64_t key_to_pass(double bound) {
    std::int64_t hundredths = hundredths_up_to(bound, false);
    return hundredths < 0 ? BELOW_EVERY_KEY : key_of_hundredths(hundredths);
}

// Returns the key that the key of a value not below zero must stay under
// for the value to be below `bound`.
inline std::int64_t key_to_stay_under(double bound) {
    std::int64_t hundredths = hundredths_up_to(bound, true) + 1;
    return hundredths > HIGHEST_HUNDREDTHS ? ABOVE_EVERY_KEY : key_of_hundredths(hundredths);
}

// Returns the vector bounds of `bounds`; only the temperature has a
// minimum, the other lanes' floors are never passed.
inline VectorBounds make_vector_bounds(const ExtremesBounds& bounds) {
    return {{key_to_pass(bounds.max_temperature), key_to_pass(bounds.max_wind_average),
             key_to_pass(bounds.max_gust), key_to_pass(bounds.max_daily_rain)},
            {key_to_pass(MIN_TEMPERATURE_FLOOR), ABOVE_EVERY_KEY, ABOVE_EVERY_KEY, ABOVE_EVERY_KEY},
            {key_to_stay_under(bounds.min_temperature), BELOW_EVERY_KEY, BELOW_EVERY_KEY,
             BELOW_EVERY_KEY}};
}

// The constants of the halves, four of each, aligned for a vector; a
// half is four bytes as a number, byte 0 the lowest.
constexpr std::uint32_t every_byte_of_half(unsigned char byte) { return 0x01010101u * byte; }
struct alignas(16) HalfConstants {
    std::uint32_t bases[4], limits[4], lowest[4], highest[4], ones[4], all_bits[4], zero_digits[4],
        digit_limits[4], spaces[4], minus_signs[4], lowest_zero[4];
};
// In place around the point, byte 3 to 0: a digit, the point, two digits
// (each byte, less its base, at most its limit).
constexpr std::uint32_t POINT_BASES = '0' << 24 | '.' << 16 | '0' << 8 | '0';
constexpr std::uint32_t POINT_LIMITS = 9u << 24 | 0u << 16 | 9u << 8 | 9u;
constexpr HalfConstants HALF_CONSTANTS = {
    {POINT_BASES, POINT_BASES, POINT_BASES, POINT_BASES},
    {POINT_LIMITS, POINT_LIMITS, POINT_LIMITS, POINT_LIMITS},
    {0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000},
    {1, 1, 1, 1},
    {~0u, ~0u, ~0u, ~0u},
    {every_byte_of_half('0'), every_byte_of_half('0'), every_byte_of_half('0'),
     every_byte_of_half('0')},
    {every_byte_of_half(9), every_byte_of_half(9), every_byte_of_half(9), every_byte_of_half(9)},
    {every_byte_of_half(' '), every_byte_of_half(' '), every_byte_of_half(' '),
     every_byte_of_half(' ')},
    {every_byte_of_half('-'), every_byte_of_half('-'), every_byte_of_half('-'),
     every_byte_of_half('-')},
    {'0', '0', '0', '0'}};

// Returns HALF_CONSTANTS, by way of an empty assembler statement that
// hides from the compiler what they hold, so that it reads them where they
// are used instead of building them in registers: AVX2 230 to 208 (SSE2
// 295 to 296, no gain there).
inline const HalfConstants* half_constants_in_memory() {
    const HalfConstants* constants = &HALF_CONSTANTS;
    __asm__("" : "+r"(constants));
    return constants;
}

// Returns the verdict on the four values that end at `places` in `line`,
// read as keys and compared with `bounds`: NOT_IN_LANES when a token is
// none a key takes (a minus perhaps, one to five digits, a point and one
// or two digits, with the blank before it in its eight bytes). The tokens
// are a quick line's, which hold no byte up to ' ': those are blanks or
// end the line.
//
// A value's eight bytes end with its second decimal; a token of one
// decimal (a point two bytes before its end) is read a byte further on,
// so that its point is where a token of two decimals has it. Read as one
// number, the first byte highest, they are two halves: the low one around
// the point (a digit, the point, two decimals) and the high one, the lead.
// The four values' halves fill a vector of 16 bytes each, on every
// instance, and each is tested only as it needs: when they went from lanes
// of the instance's width, all eight bytes tested alike, SSE2 went from
// 350 to 304 and AVX2 from 212 to 225. One value worked through, the
// temperature " 24.5" of
// right-aligned columns, "30   24.5  61":
//  - One decimal, so the eight bytes are "   24.5 ", up to and with the
//    blank after it: low half '4' '.' '5' ' ', high half ' ' ' ' ' ' '2'
//    (bytes 3 to 0 of each). For " 0.05" they would be "0.05" and "    ".
//  - Around the point, each byte less its POINT_BASES byte must be at
//    most its POINT_LIMITS byte, but that byte 0 may be the blank after a
//    token of one decimal (at most ' ', as no other such byte stands in a
//    quick line): '4', '.', '5' and ' ' are.
//  - The lead, from byte 0 up, is digits and a minus up to the first byte
//    that is neither, the stop (byte 1 here; byte 3 when none is before
//    it): the stop must be a blank, and a minus stand right below it.
//  - The key: the bytes below the stop, '0' above it and for the blank
//    after the token: "00024.50", key_of_hundredths(2450).
template <typename V>
inline ValuesVerdict values_in_lanes(const char* line, const TokenPlaces& places,
                                     const VectorBounds& bounds) {
    using H = typename V::Halves;
    using Bytes = typename H::Bytes;
    const std::size_t ends[VECTOR_VALUES] = {places.temperature, places.windspeed, places.gustspeed,
                                             places.dailyrain};
    const char* read[VECTOR_VALUES];
    for (std::size_t value = 0; value < VECTOR_VALUES; ++value) {
        const std::size_t end = ends[value];
        read[value] = line + end - LANE_BYTES + (line[end - 2] == '.');
    }
    const HalfConstants* constants = half_constants_in_memory();
    Bytes around_point, lead;
    H::read_halves(read, &around_point, &lead);

    // Around the point.
    const Bytes offsets = H::minus_bytes(around_point, H::aligned(constants->bases));
    const Bytes in_place = H::same(H::min_bytes(offsets, H::aligned(constants->limits)), offsets);
    const Bytes blank_after =
        H::both(H::same(H::min_bytes(around_point, H::aligned(constants->spaces)), around_point),
                H::aligned(constants->lowest));
    const Bytes around_wrong =
        H::but_not(H::aligned(constants->all_bits), H::either(in_place, blank_after));

    // The lead: `run` its digits and minus signs but the highest byte,
    // and one more than that carries through them to the stop's lowest bit.
    const Bytes lead_offsets = H::minus_bytes(lead, H::aligned(constants->zero_digits));
    const Bytes digits =
        H::same(H::min_bytes(lead_offsets, H::aligned(constants->digit_limits)), lead_offsets);
    const Bytes minus = H::same(lead, H::aligned(constants->minus_signs));
    const Bytes blanks = H::same(H::min_bytes(lead, H::aligned(constants->spaces)), lead);
    const Bytes run = H::but_not(H::either(digits, minus), H::aligned(constants->highest));
    const Bytes carried = H::add_32s(run, H::aligned(constants->ones));
    const Bytes stop = H::but_not(carried, run);
    const Bytes token = H::but_not(run, carried);
    const Bytes lead_wrong = H::either(H::lowest_bits_up(H::but_not(stop, blanks)),
                                       H::both(minus, H::shift_32s_down_a_byte(token)));
    if (H::byte_bits(H::either(around_wrong, lead_wrong))) return NOT_IN_LANES;

    // The keys, two to a vector.
    const Bytes low_keys = H::max_bytes(around_point, H::aligned(constants->lowest_zero));
    const Bytes high_keys =
        H::either(H::both(lead, token), H::but_not(H::aligned(constants->zero_digits), token));
    Bytes changing = H::none();
    for (std::size_t pair = 0; pair < VECTOR_VALUES / 2; ++pair) {
        const Bytes keys = H::joined(low_keys, high_keys, pair);
        const std::int64_t* above = bounds.above + 2 * pair;
        changing = H::either(changing,
                             H::subtract_64s(H::load(reinterpret_cast<const char*>(above)), keys));
        // Only the temperature, value 0, has a minimum: AVX2 213 to 208,
        // SSE2 304 to 296.
        if (pair == 0) {
            const Bytes over_floor =
                H::subtract_64s(H::load(reinterpret_cast<const char*>(bounds.floor)), keys);
            const Bytes under_below =
                H::subtract_64s(keys, H::load(reinterpret_cast<const char*>(bounds.below)));
            changing = H::either(changing, H::both(over_floor, under_below));
        }
    }
    return H::lane_signs(changing) ? MAY_CHANGE_A_SLOT : CHANGES_NO_SLOT;
}

// Makes `vector_bounds` from the extremes. Each instance makes them
// itself, all of it in one function of its own: on 32-bit x86 its doubles are rounded
// once, as the bounds' argument needs, where the x87 of the rest of the
// program keeps more bits.
template <typename V>
__attribute__((flatten)) void refresh_vector_bounds() {
    vector_bounds = make_vector_bounds(extremes_bounds());
}

// Stage 6: the offer of a quick line of `length` characters at `text`,
// whose values may change a slot or not, and raise the yearly rain to
// `yearlyrain` or not.
template <typename V>
inline void offer_quick_values(char* text, std::size_t length, ValuesVerdict verdict,
                               double yearlyrain, PendingYearlyRain* pending) {
    if (verdict == MAY_CHANGE_A_SLOT) {
        if (pending->line) settle_pending(pending);
        text[length] = '\0';
        offer_line_fully(text);
        refresh_vector_bounds<V>();
    } else if (raise_yearly_rain(yearlyrain)) {
        pending->line = text;
        pending->length = length;
    }
}

// Offers the quick line at `text`; returns what offer_quick_line returns.
// A rise of the yearly rain alone is left in `pending`. Inlined into both
// loops of each instance, which keep their state in registers across it:
// AVX2 249 to 208, SSE2 323 to 296.
template <typename V>
__attribute__((always_inline)) inline std::size_t take_quick_line(char* text, std::size_t waiting,
                                                                  PendingYearlyRain* pending) {
    // Stages 1 and 2: rule 1.
    Word blanks[LINE_MASKS];
    const std::size_t length = classify_line<V>(text, waiting, blanks);
    const std::size_t line_bytes = bytes_with_line_end(text, length, waiting);
    if (line_bytes == 0) return 0;

    // Stages 3 and 4: rules 2 and 3. A line without a token is the record
    // of zeros, which changes no slot: nothing to convert, nothing to offer.
    const std::size_t masks = length / WORD_BITS + 1;
    Word ends[LINE_MASKS > RANKED_WORDS ? LINE_MASKS : RANKED_WORDS];
    find_ends(blanks, masks, ends);
    TokenPlaces places;
    switch (places_of_tokens<V>(ends, masks, &places)) {
    case NO_TOKEN: return line_bytes;
    case TOO_FEW_TOKENS: return 0;
    case ENDS_FOUND: break;
    }
    if (moves_columns(text, blanks[0])) return 0;

    // Stage 5: rules 4 to 6.
    unsigned month;
    double yearlyrain = 0.0;
    if (!month_before(text, places.month, &month)) return 0;
    if (month <= LAST_MONTH_WITH_YEARLY_RAIN &&
        !cached_decimal_before(&yearly_rain_cache, text, blanks, places.yearlyrain, &yearlyrain))
        return 0;
    ValuesVerdict verdict = values_in_lanes<V>(text, places, vector_bounds);
    if (verdict == NOT_IN_LANES) verdict = values_by_conversion(text, blanks, places);
    if (verdict == NOT_STATION_DECIMALS) return 0;

    // Stage 6.
    offer_quick_values<V>(text, length, verdict, yearlyrain, pending);
    return line_bytes;
}

// The quick lines from `text` on, one after another, up to the first that
// is not one or, when `just_one`, after the first. Returns the bytes they
// take, each with its line end. Every slot is whole on return.
template <typename V, bool just_one>
inline std::size_t offer_quick_lines_by(char* text, std::size_t waiting) {
    PendingYearlyRain pending = {nullptr, 0};
    std::size_t taken = 0;
    refresh_vector_bounds<V>();
    for (;;) {
        std::size_t line_bytes = take_quick_line<V>(text + taken, waiting - taken, &pending);
        taken += line_bytes;
        if (line_bytes == 0 || just_one) break;
    }
    if (pending.line) settle_pending(&pending);
    return taken;
}

// The code of the instance of `V`.
template <typename V>
constexpr InstanceEntryPoints entry_points_of() {
    return {offer_quick_lines_by<V, true>,
            offer_quick_lines_by<V, false>,
            classify_line<V>,
            ends_by_rank<V>,
            places_of_tokens<V>,
            values_in_lanes<V>};
}

}  // namespace

#endif
