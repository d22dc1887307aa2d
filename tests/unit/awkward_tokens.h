// Tokens that the number conversions must read as the C runtime does:
// short ones, ones past the limits of the short conversions and of the
// quick path, exponents, hex, inf and nan, signs, stray points, control
// bytes and ones a digit past a limit.
#ifndef STALVIK_TESTS_AWKWARD_TOKENS_H
#define STALVIK_TESTS_AWKWARD_TOKENS_H

#include <cstddef>

const char* const AWKWARD_TOKENS[] = {
    "0", "5", "-1", "2023", "14", "30", "24.5", "-12.5", "1013.0", "0.0", "-0.0", "310.6",
    "99999999999", "2147483648", "-2147483649", "123456789", "1234567890", "12345678901234.5",
    "123456789012345.6", "1.25", "1.", ".5", "-.5", "+5.5", "+7", "1e5", "2.5e-3", "1.5E2",
    "1.5e", "0x10", "0X1a", "5x", "inf", "-inf", "nan", "infinity", "1e999", "4.9e-324",
    "2.2250738585072011e-308", "9007199254740993", "0.1", "0.30000000000000004", "7.4x",
    "3.1.4", "8.5e+", "--1", "+-1", "-", "+", ".", "abc", "\f7.5", "\v8", "\r9", "1,5",
    "6.9\r", "12\n", "4.5\f", "0.05", "00012.50", "1.05", "-3.25",
    // The longest station decimal of the quick path, and one digit more,
    // which a double cannot hold to the tenth.
    "99999999999999.9", "-99999999999999.9", "999999999999999.9", "-999999999999999.9",
    // The quick line path's limits: six digits before the point, two after.
    "999999.9", "1000000.0", "999999.99", "-999999.99", "1.234", "12.", "1..5", "1.5.",
    "06", "6", "7", "-6", "0", "13", "060", "1.5-", "-1.5", "\x80" "5.5", "5.5\xff",
    // Shaped like a station decimal around an exponent that strtod reads.
    "1e9.5", "5e3.5", "5.:", "5:.5", ":", "/", "123.:", "12.3:", "1:3.5", "12.:", ":2.5", "2:.5", "5.4:",
};
constexpr std::size_t AWKWARD_TOKEN_COUNT = sizeof AWKWARD_TOKENS / sizeof *AWKWARD_TOKENS;

#endif
