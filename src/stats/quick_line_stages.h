// The stages of the quick path, each a small function that quick_line.cpp
// inlines into its per-processor instances, and that the tests call one by
// one: a line classified into its masks, its line end, the blanks between
// its tokens, the places of the tokens read (by rank or by table), and
// their values (by scalar conversion or, in quick_line.cpp, by vector
// keys). What a line must be for the quick path to take it is defined at
// the top of quick_line.cpp.
#ifndef STALVIK_QUICK_LINE_STAGES_H
#define STALVIK_QUICK_LINE_STAGES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_classes.h"
#include "data_line.h"
#include "observation.h"
#include "quick_line.h"

// Stage 1: the line's masks, one for each block of 64 bytes it touches.
constexpr std::size_t LINE_MASKS = (LONGEST_QUICK_LINE + CLASS_BLOCK) / CLASS_BLOCK;

// Returns the offset of the first control byte at `text`, of which
// `waiting` bytes were read, and stores the blanks before it in `blanks`,
// one mask a block; 64 * LINE_MASKS when none came that soon. With `avx2`
// most lines are classified in one go: they end in their second block,
// most of them in its first half.
template <bool avx2>
__attribute__((always_inline)) inline std::size_t classify_line(const char* text, std::size_t waiting,
                                                                std::uint64_t* blanks) {
    constexpr ByteClasses (*classify)(const char*) = avx2 ? classify_avx2 : classify_sse2;
    if constexpr (avx2) {
        if (waiting > CLASS_BLOCK) {
            ByteClasses first = classify(text);
            ByteClasses second = classify_half_avx2(text + CLASS_BLOCK);
            if (!first.controls && !second.controls && waiting > CLASS_BLOCK + CLASS_BLOCK / 2) {
                ByteClasses rest = classify_half_avx2(text + CLASS_BLOCK + CLASS_BLOCK / 2);
                second = {second.blanks | rest.blanks << 32, second.controls | rest.controls << 32};
            }
            if (first.controls) {
                std::size_t length = std::size_t(__builtin_ctzll(first.controls));
                blanks[0] = first.blanks & ((std::uint64_t(1) << length) - 1);
                return length;
            }
            if (second.controls) {
                std::size_t offset = std::size_t(__builtin_ctzll(second.controls));
                blanks[0] = first.blanks;
                blanks[1] = second.blanks & ((std::uint64_t(1) << offset) - 1);
                return CLASS_BLOCK + offset;
            }
        }
    }
    std::size_t blocks = (waiting + CLASS_BLOCK - 1) / CLASS_BLOCK;
    return scan_to_control<classify>(text, blocks < LINE_MASKS ? blocks : LINE_MASKS, blanks);
}

// Stage 2: the line end.

// CR and then LF, as two bytes read into one number on x86.
constexpr std::uint16_t CR_LF = '\r' | '\n' << 8;

// Returns the bytes that the line of `length` characters at `text` takes
// with its line end, or 0 when it is too long or empty, or its control
// byte is not an LF or the CR of a CR LF, both within the `waiting` bytes
// read. The byte after the control byte is readable, waiting or not.
__attribute__((always_inline)) inline std::size_t with_line_end(const char* text, std::size_t length,
                                                                std::size_t waiting) {
    if (length >= waiting || length > LONGEST_QUICK_LINE || length == 0) return 0;
    // Station files end their lines with CR LF: both bytes in one test.
    std::uint16_t line_end;
    std::memcpy(&line_end, text + length, sizeof line_end);
    if (line_end == CR_LF && length + 1 < waiting) return length + 2;
    if (text[length] == '\n') return length + 1;
    return 0;
}

// Stage 3: the blanks between tokens. Bit i of a mask stands for byte i of
// its block; the bit carried into a mask is the last bit of the one before.

// Returns the bits of the bytes that follow a blank.
inline std::uint64_t follows_blank(std::uint64_t blanks, std::uint64_t carried) { return blanks << 1 | carried; }
// Returns the bit that a mask carries into the next: whether its last
// byte is a blank.
inline std::uint64_t carried_blank(std::uint64_t blanks) { return blanks >> 63; }

