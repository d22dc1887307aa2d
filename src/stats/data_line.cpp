// The exact path of a log line: the header test against the 17 column
// words, and a data line read column by column, each value as atoi or
// strtod gives it. Short numbers take the quick conversions of numbers.h,
// which give the same values; the rest the full ones.
#include "data_line.h"

#include <cstring>

#include "numbers.h"

namespace {

struct ColumnWord {
    const char* word;
    std::size_t length;
};

const ColumnWord COLUMN_WORDS[COLUMN_COUNT] = {
    {"day", 3},          {"month", 5},        {"year", 4},         {"hour", 4},
    {"minute", 6},       {"temperature", 11}, {"humidity", 8},     {"dewpoint", 8},
    {"barometer", 9},    {"windspeed", 9},    {"gustspeed", 9},    {"direction", 9},
    {"rainlastmin", 11}, {"dailyrain", 9},    {"monthlyrain", 11}, {"yearlyrain", 10},
    {"heatindex", 9},
};

// Returns the start of the next token, from a position inside a token.
inline const char* after_token(const char* position) {
    // Most often one blank ends the token and the next one follows it
    // (above the blank: not a blank, not the end).
    if (position[0] == ' ' && position[1] > ' ') return position + 1;
    while (*position && !is_blank(*position)) ++position;
    while (is_blank(*position)) ++position;
    return position;
}

// Each returns where the next column starts. A short number starts at the
// token's first character and covers token characters alone, so the next
// token is sought from where the number ended, which finds the same token
// as from the start; anything else takes the full conversion.
// A column past the line's last token reads as 0 without a conversion.
inline const char* int_column(const char* position, std::int32_t* value) {
    const char* end;
    if (parse_short_int(position, value, &end)) return after_token(end);
    if (*position == '\0') {
        *value = 0;
        return position;
    }
    *value = parse_int_fully(position, nullptr);
    return after_token(position);
}

// Returns true after reading a decimal as a station writes it at
// `position`, a minus perhaps, up to 14 digits and one decimal, into
// `value`, with `end` after it. Whether strtod would stop there too is for
// the caller to see from what follows. The mantissa and the division are
// exact before rounding, so the value is strtod's to the bit.
inline bool leading_station_decimal(const char* position, double* value, const char** end) {
    DigitRun run = read_digit_run(position);
    const char* cursor = run.end;
    unsigned tenths;
    if (!cursor || cursor[0] != '.' ||
        (tenths = unsigned(static_cast<unsigned char>(cursor[1])) - '0') > 9 ||
        cursor - run.start >= 15)
        return false;
    double magnitude = double(std::int64_t(run.value * 10 + tenths)) / 10.0;
    *value = run.negative ? -magnitude : magnitude;
    *end = cursor + 2;
    return true;
}

inline const char* real_column(const char* position, double* value) {
    const char* end;
    if (leading_station_decimal(position, value, &end) && end[0] == ' ' && end[1] > ' ')
        return end + 1;
    if (parse_short_real(position, value, &end)) return after_token(end);
    if (*position == '\0') {
        *value = 0.0;
        return position;
    }
    *value = parse_real_fully(position, nullptr);
    return after_token(position);
}

// The last column, after which nothing is read.
inline double last_real_column(const char* position) {
    double value;
    const char* end;
    if (leading_station_decimal(position, &value, &end) && (end[0] == '\0' || end[0] == ' '))
        return value;
    if (*position == '\0') return 0.0;
    return parse_real(position);
}

}  // namespace

const char* next_token(const char* position) { return after_token(position); }

void trim_line_end(char* text) { trim_line_end_at(text, std::strlen(text)); }

void trim_line_end_at(char* text, std::size_t length) {
    while (length && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    text[length] = '\0';
}

std::uint32_t test_header(const char* line) {
    const char* position = line;
    for (std::uint32_t code = 1; code <= COLUMN_COUNT; ++code) {
        const ColumnWord& column = COLUMN_WORDS[code - 1];
        if (code > 1) position = next_token(position);
        if (std::strncmp(position, column.word, column.length) != 0) return code;
    }
    return 0;
}

void parse_data_line(const char* line, ObservationRecord* record) {
    // Every byte, gaps and spare included.
    *record = ObservationRecord{};
    const char* position = line[0] == ' ' ? line + 1 : line;
    // An empty line, or a lone space, has nothing to convert: all zeros.
    if (*position == '\0') return;
    std::int32_t value;
    position = int_column(position, &value);
    record->day = std::uint32_t(value);
    position = int_column(position, &value);
    record->month = std::uint32_t(value);
    position = int_column(position, &value);
    record->year = std::uint32_t(value);
    position = int_column(position, &value);
    record->hour = std::uint32_t(value);
    position = int_column(position, &value);
    record->minute = std::uint32_t(value);
    position = real_column(position, &record->temperature);
    position = int_column(position, &record->humidity);
    position = real_column(position, &record->dewpoint);
    position = real_column(position, &record->barometer);
    position = real_column(position, &record->windspeed);
    position = real_column(position, &record->gustspeed);
    position = int_column(position, &record->direction);
    position = real_column(position, &record->rainlastmin);
    position = real_column(position, &record->dailyrain);
    position = real_column(position, &record->monthlyrain);
    if (record->month <= LAST_MONTH_WITH_YEARLY_RAIN)
        position = real_column(position, &record->yearlyrain);
    else position = next_token(position);
    record->heatindex = last_real_column(position);
}
