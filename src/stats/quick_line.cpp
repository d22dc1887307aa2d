// The quick path for plain data lines. The bytes of a line are classified
// 64 at a time; the first control byte ends the line, and the blanks before
// it give every token's place at once. Whatever is not plain is left to
// the exact path, which is the reference: a plain line gives here the same
// values, to the bit, that parse_data_line gives it.
#include "quick_line.h"

#include <cstdint>
#include <cstring>

#include "byte_classes.h"
#include "observation.h"

static_assert(TEXT_READER_SLACK + 1 >= CLASS_BLOCK, "the reader's buffer holds a whole last block");

namespace {

constexpr std::size_t LINE_WORDS = (LONGEST_PLAIN_LINE + CLASS_BLOCK) / CLASS_BLOCK;
constexpr std::size_t COLUMNS = 17;
constexpr std::size_t MONTH = 1, TEMPERATURE = 5, WINDSPEED = 9, GUSTSPEED = 10, DAILYRAIN = 13,
              YEARLYRAIN = 15;

// For each byte of a blanks' mask, the start of the token after each of
// its blanks (the blank's bit and one), in the order of the blanks, one a
// byte; and how many there are.
struct BlankStartTable {
    std::uint64_t starts[256];
    std::uint8_t counts[256];
};

constexpr BlankStartTable make_blank_starts() {
    BlankStartTable table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned count = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (mask >> bit & 1) table.starts[mask] |= std::uint64_t(bit + 1) << (8 * count++);
        table.counts[mask] = std::uint8_t(count);
    }
    return table;
}

constexpr BlankStartTable BLANK_STARTS = make_blank_starts();
// Eight bytes of eight: the offset of the next byte of the mask, for each
// start in a word.
constexpr std::uint64_t EIGHTS = 0x0808080808080808ull;

// The blanks around each value the quick path reads, by their places in
// the line: the token is [line + before + 1, line + after).
struct TokenPlace {
    std::size_t before, after;
};
struct ReadTokens {
    TokenPlace month, temperature, windspeed, gustspeed, dailyrain, yearlyrain;
};

// Returns the first character of `token` in `line`.
inline const char* token_start(const char* line, TokenPlace token) { return line + token.before + 1; }
// Returns the position after the last character of `token` in `line`.
inline const char* token_end(const char* line, TokenPlace token) { return line + token.after; }

// Returns the place of token `column` from the token starts of a line.
inline TokenPlace place_of_column(const std::uint8_t* starts, std::size_t column) {
    return TokenPlace{std::size_t(starts[column] - 1), std::size_t(starts[column + 1] - 1)};
}

// The ranks (0 for the first) of the blanks around the values read, but
// the one after the yearly rain: bits 0, 1 (month), 4, 5 (temperature), 8,
// 9, 10 (wind and gust), 12, 13 (daily rain) and 14 (yearly rain).
constexpr std::uint64_t RANKS_READ = 0x7733;
constexpr unsigned RANK_AFTER_YEARLY_RAIN = 15;

// Returns the place of the lowest blank of `wanted`, which goes.
__attribute__((target("bmi,bmi2"))) inline std::size_t take_lowest(std::uint64_t* wanted) {
    std::size_t place = std::size_t(_tzcnt_u64(*wanted));
    *wanted = _blsr_u64(*wanted);
    return place;
}

// Returns the place of the blank after the yearly rain: the one left in
// `wanted`, of the first word, or else the first of `second`.
__attribute__((target("bmi,bmi2"))) inline std::size_t blank_after_yearly_rain(std::uint64_t wanted,
                                                                                std::uint64_t second) {
    return wanted ? std::size_t(_tzcnt_u64(wanted)) : std::size_t(CLASS_BLOCK + _tzcnt_u64(second));
}