// Returns whether a blank follows a blank anywhere in the `masks` masks of
// `blanks`; a quick line has none. Two masks at most are tested at once.
template <bool at_most_two>
__attribute__((always_inline)) inline bool has_doubled_blank(const std::uint64_t* blanks, std::size_t masks) {
    if (at_most_two) {
        const std::uint64_t second = masks == 2 ? blanks[1] : 0;
        return (blanks[0] & follows_blank(blanks[0], 0)) |
               (second & follows_blank(second, carried_blank(blanks[0])));
    }
    std::uint64_t carried = 0;
    for (std::size_t mask = 0; mask < masks; ++mask) {
        if (blanks[mask] & follows_blank(blanks[mask], carried)) return true;
        carried = carried_blank(blanks[mask]);
    }
    return false;
}

// Returns the bits of the blanks that end a token: those that follow a
// byte that is not a blank. `after_token` is 1 when the byte before the
// mask (the last of the mask before) is a token's, 0 at the line's start.
inline std::uint64_t ends_token(std::uint64_t blanks, std::uint64_t after_token) {
    return blanks & (~blanks << 1 | after_token);
}

// Returns whether the line starts with a blank, and keeps in the first of
// `blanks` only the blanks that end a token: every blank but a leading one,
// as a quick line has single blanks, so the later masks stay as they are.
// The blank after token k (from 0) is then the blank of rank k, its
// separator, and token k + 1 starts right after it.
__attribute__((always_inline)) inline std::size_t take_leading_blank(std::uint64_t* blanks) {
    std::size_t lead = std::size_t(blanks[0] & 1);
    blanks[0] = ends_token(blanks[0], 0);
    return lead;
}

// The separators of a quick line: one fewer than its columns.
constexpr unsigned SEPARATORS = unsigned(COLUMN_COUNT - 1);

// Stage 4: the places of the tokens read.

// A token of the line: [line + start, line + end).
struct TokenPlace {
    std::size_t start, end;
};
// The tokens whose values the scalar conversions read.
struct ReadTokens {
    TokenPlace month, temperature, windspeed, gustspeed, dailyrain, yearlyrain;
};

// The ranks of the separators around a column's token, and masks of them.
constexpr unsigned rank_before(std::size_t column) { return unsigned(column - 1); }
constexpr unsigned rank_after(std::size_t column) { return unsigned(column); }
constexpr std::uint64_t rank_bit(unsigned rank) { return std::uint64_t(1) << rank; }
constexpr std::uint64_t ranks_around(std::size_t column) {
    return rank_bit(rank_before(column)) | rank_bit(rank_after(column));
}

// The separators around the tokens read, but the one after the yearly rain,
// which may lie in the second mask; the first mask holds the one before it
// whenever it holds RANK_AFTER_YEARLY_RAIN separators or more.
constexpr std::uint64_t RANKS_READ = ranks_around(COLUMN_MONTH) | ranks_around(COLUMN_TEMPERATURE) |
                                     ranks_around(COLUMN_WINDSPEED) | ranks_around(COLUMN_GUSTSPEED) |
                                     ranks_around(COLUMN_DAILYRAIN) | rank_bit(rank_before(COLUMN_YEARLYRAIN));
constexpr unsigned RANK_AFTER_YEARLY_RAIN = rank_after(COLUMN_YEARLYRAIN);
static_assert(RANK_AFTER_YEARLY_RAIN + 1 == SEPARATORS, "the yearly rain is the last column read");

// Returns the place of the lowest separator of `wanted`, which goes.
__attribute__((target("bmi,bmi2"))) inline std::size_t take_lowest(std::uint64_t* wanted) {
    std::size_t place = std::size_t(_tzcnt_u64(*wanted));
    *wanted = _blsr_u64(*wanted);
    return place;
}

// Returns the place of the separator after the yearly rain: the one left
// in `wanted`, of the first mask, or else the first of `second`.
__attribute__((target("bmi,bmi2"))) inline std::size_t separator_after_yearly_rain(
    std::uint64_t wanted, std::uint64_t second) {
    return wanted ? std::size_t(_tzcnt_u64(wanted)) : std::size_t(CLASS_BLOCK + _tzcnt_u64(second));
}

