// The exact path of a log line: the header test, and a data line parsed
// column by column into an ObservationRecord, as the C runtime's atoi and
// strtod read each value. The quick path must match it to the byte. It
// calls nothing else of the log reader.
#ifndef STALVIK_DATA_LINE_H
#define STALVIK_DATA_LINE_H

#include <cstddef>
#include <cstdint>

#include "observation.h"

// The columns of a data line, from 0, in the header's order; a header
// word's code is its column and one.
enum DataColumn : std::size_t {
    COLUMN_DAY,
    COLUMN_MONTH,
    COLUMN_YEAR,
    COLUMN_HOUR,
    COLUMN_MINUTE,
    COLUMN_TEMPERATURE,
    COLUMN_HUMIDITY,
    COLUMN_DEWPOINT,
    COLUMN_BAROMETER,
    COLUMN_WINDSPEED,
    COLUMN_GUSTSPEED,
    COLUMN_DIRECTION,
    COLUMN_RAINLASTMIN,
    COLUMN_DAILYRAIN,
    COLUMN_MONTHLYRAIN,
    COLUMN_YEARLYRAIN,
    COLUMN_HEATINDEX,
    COLUMN_COUNT
};

// The blanks, which separate tokens: the space and the tab. Every other
// byte, a CR, a form feed or a vertical tab included, belongs to a token.
// Both paths read them from here. No blank is above the space, which the
// quick path's classes of bytes rely on.
constexpr char BLANK_SPACE = ' ';
constexpr char BLANK_TAB = '\t';
static_assert(BLANK_TAB < BLANK_SPACE, "the space is the highest blank");
// A copy of its own in each file (internal linkage), so that the copy in a
// quick-path instance compiled for other instructions stands in for none.
namespace {
inline bool is_blank(char c) { return c == BLANK_SPACE || c == BLANK_TAB; }
}  // namespace

// Returns the position of the next token after the one at `position`, or of
// the terminating NUL.
const char* next_token(const char* position);
// Removes every trailing CR and LF of `text` in place.
void trim_line_end(char* text);
// The same for a text of `length` characters.
void trim_line_end_at(char* text, std::size_t length);
// Returns 0 when the header line names the 17 columns, else the code (1 to
// 17) of the first column word that does not match.
std::uint32_t test_header(const char* line);
// Fills `record` (cleared first) from one data line.
void parse_data_line(const char* line, ObservationRecord* record);

#endif
