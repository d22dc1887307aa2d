// The full conversions, for whatever the quick paths in numbers.h do not
// take. Integers: white space, a sign and decimal digits, saturating at
// the 32-bit range as the Windows C runtime's atoi does. Reals: the C
// runtime's strtod itself, for exponents, hex, inf, nan and long numbers.
#include "numbers.h"

#include <cstdlib>

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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
    for (; is_decimal(*cursor); ++cursor) {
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
    char* stop = nullptr;
    double value = std::strtod(text, &stop);
    if (end) *end = stop;
    return value;
}