// Returns the tokens read, from the separators of RANKS_READ in the first
// mask, `first`, and the one after the yearly rain, there too or else the
// first of `second`. They are taken lowest first, so in the order of the
// ranks: 0 and 1 (month), 4 and 5 (temperature), 8, 9 and 10 (wind, gust),
// 12 and 13 (daily rain), 14 and then 15 (yearly rain).
__attribute__((target("bmi,bmi2"))) inline ReadTokens read_tokens_by_rank(std::uint64_t first,
                                                                                       std::uint64_t second) {
    std::uint64_t wanted = _pdep_u64(RANKS_READ | rank_bit(RANK_AFTER_YEARLY_RAIN), first);
    ReadTokens tokens;
    tokens.month.start = take_lowest(&wanted) + 1;
    tokens.month.end = take_lowest(&wanted);
    tokens.temperature.start = take_lowest(&wanted) + 1;
    tokens.temperature.end = take_lowest(&wanted);
    tokens.windspeed.start = take_lowest(&wanted) + 1;
    tokens.windspeed.end = take_lowest(&wanted);
    tokens.gustspeed.start = tokens.windspeed.end + 1;
    tokens.gustspeed.end = take_lowest(&wanted);
    tokens.dailyrain.start = take_lowest(&wanted) + 1;
    tokens.dailyrain.end = take_lowest(&wanted);
    tokens.yearlyrain.start = take_lowest(&wanted) + 1;
    tokens.yearlyrain.end = separator_after_yearly_rain(wanted, second);
    return tokens;
}

// The separators the vector path needs: around the month, after the
// temperature, the wind, the gust and the daily rain, and before the yearly
// rain; the one after it as above.
constexpr std::uint64_t RANKS_OF_VECTOR_PATH =
    ranks_around(COLUMN_MONTH) | rank_bit(rank_after(COLUMN_TEMPERATURE)) |
    rank_bit(rank_after(COLUMN_WINDSPEED)) | rank_bit(rank_after(COLUMN_GUSTSPEED)) |
    rank_bit(rank_after(COLUMN_DAILYRAIN)) | rank_bit(rank_before(COLUMN_YEARLYRAIN));

// The places the vector path reads: the month and the yearly rain whole,
// the four values it compares by their ends.
struct VectorPlaces {
    TokenPlace month, yearlyrain;
    std::size_t temperature_end, windspeed_end, gustspeed_end, dailyrain_end;
};

// Returns the places of RANKS_OF_VECTOR_PATH and of the separator after
// the yearly rain, as read_tokens_by_rank does.
__attribute__((target("bmi,bmi2"))) inline VectorPlaces read_vector_places_by_rank(
    std::uint64_t first, std::uint64_t second) {
    std::uint64_t wanted = _pdep_u64(RANKS_OF_VECTOR_PATH | rank_bit(RANK_AFTER_YEARLY_RAIN), first);
    VectorPlaces places;
    places.month.start = take_lowest(&wanted) + 1;
    places.month.end = take_lowest(&wanted);
    places.temperature_end = take_lowest(&wanted);
    places.windspeed_end = take_lowest(&wanted);
    places.gustspeed_end = take_lowest(&wanted);
    places.dailyrain_end = take_lowest(&wanted);
    places.yearlyrain.start = take_lowest(&wanted) + 1;
    places.yearlyrain.end = separator_after_yearly_rain(wanted, second);
    return places;
}

// For each byte of a blanks' mask, the offset of the byte after each of its
// blanks (where a token starts), one a byte, in the order of the blanks;
// and how many there are.
struct TokenStartTable {
    std::uint64_t starts[256];
    std::uint8_t counts[256];
};

constexpr TokenStartTable make_token_start_table() {
    TokenStartTable table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned count = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (mask >> bit & 1) table.starts[mask] |= std::uint64_t(bit + 1) << (8 * count++);
        table.counts[mask] = std::uint8_t(count);
    }
    return table;
}

constexpr TokenStartTable TOKEN_STARTS_AFTER_BLANKS = make_token_start_table();
// Eight bytes of eight: the offset of the next byte of the mask, for each
// start in eight bytes.
constexpr std::uint64_t EIGHTS = 0x0808080808080808ull;

