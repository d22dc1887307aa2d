// The full conversions. Integers: white space, a sign and decimal digits,
// saturating. Reals: a decimal with at most 19 significant digits whose
// value and power of ten are both exact doubles is one correctly rounded
// multiplication or division; everything else (hex, inf, nan, long or
// extreme numbers) is left to the C runtime's strtod.
#include "numbers.h"

#include <cstdlib>

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_digit(char c) { return is_decimal(c); }
constexpr int LARGEST_EXACT_POWER = 22;
constexpr std::uint64_t LARGEST_EXACT_INTEGER = std::uint64_t(1) << 53;
constexpr int MOST_SIGNIFICANT_DIGITS = 19;

double runtime_strtod(const char* text, const char** end) {
    char* stop = nullptr;
    double value = std::strtod(text, &stop);
    if (end) *end = stop;
    return value;
}

}  // namespace

const double EXACT_POWERS_OF_TEN[23] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

std::int32_t parse_int_fully(const char* text, const char** end) {
    const char* cursor = text;
    while (is_space(*cursor)) ++cursor;
    bool negative = false;
    if (*cursor == '-' || *cursor == '+') negative = *cursor++ == '-';
    const char* digits = cursor;
    std::int64_t value = 0;
    for (; is_digit(*cursor); ++cursor) {
        // Past the range the value stays put; the digits are still consumed.
        if (value <= INT32_MAX) value = value * 10 + (*cursor - '0');
    }
    if (end) *end = cursor == digits ? text : cursor;
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

double parse_real_fully(const char* text, const char** end) {
    const char* cursor = text;
    bool negative = false;
    if (*cursor == '-' || *cursor == '+') negative = *cursor++ == '-';
    if (cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X'))
        return runtime_strtod(text, end);

    std::uint64_t mantissa = 0;
    int significant = 0;
    int exponent = 0;
    int digits = 0;
    for (; is_digit(*cursor); ++cursor, ++digits) {
        if (mantissa || *cursor != '0') {
            mantissa = mantissa * 10 + std::uint64_t(*cursor - '0');
            if (++significant > MOST_SIGNIFICANT_DIGITS) return runtime_strtod(text, end);
        }
    }
    if (*cursor == '.') {
        ++cursor;
        for (; is_digit(*cursor); ++cursor, ++digits) {
            if (mantissa || *cursor != '0') {
                mantissa = mantissa * 10 + std::uint64_t(*cursor - '0');
                if (++significant > MOST_SIGNIFICANT_DIGITS) return runtime_strtod(text, end);
            }
            --exponent;
        }
    }
    if (digits == 0) return runtime_strtod(text, end);
    if (*cursor == 'e' || *cursor == 'E') {
        const char* power = cursor + 1;
        bool negative_power = false;
        if (*power == '-' || *power == '+') negative_power = *power++ == '-';
        if (is_digit(*power)) {
            int value = 0;
            for (; is_digit(*power); ++power)
                if (value < 100000) value = value * 10 + (*power - '0');
            exponent += negative_power ? -value : value;
            cursor = power;
        }
    }
    if (end) *end = cursor;
    if (mantissa == 0) return negative ? -0.0 : 0.0;
    if (mantissa > LARGEST_EXACT_INTEGER || exponent < -LARGEST_EXACT_POWER ||
        exponent > LARGEST_EXACT_POWER)
        return runtime_strtod(text, end);
    double value = static_cast<double>(mantissa);
    value = exponent < 0 ? value / EXACT_POWERS_OF_TEN[-exponent]
                         : value * EXACT_POWERS_OF_TEN[exponent];
    return negative ? -value : value;
}