// Returns the places of the blanks of RANKS_READ in the line's first word
// of blanks, `first`, which holds them, and of the one after the yearly
// rain, which is there too or else the first blank of `second`.
__attribute__((target("bmi,bmi2"))) inline ReadTokens read_tokens_by_rank(std::uint64_t first,
                                                                           std::uint64_t second) {
    std::uint64_t wanted = _pdep_u64(RANKS_READ | std::uint64_t(1) << RANK_AFTER_YEARLY_RAIN, first);
    ReadTokens tokens;
    tokens.month.before = take_lowest(&wanted);
    tokens.month.after = take_lowest(&wanted);
    tokens.temperature.before = take_lowest(&wanted);
    tokens.temperature.after = take_lowest(&wanted);
    tokens.windspeed.before = take_lowest(&wanted);
    tokens.windspeed.after = tokens.gustspeed.before = take_lowest(&wanted);
    tokens.gustspeed.after = take_lowest(&wanted);
    tokens.dailyrain.before = take_lowest(&wanted);
    tokens.dailyrain.after = take_lowest(&wanted);
    tokens.yearlyrain.before = take_lowest(&wanted);
    tokens.yearlyrain.after = blank_after_yearly_rain(wanted, second);
    return tokens;
}

// The blanks the vector path needs, by rank: around the month (0, 1),
// after the temperature (5), the wind (9), the gust (10) and the daily
// rain (13), and before the yearly rain (14); the one after it as above.
constexpr std::uint64_t RANKS_OF_VECTOR_PATH = 0x6623;

// The places the vector path reads: the month and the yearly rain whole,
// the four values it compares by their ends.
struct VectorPlaces {
    TokenPlace month, yearlyrain;
    std::size_t temperature_end, windspeed_end, gustspeed_end, dailyrain_end;
};

// Returns the places of the blanks of RANKS_OF_VECTOR_PATH and of the one
// after the yearly rain, as read_tokens_by_rank does.
__attribute__((target("bmi,bmi2"))) inline VectorPlaces read_vector_places_by_rank(std::uint64_t first,
                                                                                   std::uint64_t second) {
    std::uint64_t wanted =
        _pdep_u64(RANKS_OF_VECTOR_PATH | std::uint64_t(1) << RANK_AFTER_YEARLY_RAIN, first);
    VectorPlaces places;
    places.month.before = take_lowest(&wanted);
    places.month.after = take_lowest(&wanted);
    places.temperature_end = take_lowest(&wanted);
    places.windspeed_end = take_lowest(&wanted);
    places.gustspeed_end = take_lowest(&wanted);
    places.dailyrain_end = take_lowest(&wanted);
    places.yearlyrain.before = take_lowest(&wanted);
    places.yearlyrain.after = blank_after_yearly_rain(wanted, second);
    return places;
}

// CR and then LF, as two bytes read into one number on x86.
constexpr std::uint16_t CR_LF = '\r' | '\n' << 8;

inline unsigned digit_of(char c) { return unsigned(static_cast<unsigned char>(c)) - '0'; }