// Room for the token starts of a quick line: single blanks are at most
// half of it, and each step may write eight starts past the count.
constexpr std::size_t TOKEN_STARTS_ROOM = LONGEST_QUICK_LINE / 2 + 2 + 8;

// Stores in `starts` where each token of the line of `length` characters
// starts, from its separators `blanks` and its lead (0 or 1); returns how
// many tokens there are. Eight bytes of the mask a step: each byte gives
// the starts after its blanks at once, and the count moves on by as many.
__attribute__((always_inline)) inline std::size_t token_starts_by_table(const std::uint64_t* blanks,
                                                                        std::size_t length, std::size_t lead,
                                                                        std::uint8_t* starts) {
    starts[0] = std::uint8_t(lead);
    std::size_t count = 1;
    // Two bytes a step: the mask's byte after the one that holds the line
    // end is in the same mask, and clear.
    const unsigned char* mask = reinterpret_cast<const unsigned char*>(blanks);
    std::uint64_t offsets = 0;
    for (std::size_t byte = 0; byte <= length / 8; byte += 2, offsets += 2 * EIGHTS) {
        std::uint64_t after_blanks = TOKEN_STARTS_AFTER_BLANKS.starts[mask[byte]] + offsets;
        std::memcpy(starts + count, &after_blanks, sizeof after_blanks);
        count += TOKEN_STARTS_AFTER_BLANKS.counts[mask[byte]];
        after_blanks = TOKEN_STARTS_AFTER_BLANKS.starts[mask[byte + 1]] + offsets + EIGHTS;
        std::memcpy(starts + count, &after_blanks, sizeof after_blanks);
        count += TOKEN_STARTS_AFTER_BLANKS.counts[mask[byte + 1]];
    }
    return count;
}

// Returns the place of token `column` from the token starts: it ends at
// the separator before the next token's start.
inline TokenPlace place_of_column(const std::uint8_t* starts, std::size_t column) {
    return TokenPlace{std::size_t(starts[column]), std::size_t(starts[column + 1] - 1)};
}

// Returns the tokens read from the token starts.
__attribute__((always_inline)) inline ReadTokens read_tokens_by_table(const std::uint8_t* starts) {
    return {place_of_column(starts, COLUMN_MONTH),     place_of_column(starts, COLUMN_TEMPERATURE),
            place_of_column(starts, COLUMN_WINDSPEED), place_of_column(starts, COLUMN_GUSTSPEED),
            place_of_column(starts, COLUMN_DAILYRAIN), place_of_column(starts, COLUMN_YEARLYRAIN)};
}

// Stage 5: the values, by scalar conversion.

inline unsigned digit_of(char c) { return unsigned(static_cast<unsigned char>(c)) - '0'; }

// Returns true after reading the token [start, end) into `value` when it
// is a decimal as a station writes it: a minus perhaps, one to six digits,
// a point and one or two digits. The mantissa and the power of ten are
// exact, so the one division rounds as strtod does. The two bytes before
// the token must be readable: the blank before it and what precedes.
inline bool token_station_decimal(const char* start, const char* end, double* value) {
    bool negative = *start == '-';
    start += negative;
    std::uint64_t mantissa;
    double scale = 10.0;
    // Most values have one or two digits before the point and one after.
    std::size_t length = std::size_t(end - start);
    if (length == 3 && start[1] == '.') {
        unsigned ones = digit_of(start[0]), tenths = digit_of(start[2]);
        if (ones > 9 || tenths > 9) return false;
        mantissa = ones * 10 + tenths;
    } else if (length == 4 && start[2] == '.') {
        unsigned tens = digit_of(start[0]), ones = digit_of(start[1]), tenths = digit_of(start[3]);
        if (tens > 9 || ones > 9 || tenths > 9) return false;
        mantissa = tens * 100 + ones * 10 + tenths;
    } else {
        const char* point = end - 2;
        if (*point != '.') {
            --point;
            scale = 100.0;
            if (*point != '.') return false;
        }
        if (point <= start || point - start > 6) return false;
        mantissa = 0;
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
    }
    double magnitude = double(std::int64_t(mantissa)) / scale;
    *value = negative ? -magnitude : magnitude;
    return true;
}

