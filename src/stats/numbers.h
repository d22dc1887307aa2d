// Number conversions of log values and options, equal to the C runtime's
// atoi and strtod for the same text, but quick for the short decimals that
// fill a station's logs. The short conversions are inline, since they run
// seventeen times a line; whatever they do not take goes to the full
// conversions in numbers.cpp. Three parts of the program include it: the
// log reader here (data lines), discovery (the month and year that begin a
// log file's name, in collect.cpp) and the command line (the -y and -m
// values, in run.cpp), which all read numbers as atoi does; it stays with
// the log reader, its main user, where the conversions are tested.
#ifndef STALVIK_NUMBERS_H
#define STALVIK_NUMBERS_H

#include <cstddef>
#include <cstdint>

// The full conversions: for integers white space, signs and any number of
// digits, saturating; for reals the C runtime's strtod itself.
std::int32_t parse_int_fully(const char* text, const char** end);
double parse_real_fully(const char* text, const char** end);

inline bool is_decimal(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// A minus, if any, and the run of decimal digits after it, shared by the
// short conversions: `start` is the first digit, `end` the position after
// the run (null when no digit starts it) and `value` the run's value. A
// run too long wraps round; the callers refuse it by its length.
struct DigitRun {
    const char* start;
    const char* end;
    std::uint64_t value;
    bool negative;
};

inline DigitRun read_digit_run(const char* text) {
    const char* cursor = text;
    bool negative = *cursor == '-';
    cursor += negative;
    unsigned digit = unsigned(static_cast<unsigned char>(*cursor)) - '0';
    if (digit > 9) return {cursor, nullptr, 0, negative};
    std::uint64_t run = digit;
    while ((digit = unsigned(static_cast<unsigned char>(*++cursor)) - '0') <= 9)
        run = run * 10 + digit;
    return {text + negative, cursor, run, negative};
}

// Returns true after converting the short integer at `text` (a minus and
// at most nine digits, nothing before them) into `value`, with `end` after it.
// Returns false for anything else, which parse_int_fully then takes.
inline bool parse_short_int(const char* text, std::int32_t* value, const char** end) {
    DigitRun run = read_digit_run(text);
    // Nine digits cannot leave the range.
    if (!run.end || run.end - run.start > 9) return false;
    *end = run.end;
    *value = run.negative ? -std::int32_t(run.value) : std::int32_t(run.value);
    return true;
}

// Returns what atoi gives for `text`; a value beyond the signed 32-bit
// range saturates at the range's end. `end`, when given, receives the
// position after the last character converted (`text` when none was).
inline std::int32_t parse_int(const char* text, const char** end = nullptr) {
    std::int32_t value;
    const char* stop;
    if (!parse_short_int(text, &value, &stop)) return parse_int_fully(text, end);
    if (end) *end = stop;
    return value;
}

// Powers of ten that a double holds exactly.
extern const double EXACT_POWERS_OF_TEN[23];

// Returns true after converting the short decimal at `text` (a minus, at
// most 15 digits with a digit first and an optional point, no exponent)
// into `value`, to the bit what strtod gives, with `end` after it.
// Returns false for anything else, which parse_real_fully then takes.
inline bool parse_short_real(const char* text, double* value, const char** end) {
    // Fifteen digits make an exact integer mantissa, and a power of ten up
    // to 10^15 is exact too, so one division is correctly rounded, as
    // strtod is.
    DigitRun run = read_digit_run(text);
    if (!run.end) return false;
    bool negative = run.negative;
    std::uint64_t mantissa = run.value;
    const char* cursor = run.end;
    std::size_t digits = std::size_t(cursor - run.start);
    if (*cursor == '.') {
        const char* fraction_digits = ++cursor;
        for (unsigned digit; (digit = unsigned(static_cast<unsigned char>(*cursor)) - '0') <= 9;
             ++cursor)
            mantissa = mantissa * 10 + digit;
        std::size_t fraction = std::size_t(cursor - fraction_digits);
        digits += fraction;
        if (digits > 15 || (*cursor | 0x20) == 'e') return false;
        *end = cursor;
        double magnitude = double(std::int64_t(mantissa));
        if (fraction) magnitude /= EXACT_POWERS_OF_TEN[fraction];
        *value = negative ? -magnitude : magnitude;
        return true;
    }
    char next = char(*cursor | 0x20);
    if (digits > 15 || next == 'e' || next == 'x') return false;
    *end = cursor;
    *value = negative ? -double(std::int64_t(mantissa)) : double(std::int64_t(mantissa));
    return true;
}

// Returns what strtod gives for `text`, to the bit. `end`, when given,
// receives the position after the last character converted.
inline double parse_real(const char* text, const char** end = nullptr) {
    double value;
    const char* stop;
    if (!parse_short_real(text, &value, &stop)) return parse_real_fully(text, end);
    if (end) *end = stop;
    return value;
}

#endif
