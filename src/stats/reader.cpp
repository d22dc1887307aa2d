// The log reader: one spinner step per file, the header test, and every
// data line parsed into current_observation and offered to the extremes.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../platform/console.h"
#include "../platform/platform.h"
#include "numbers.h"
#include "observation.h"
#include "quick_line.h"
#include "text_reader.h"

ObservationRecord current_observation;
char directory_prefix[PATH_BUFFER_SIZE];
std::int32_t spinner_position = 0;

namespace {

const char SPINNER_CHARACTERS[] = "\\|/-";

struct ColumnWord {
    const char* word;
    std::size_t length;
};

const ColumnWord COLUMN_WORDS[17] = {
    {"day", 3},        {"month", 5},       {"year", 4},        {"hour", 4},
    {"minute", 6},     {"temperature", 11}, {"humidity", 8},   {"dewpoint", 8},
    {"barometer", 9},  {"windspeed", 9},   {"gustspeed", 9},   {"direction", 9},
    {"rainlastmin", 11}, {"dailyrain", 9}, {"monthlyrain", 11}, {"yearlyrain", 10},
    {"heatindex", 9},
};

// The header line is read into this as fgets would; data lines are read
// where the reader holds them, in the same pieces.
static_assert(LINE_BUFFER_SIZE == TEXT_READER_LONGEST_PIECE + 1,
              "the line buffer holds the reader's longest piece and its NUL");
char line_buffer[LINE_BUFFER_SIZE];
char path_buffer[PATH_BUFFER_SIZE];
TextReader text_reader;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Returns the start of the next token, from a position inside a token.
inline const char* after_token(const char* position) {
    // Most often one blank ends the token and the next one follows it
    // (above the blank: not a blank, not the end).
    if (position[0] == ' ' && position[1] > ' ') return position + 1;
    while (*position && !is_blank(*position)) ++position;
    while (is_blank(*position)) ++position;
    return position;
}

// Each returns where the next column starts. A plain number starts at the
// token's first character and covers token characters alone, so the next
// token is sought from where the number ended, which finds the same token
// as from the start; anything else takes the full conversion.
inline const char* int_column(const char* position, std::int32_t* value) {
    const char* end;
    if (parse_plain_int(position, value, &end)) return after_token(end);
    *value = parse_int_fully(position, nullptr);
    return after_token(position);
}

// Returns true after reading a decimal as a station writes it at
// `position`, a minus perhaps, up to 14 digits and one decimal, into
// `value`, with `end` after it. Whether strtod would stop there too is for
// the caller to see from what follows. The mantissa and the division are
// exact before rounding, so the value is strtod's to the bit.
inline bool station_decimal(const char* position, double* value, const char** end) {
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
    if (station_decimal(position, value, &end) && end[0] == ' ' && end[1] > ' ') return end + 1;
    if (parse_plain_real(position, value, &end)) return after_token(end);
    *value = parse_real_fully(position, nullptr);
    return after_token(position);
}

// The last column, after which nothing is read.
inline double last_real_column(const char* position) {
    double value;
    const char* end;
    if (station_decimal(position, &value, &end) && (end[0] == '\0' || end[0] == ' ')) return value;
    return parse_real(position);
}

}  // namespace

void advance_spinner() {
    console_print("\r[%c]", SPINNER_CHARACTERS[spinner_position]);
    ++spinner_position;
    if (SPINNER_CHARACTERS[spinner_position] == '\0') spinner_position = 0;
}

const char* next_token(const char* position) { return after_token(position); }

void trim_line_end(char* text) { trim_line_end_at(text, std::strlen(text)); }

void trim_line_end_at(char* text, std::size_t length) {
    while (length && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    text[length] = '\0';
}

std::uint32_t test_header(const char* line) {
    const char* position = line;
    for (std::uint32_t code = 1; code <= 17; ++code) {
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
    else
        position = next_token(position);
    record->heatindex = last_real_column(position);
}

namespace {

// Returns the open descriptor of `name` in the log folder, or -1 after
// printing why not.
int open_log_file(const char* name) {
    // The prefix ends in a backslash already, so the path holds two in a
    // row; Windows reads them as one separator, and the open-failure line
    // shows the path in this form, so the second one stays.
    int joined = std::snprintf(path_buffer, sizeof path_buffer, "%s\\%s", directory_prefix, name);
    // Cleared so that a number printed belongs to this file alone.
    errno = 0;
    int fd = -1;
    if (joined < int(sizeof path_buffer)) fd = win::_open(path_buffer, win::OPEN_READ_BINARY);
    else errno = ENAMETOOLONG;
    if (fd < 0) console_print("%3u: %s\n", unsigned(errno), path_buffer);
    return fd;
}

}  // namespace

int process_log_file(const char* name) {
    advance_spinner();
    int fd = open_log_file(name);
    if (fd < 0) return errno;
    open_text_reader(&text_reader, fd);
    errno = 0;
    if (read_text_piece(&text_reader, line_buffer, sizeof line_buffer) < 0) {
        int error = errno;
        console_print("%3u: %s\n", unsigned(error), name);
        win::_close(fd);
        return error;
    }
    trim_line_end(line_buffer);
    std::uint32_t mismatch = test_header(line_buffer);
    if (mismatch) console_print("line parse error [%u]: %s\n", mismatch, name);
    else offer_data_lines(&text_reader);
    // A read that failed part way must not pass for the end of the file:
    // the extremes so far stay, and the file is reported like one whose
    // first line could not be read. A failed close loses nothing.
    int error = text_reader.read_error;
    if (error) console_print("%3u: %s\n", unsigned(error), name);
    win::_close(fd);
    return error;
}