// The last decimal of one column: its bytes, the rest cleared, and its
// value. Lines in a row often repeat a value, and the same bytes give the
// same value; no token holds a NUL, so tokens of different lengths never
// share a key, and the key 0 matches none.
struct DecimalCache {
    std::uint64_t key;
    double value;
};

// Returns what token_station_decimal returns, from `cache` when the token
// is the column's last one. Reads eight bytes from the token's start.
inline bool cached_decimal(DecimalCache* cache, const char* start, const char* end, double* value) {
    std::size_t length = std::size_t(end - start);
    if (length > sizeof cache->key) return token_station_decimal(start, end, value);
    std::uint64_t bytes;
    std::memcpy(&bytes, start, sizeof bytes);
    std::uint64_t key = bytes & (~std::uint64_t(0) >> (64 - 8 * length));
    if (key == cache->key) {
        *value = cache->value;
        return true;
    }
    if (!token_station_decimal(start, end, value)) return false;
    cache->key = key;
    cache->value = *value;
    return true;
}

// Returns true after reading the token [start, end) into `month` when it
// is one or two digits.
inline bool short_month(const char* start, const char* end, unsigned* month) {
    unsigned first = digit_of(start[0]);
    if (first > 9) return false;
    if (end - start == 1) {
        *month = first;
        return true;
    }
    unsigned second = digit_of(start[1]);
    if (end - start != 2 || second > 9) return false;
    *month = first * 10 + second;
    return true;
}

// Stage 5, by vector keys: what makes the keys exact is argued at the top
// of quick_line.cpp.

// A compared value's token as a key: its bytes from the first to the last,
// as one number, most significant first, with zeros ('0') before it to fill
// eight bytes. The highest number of tenths a key stands for: five digits,
// a point and one digit.
constexpr std::int64_t HIGHEST_TENTHS = 999999;

// Returns the key of the decimal of `tenths`, from 0 to HIGHEST_TENTHS.
inline std::int64_t key_of_tenths(std::int64_t tenths) {
    char text[8];
    text[7] = char('0' + tenths % 10);
    text[6] = '.';
    std::int64_t whole = tenths / 10;
    for (int place = 5; place >= 0; --place, whole /= 10) text[place] = char('0' + whole % 10);
    std::int64_t key = 0;
    for (char c : text) key = key << 8 | c;
    return key;
}

// Returns the value of `tenths` as the conversions give it.
inline double value_of_tenths(std::int64_t tenths) { return double(tenths) / 10.0; }

// Returns the most tenths, from -1 to HIGHEST_TENTHS, whose value is at
// most `bound`, or below it when `strictly`.
inline std::int64_t tenths_up_to(double bound, bool strictly) {
    auto within = [bound, strictly](std::int64_t tenths) {
        return strictly ? value_of_tenths(tenths) < bound : value_of_tenths(tenths) <= bound;
    };
    if (!within(0)) return -1;
    if (within(HIGHEST_TENTHS)) return HIGHEST_TENTHS;
    // Near the answer already; the steps settle the last tenth.
    std::int64_t tenths = std::int64_t(bound * 10.0);
    if (tenths < 0) tenths = 0;
    if (tenths > HIGHEST_TENTHS) tenths = HIGHEST_TENTHS;
    while (!within(tenths)) --tenths;
    while (within(tenths + 1)) ++tenths;
    return tenths;
}

// Returns the key that the key of a value must pass for the value to be
// above `bound`; below every key when every value may be.
inline std::int64_t key_to_pass(double bound) {
    std::int64_t tenths = tenths_up_to(bound, false);
    return tenths < 0 ? INT64_MIN : key_of_tenths(tenths);
}

// Returns the key that the key of a value not below zero must stay under
// for the value to be below `bound`.
inline std::int64_t key_to_stay_under(double bound) {
    std::int64_t tenths = tenths_up_to(bound, true) + 1;
    return tenths > HIGHEST_TENTHS ? INT64_MAX : key_of_tenths(tenths);
}

// The four values compared on every line, one to a lane of a vector:
// the temperature, the wind, the gust and the daily rain.
constexpr std::size_t VECTOR_VALUES = 4;

