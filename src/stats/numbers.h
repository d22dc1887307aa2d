// Number conversions of log values and options, equal to the C runtime's
// atoi and strtod for the same text, but quick for the plain decimals
// that fill a station's logs.
#ifndef STALVIK_NUMBERS_H
#define STALVIK_NUMBERS_H

#include <cstdint>

// Returns what atoi gives for `text`; a value beyond the signed 32-bit
// range saturates at the range's end. `end`, when given, receives the
// position after the last character converted.
std::int32_t parse_int(const char* text, const char** end = nullptr);

// Returns what strtod gives for `text`, correctly rounded. `end`, when
// given, receives the position after the last character converted.
double parse_real(const char* text, const char** end = nullptr);

#endif