// Returns true after reading the token [start, end) into `value` when it
// is a decimal as a station writes it: a minus perhaps, one to six digits,
// a point and one or two digits. The mantissa and the power of ten are
// exact, so the one division rounds as strtod does. The two bytes before
// the token must be readable: the blank before it and what precedes.
inline bool station_decimal(const char* start, const char* end, double* value) {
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

// Of the daily and the yearly rain.
DecimalCache rain_caches[2];

// Returns what station_decimal returns, from the cache when the token is
// the column's last one. Reads eight bytes from the token's start.
inline bool cached_decimal(DecimalCache* cache, const char* start, const char* end, double* value) {
    std::size_t length = std::size_t(end - start);
    if (length > sizeof cache->key) return station_decimal(start, end, value);
    std::uint64_t bytes;
    std::memcpy(&bytes, start, sizeof bytes);
    std::uint64_t key = bytes & (~std::uint64_t(0) >> (64 - 8 * length));
    if (key == cache->key) {
        *value = cache->value;
        return true;
    }
    if (!station_decimal(start, end, value)) return false;
    cache->key = key;
    cache->value = *value;
    return true;
}

// The four values compared on every line, one to a lane of a vector:
// the temperature, the wind, the gust and the daily rain.
constexpr std::size_t VECTOR_VALUES = 4;

// A lane's token as a key: its bytes from the first to the last, as one
// number, most significant first, with zeros ('0') before it to fill the
// lane. For the decimals the vector path takes (one to five digits, a
// point and one digit) the keys are in the order of the values, and a
// minus makes a key smaller than that of any value not below zero.
constexpr std::int64_t HIGHEST_TENTHS = 999999;

// Returns the key of the decimal of `tenths`, from 0 to HIGHEST_TENTHS.
std::int64_t key_of_tenths(std::int64_t tenths) {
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
double value_of_tenths(std::int64_t tenths) { return double(tenths) / 10.0; }

// Returns the most tenths, from -1 to HIGHEST_TENTHS, whose value is at
// most `bound`, or below it when `strictly`.
std::int64_t tenths_up_to(double bound, bool strictly) {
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
std::int64_t key_to_pass(double bound) {
    std::int64_t tenths = tenths_up_to(bound, false);
    return tenths < 0 ? INT64_MIN : key_of_tenths(tenths);
}

// Returns the key that the key of a value not below zero must stay under
// for the value to be below `bound`.
std::int64_t key_to_stay_under(double bound) {
    std::int64_t tenths = tenths_up_to(bound, true) + 1;
    return tenths > HIGHEST_TENTHS ? INT64_MAX : key_of_tenths(tenths);
}

// What the four keys are compared with, lane by lane: a key above `above`,
// or above `floor` and below `below`, is of a value that changes a slot.
// Made from the extremes whenever they may have changed; loaded without
// alignment, which the Windows stack does not keep for 32-byte vectors.
struct VectorBounds {
    std::int64_t above[VECTOR_VALUES];
    std::int64_t floor[VECTOR_VALUES];
    std::int64_t below[VECTOR_VALUES];
};

VectorBounds vector_bounds;

// The slots' values that `vector_bounds` was made from: the four maxima
// and the minimum. NaN before it first was, which equals no value.
constexpr std::size_t BOUND_SOURCES = 5;
double vector_bounds_made_of[BOUND_SOURCES] = {__builtin_nan(""), __builtin_nan(""), __builtin_nan(""),
                                               __builtin_nan(""), __builtin_nan("")};

// Makes `vector_bounds` from the extremes, unless they are as they were;
// only the temperature has a minimum, the other lanes' floors are never
// passed.
void refresh_vector_bounds() {
    const double sources[BOUND_SOURCES] = {extremes.max_temperature.temperature,
                                           extremes.max_wind_average.windspeed, extremes.max_gust.gustspeed,
                                           extremes.max_daily_rain.dailyrain,
                                           extremes.min_temperature.temperature};
    if (std::memcmp(sources, vector_bounds_made_of, sizeof sources) == 0) return;
    std::memcpy(vector_bounds_made_of, sources, sizeof sources);
    vector_bounds = {{key_to_pass(sources[0]), key_to_pass(sources[1]), key_to_pass(sources[2]),
                      key_to_pass(sources[3])},
                     {key_to_pass(MIN_TEMPERATURE_FLOOR), INT64_MAX, INT64_MAX, INT64_MAX},
                     {key_to_stay_under(sources[4]), 0, 0, 0}};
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
constexpr std::uint64_t LANE_POINT = 0x00FF000000000000ull;
constexpr std::uint64_t LANE_AROUND_POINT = 0xFFFFFF0000000000ull;
constexpr std::uint64_t LANE_DIGITS = 0xFF00FFFFFFFFFF00ull;
constexpr std::uint64_t LANE_MINUS = 0x000000FFFFFFFF00ull;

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
// are compared by their keys, with the bounds that refresh_vector_bounds
// makes of the slots.
__attribute__((target("avx2"))) inline int vector_values_could_change(const char* line,
                                                                      std::size_t temperature_end,
                                                                      std::size_t windspeed_end,
                                                                      std::size_t gustspeed_end,
                                                                      std::size_t dailyrain_end) {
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
    const __m256i above = _mm256_cmpgt_epi64(keys, vector_keys(vector_bounds.above));
    const __m256i between = _mm256_and_si256(_mm256_cmpgt_epi64(keys, vector_keys(vector_bounds.floor)),
                                             _mm256_cmpgt_epi64(vector_keys(vector_bounds.below), keys));
    const __m256i changing = _mm256_or_si256(above, between);
    return !_mm256_testz_si256(changing, changing);
}

// Returns true after reading the token [start, end) into `month` when it
// is one or two digits.
inline bool plain_month(const char* start, const char* end, unsigned* month) {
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

// Returns true after reading the month and, up to June, the yearly rain
// (else 0) from their places in `line`, when both are plain.
inline bool month_and_yearly_rain(const char* line, TokenPlace month_place, TokenPlace yearlyrain_place,
                                  unsigned* month, double* yearlyrain) {
    // Rain totals stay the same for many lines; the other values change
    // too often to be worth a look in the caches.
    *yearlyrain = 0.0;
    return plain_month(token_start(line, month_place), token_end(line, month_place), month) &&
           (*month > LAST_MONTH_WITH_YEARLY_RAIN ||
            cached_decimal(&rain_caches[1], token_start(line, yearlyrain_place),
                           token_end(line, yearlyrain_place), yearlyrain));
}

// The whole parse and offer of a line that may change a slot; kept out of
// the quick path's instances.
__attribute__((noinline)) void offer_line_fully(const char* line) {
    parse_data_line(line, &current_observation);
    update_extremes(current_observation);
}

// A line whose only change is a rise of the yearly rain total: in a wet
// first half-year most lines raise it, and only the last of a run of them
// keeps the slot. So the slot takes its compared value at once, which is
// all the later lines look at, and the whole record of the last such line
// only when the run of lines ends or another slot is to change. The line
// stays where the reader holds it until then.
struct PendingYearlyRain {
    char* line;  // null when the slot is whole
    std::size_t length;
};

// Puts the whole record of the pending line into the yearly rain slot, as
// update_extremes would have copied it.
__attribute__((noinline)) void settle_yearly_rain(PendingYearlyRain* pending) {
    pending->line[pending->length] = '\0';
    parse_data_line(pending->line, &extremes.max_yearly_rain);
    pending->line = nullptr;
}

// Offers the plain data line at `text`; returns what offer_plain_line
// returns. A rise of the yearly rain alone is left in `pending`. With
// `avx2` the blanks are found by rank and the compared values read as one
// vector; else the table finds the blanks and the values are converted.
template <bool avx2>
__attribute__((always_inline)) inline std::size_t take_plain_line(char* text, std::size_t waiting,
                                                                  PendingYearlyRain* pending) {
    constexpr ByteClasses (*classify)(const char*) = avx2 ? classify_avx2 : classify_sse2;
    // The blanks of the line's blocks, up to the first control byte, which
    // must end the line within what was read, as LF or CR LF, and leave it
    // short enough for one piece with its LF.
    std::uint64_t blanks[LINE_WORDS];
    std::size_t length = 2 * CLASS_BLOCK;
    // Most lines end in their second block: both are classified at once
    // where both were read, and the search goes on only past them.
    if constexpr (avx2) {
        if (waiting > CLASS_BLOCK) {
            // The second block a half at a time: most lines end in its first.
            ByteClasses first = classify(text);
            ByteClasses second = classify_half_avx2(text + CLASS_BLOCK);
            if (!first.controls && !second.controls && waiting > CLASS_BLOCK + CLASS_BLOCK / 2) {
                ByteClasses rest = classify_half_avx2(text + CLASS_BLOCK + CLASS_BLOCK / 2);
                second = {second.blanks | rest.blanks << 32, second.controls | rest.controls << 32};
            }
            if (first.controls) {
                length = std::size_t(__builtin_ctzll(first.controls));
                blanks[0] = first.blanks & ((std::uint64_t(1) << length) - 1);
            } else if (second.controls) {
                std::size_t offset = std::size_t(__builtin_ctzll(second.controls));
                length = CLASS_BLOCK + offset;
                blanks[0] = first.blanks;
                blanks[1] = second.blanks & ((std::uint64_t(1) << offset) - 1);
            }
        }
    }
    if (length == 2 * CLASS_BLOCK) {
        std::size_t blocks = (waiting + CLASS_BLOCK - 1) / CLASS_BLOCK;
        length = scan_to_control<classify>(text, blocks < LINE_WORDS ? blocks : LINE_WORDS, blanks);
    }
    if (length >= waiting || length > LONGEST_PLAIN_LINE || length == 0) return 0;
    // Station files end their lines with CR LF: both bytes in one test.
    // The byte after the control byte is readable, waiting or not.
    std::size_t raw;
    std::uint16_t line_end;
    std::memcpy(&line_end, text + length, sizeof line_end);
    if (line_end == CR_LF && length + 1 < waiting)
        raw = length + 2;
    else if (text[length] == '\n')
        raw = length + 1;
    else
        return 0;

    // One leading blank is allowed; then the tokens, one blank apart. A
    // blank at the end leaves the last token empty, which the full parse
    // reads as it does any, and that column is never converted here.
    std::size_t words = length / CLASS_BLOCK + 1;
    const std::uint64_t second_word = words == 2 ? blanks[1] : 0;
    if (avx2 && words <= 2) {
        // Most lines: two words at most, tested at once.
        if ((blanks[0] & blanks[0] << 1) | (second_word & (second_word << 1 | blanks[0] >> 63))) return 0;
    } else {
        std::uint64_t carry = 0;
        for (std::size_t word = 0; word < words; ++word) {
            if (blanks[word] & (blanks[word] << 1 | carry)) return 0;
            carry = blanks[word] >> 63;
        }
    }
    std::size_t lead = std::size_t(blanks[0] & 1);
    blanks[0] &= ~std::uint64_t(1);
    unsigned first_word_blanks = unsigned(__builtin_popcountll(blanks[0]));
    const char* line = text;
    unsigned month;
    double yearlyrain = 0.0;
    bool month_read = false;
    int could_change = -1;
    ReadTokens tokens;
    if (avx2 && words <= 2 && first_word_blanks >= RANK_AFTER_YEARLY_RAIN) {
        // Most lines have the blank before the yearly rain in their first
        // word: then the blanks wanted are found there by rank.
        if (first_word_blanks + unsigned(__builtin_popcountll(second_word)) != COLUMNS - 1) return 0;
        if constexpr (avx2) {
            VectorPlaces places = read_vector_places_by_rank(blanks[0], second_word);
            if (!month_and_yearly_rain(line, places.month, places.yearlyrain, &month, &yearlyrain)) return 0;
            month_read = true;
            could_change = vector_values_could_change(line, places.temperature_end, places.windspeed_end,
                                                      places.gustspeed_end, places.dailyrain_end);
        }
        // Found again whole, for the scalar conversions.
        if (could_change < 0) tokens = read_tokens_by_rank(blanks[0], second_word);
    } else {
        // The token starts, eight bytes of the blanks' mask at a time: each
        // byte of the mask gives the starts after its blanks at once, and the
        // count moves on by as many. Single blanks are at most half the line,
        // and each step may write eight starts past the count.
        std::uint8_t starts[LONGEST_PLAIN_LINE / 2 + 2 + 8];
        starts[0] = std::uint8_t(lead);
        std::size_t count = 1;
        // Two bytes a step: the mask's byte after the one that holds the line
        // end is in the same word, and clear.
        const unsigned char* mask = reinterpret_cast<const unsigned char*>(blanks);
        std::uint64_t offsets = 0;
        for (std::size_t byte = 0; byte <= length / 8; byte += 2, offsets += 2 * EIGHTS) {
            std::uint64_t after_blanks = BLANK_STARTS.starts[mask[byte]] + offsets;
            std::memcpy(starts + count, &after_blanks, sizeof after_blanks);
            count += BLANK_STARTS.counts[mask[byte]];
            after_blanks = BLANK_STARTS.starts[mask[byte + 1]] + offsets + EIGHTS;
            std::memcpy(starts + count, &after_blanks, sizeof after_blanks);
            count += BLANK_STARTS.counts[mask[byte + 1]];
        }
        if (count != COLUMNS) return 0;
        // Token i is [starts[i], starts[i + 1] - 1).
        tokens = {place_of_column(starts, MONTH),     place_of_column(starts, TEMPERATURE),
                  place_of_column(starts, WINDSPEED), place_of_column(starts, GUSTSPEED),
                  place_of_column(starts, DAILYRAIN), place_of_column(starts, YEARLYRAIN)};
    }

    if (could_change < 0) {
        double temperature, windspeed, gustspeed, dailyrain;
        if (!(month_read || month_and_yearly_rain(line, tokens.month, tokens.yearlyrain, &month, &yearlyrain)) ||
            !station_decimal(token_start(line, tokens.temperature), token_end(line, tokens.temperature),
                             &temperature) ||
            !station_decimal(token_start(line, tokens.windspeed), token_end(line, tokens.windspeed),
                             &windspeed) ||
            !station_decimal(token_start(line, tokens.gustspeed), token_end(line, tokens.gustspeed),
                             &gustspeed) ||
            !cached_decimal(&rain_caches[0], token_start(line, tokens.dailyrain),
                            token_end(line, tokens.dailyrain), &dailyrain))
            return 0;
        could_change = could_change_extremes(temperature, windspeed, gustspeed, dailyrain);
    }
    if (could_change) {
        if (pending->line) settle_yearly_rain(pending);
        text[length] = '\0';
        offer_line_fully(text);
        if constexpr (avx2) refresh_vector_bounds();
    } else if (yearlyrain > extremes.max_yearly_rain.yearlyrain) {
        extremes.max_yearly_rain.yearlyrain = yearlyrain;
        pending->line = text;
        pending->length = length;
    }
    return raw;
}

// The plain data lines from `text` on, one after another, up to the first
// that is not one or, when `just_one`, after the first. Returns the bytes
// they take, each with its line end. Every slot is whole on return.
template <bool avx2>
__attribute__((always_inline)) inline std::size_t offer_plain_lines_by(char* text, std::size_t waiting,
                                                                       bool just_one) {
    PendingYearlyRain pending = {nullptr, 0};
    std::size_t taken = 0;
    if constexpr (avx2) refresh_vector_bounds();
    for (;;) {
        std::size_t raw =
            take_plain_line<avx2>(text + taken, waiting - taken, &pending);
        taken += raw;
        if (raw == 0 || just_one) break;
    }
    if (pending.line) settle_yearly_rain(&pending);
    return taken;
}

std::size_t offer_plain_lines_sse2(char* text, std::size_t waiting, bool just_one) {
    return offer_plain_lines_by<false>(text, waiting, just_one);
}

// Flattened, so that the AVX2 classifier is inlined where AVX2 is on; the
// bit instructions make the token search and the conversions shorter.
__attribute__((target("avx2,bmi,bmi2,popcnt"), flatten)) std::size_t offer_plain_lines_avx2(
    char* text, std::size_t waiting, bool just_one) {
    return offer_plain_lines_by<true>(text, waiting, just_one);
}

std::size_t (*offer_plain_lines_in_use)(char*, std::size_t, bool) = offer_plain_lines_sse2;

// The best path, chosen once before the program starts.
const ByteClassifier STARTING_CLASSIFIER = use_byte_classifier(CLASSIFIER_BEST);

}  // namespace

ByteClassifier use_byte_classifier(ByteClassifier wanted) {
    bool avx2 = wanted != CLASSIFIER_SSE2 && processor_has_avx2();
    offer_plain_lines_in_use = avx2 ? offer_plain_lines_avx2 : offer_plain_lines_sse2;
    return avx2 ? CLASSIFIER_AVX2 : CLASSIFIER_SSE2;
}

std::size_t offer_plain_line(char* text, std::size_t waiting) {
    return offer_plain_lines_in_use(text, waiting, true);
}

std::size_t offer_plain_lines(char* text, std::size_t waiting) {
    return offer_plain_lines_in_use(text, waiting, false);
}

void offer_data_lines(TextReader* reader) {
    for (;;) {
        std::size_t waiting;
        char* text = waiting_text(reader, &waiting);
        std::size_t raw = offer_plain_lines(text, waiting);
        if (raw) {
            skip_text(reader, raw);
            continue;
        }
        // Data lines are read where the reader holds them, as the same
        // pieces the line buffer would get; only a NUL inside needs the
        // text's own length.
        std::size_t length;
        bool holds_nul;
        char* piece = take_text_piece(reader, &length, &holds_nul);
        if (!piece) return;
        trim_line_end_at(piece, holds_nul ? std::strlen(piece) : length);
        parse_data_line(piece, &current_observation);
        update_extremes(current_observation);
    }
}