// What the four keys are compared with, lane by lane: a key above `above`,
// or above `floor` and below `below`, is of a value that changes a slot.
// Made from the extremes whenever they may have changed (in quick_line.cpp);
// loaded without
// alignment, which the Windows stack does not keep for 32-byte vectors.
struct VectorBounds {
    std::int64_t above[VECTOR_VALUES];
    std::int64_t floor[VECTOR_VALUES];
    std::int64_t below[VECTOR_VALUES];
};

// Returns the vector bounds of `bounds`; only the temperature has a
// minimum, the other lanes' floors are never passed.
inline VectorBounds make_vector_bounds(const ExtremesBounds& bounds) {
    return {{key_to_pass(bounds.max_temperature), key_to_pass(bounds.max_wind_average),
             key_to_pass(bounds.max_gust), key_to_pass(bounds.max_daily_rain)},
            {key_to_pass(MIN_TEMPERATURE_FLOOR), INT64_MAX, INT64_MAX, INT64_MAX},
            {key_to_stay_under(bounds.min_temperature), 0, 0, 0}};
}

// Returns the eight bytes that end at `end`, the last one highest.
inline std::uint64_t eight_bytes_before(const char* end) {
    std::uint64_t bytes;
    std::memcpy(&bytes, end - 8, sizeof bytes);
    return bytes;
}

// Byte masks of a lane of eight bytes that ends with a token: the point
// of one decimal, the bytes that must be digits around it, and where a
// minus may lead. A lane with no blank in its first byte holds a token of
// eight or more bytes, which the scalar conversion takes.
constexpr std::uint64_t lane_bytes(unsigned first, unsigned last) {
    return (~std::uint64_t(0) >> (8 * (7 - last))) & (~std::uint64_t(0) << (8 * first));
}
// The lane's byte of the point, and its last one, of the tenth.
constexpr unsigned LANE_POINT_BYTE = 6, LANE_LAST_BYTE = 7;
constexpr std::uint64_t LANE_POINT = lane_bytes(LANE_POINT_BYTE, LANE_POINT_BYTE);
constexpr std::uint64_t LANE_AROUND_POINT = lane_bytes(LANE_POINT_BYTE - 1, LANE_LAST_BYTE);
constexpr std::uint64_t LANE_DIGITS =
    lane_bytes(1, LANE_POINT_BYTE - 1) | lane_bytes(LANE_LAST_BYTE, LANE_LAST_BYTE);
constexpr std::uint64_t LANE_MINUS = lane_bytes(1, LANE_POINT_BYTE - 2);

// The vector path's constants, four lanes of each: its instructions read
// them from memory, which costs no instruction of its own, where a
// constant the compiler can see would be built anew in a register on
// every line. They are read through a pointer the compiler cannot see
// through (vector_constants_in_memory).
struct VectorConstants {
    std::uint64_t blanks[VECTOR_VALUES], zeros[VECTOR_VALUES], nines[VECTOR_VALUES],
        minus_signs[VECTOR_VALUES], points[VECTOR_VALUES], all_bits[VECTOR_VALUES];
    std::uint64_t lane_points[VECTOR_VALUES], lanes_around_point[VECTOR_VALUES], lane_digits[VECTOR_VALUES],
        lane_minus[VECTOR_VALUES];
    // Each lane's bytes the other way round; bytes are picked within each
    // half of the vector.
    std::uint64_t reversed[VECTOR_VALUES];
};

// Returns `byte` in every byte of a lane.
constexpr std::uint64_t every_byte(unsigned char byte) { return 0x0101010101010101ull * byte; }

// Returns the vector path's constants.
constexpr VectorConstants make_vector_constants() {
    VectorConstants constants{};
    for (std::size_t lane = 0; lane < VECTOR_VALUES; ++lane) {
        constants.blanks[lane] = every_byte(' ');
        constants.zeros[lane] = every_byte('0');
        constants.nines[lane] = every_byte(9);
        constants.minus_signs[lane] = every_byte('-');
        constants.points[lane] = every_byte('.');
        constants.all_bits[lane] = ~std::uint64_t(0);
        constants.lane_points[lane] = LANE_POINT;
        constants.lanes_around_point[lane] = LANE_AROUND_POINT;
        constants.lane_digits[lane] = LANE_DIGITS;
        constants.lane_minus[lane] = LANE_MINUS;
        constants.reversed[lane] = lane % 2 ? 0x08090A0B0C0D0E0Full : 0x0001020304050607ull;
    }
    return constants;
}

constexpr VectorConstants VECTOR_CONSTANTS = make_vector_constants();

// Returns VECTOR_CONSTANTS, by way of an empty assembler statement that
// hides from the compiler what they hold.
inline const VectorConstants* vector_constants_in_memory() {
    const VectorConstants* constants = &VECTOR_CONSTANTS;
    __asm__("" : "+r"(constants));
    return constants;
}

// Returns the four lanes at `lanes`.
__attribute__((target("avx2"))) inline __m256i vector_constant(const std::uint64_t* lanes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes));
}

// Returns the four keys at `keys`.
__attribute__((target("avx2"))) inline __m256i vector_keys(const std::int64_t* keys) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys));
}

// Returns 1 when one of the four values ending at the given places could
// change a slot, 0 when none can, and -1 when one of their tokens is not
// a decimal of one to five digits, a point and one digit, with perhaps
// a minus, in at most seven bytes: the scalar conversion then takes them.
// Each token is read as the eight bytes that end with it, right-aligned in
// its lane; the highest blank of the lane is the one before it. The values
// are compared by their keys with `bounds`.
__attribute__((target("avx2"))) inline int vector_values_could_change(
    const char* line, std::size_t temperature_end, std::size_t windspeed_end, std::size_t gustspeed_end,
    std::size_t dailyrain_end, const VectorBounds* bounds) {
    const __m256i bytes = _mm256_set_epi64x(std::int64_t(eight_bytes_before(line + dailyrain_end)),
                                            std::int64_t(eight_bytes_before(line + gustspeed_end)),
                                            std::int64_t(eight_bytes_before(line + windspeed_end)),
                                            std::int64_t(eight_bytes_before(line + temperature_end)));
    const VectorConstants* constants = vector_constants_in_memory();
    // The token: the bytes above the lane's highest blank.
    __m256i below_token = _mm256_cmpeq_epi8(bytes, vector_constant(constants->blanks));
    below_token = _mm256_or_si256(below_token, _mm256_srli_epi64(below_token, 8));
    below_token = _mm256_or_si256(below_token, _mm256_srli_epi64(below_token, 16));
    below_token = _mm256_or_si256(below_token, _mm256_srli_epi64(below_token, 32));
    const __m256i token = _mm256_andnot_si256(below_token, vector_constant(constants->all_bits));
    const __m256i lead = _mm256_andnot_si256(_mm256_slli_epi64(token, 8), token);
    const __m256i values = _mm256_sub_epi8(bytes, vector_constant(constants->zeros));
    const __m256i digits =
        _mm256_cmpeq_epi8(_mm256_min_epu8(values, vector_constant(constants->nines)), values);
    const __m256i minus =
        _mm256_and_si256(_mm256_cmpeq_epi8(bytes, vector_constant(constants->minus_signs)), lead);
    __m256i good = _mm256_and_si256(digits, vector_constant(constants->lane_digits));
    good =
        _mm256_or_si256(good, _mm256_and_si256(_mm256_cmpeq_epi8(bytes, vector_constant(constants->points)),
                                               vector_constant(constants->lane_points)));
    good = _mm256_or_si256(good, _mm256_and_si256(minus, vector_constant(constants->lane_minus)));
    const __m256i wanted = _mm256_or_si256(token, vector_constant(constants->lanes_around_point));
    const __m256i bad = _mm256_andnot_si256(good, wanted);
    if (!_mm256_testz_si256(bad, bad)) return -1;

    const __m256i keys =
        _mm256_shuffle_epi8(_mm256_blendv_epi8(vector_constant(constants->zeros), bytes, token),
                            vector_constant(constants->reversed));
    const __m256i above = _mm256_cmpgt_epi64(keys, vector_keys(bounds->above));
    const __m256i between = _mm256_and_si256(_mm256_cmpgt_epi64(keys, vector_keys(bounds->floor)),
                                             _mm256_cmpgt_epi64(vector_keys(bounds->below), keys));
    const __m256i changing = _mm256_or_si256(above, between);
    return !_mm256_testz_si256(changing, changing);
}

#endif
