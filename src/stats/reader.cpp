// The log reader: one spinner step per file, the header test, and every
// data line parsed into current_observation and offered to the extremes.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../platform/platform.h"
#include "numbers.h"
#include "observation.h"
#include "text_reader.h"

ObservationRecord current_observation;
char directory_prefix[1024];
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

// The last month of the year whose lines carry a yearly rain total.
constexpr std::uint32_t LAST_MONTH_WITH_YEARLY_RAIN = 6;

char line_buffer[LINE_BUFFER_SIZE];
char path_buffer[PATH_BUFFER_SIZE];
TextReader text_reader;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void advance_spinner() {
    std::printf("\r[%c]", SPINNER_CHARACTERS[spinner_position]);
    ++spinner_position;
    if (SPINNER_CHARACTERS[spinner_position] == '\0') spinner_position = 0;
}

const char* next_token(const char* position) {
    while (*position && !is_blank(*position)) ++position;
    while (is_blank(*position)) ++position;
    return position;
}

void trim_line_end(char* text) {
    std::size_t length = std::strlen(text);
    while (length && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        text[--length] = '\0';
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
    std::memset(record, 0, sizeof *record);
    const char* position = line[0] == ' ' ? line + 1 : line;
    record->day = std::uint32_t(parse_int(position));
    position = next_token(position);
    record->month = std::uint32_t(parse_int(position));
    position = next_token(position);
    record->year = std::uint32_t(parse_int(position));
    position = next_token(position);
    record->hour = std::uint32_t(parse_int(position));
    position = next_token(position);
    record->minute = std::uint32_t(parse_int(position));
    position = next_token(position);
    record->temperature = parse_real(position);
    position = next_token(position);
    record->humidity = parse_int(position);
    position = next_token(position);
    record->dewpoint = parse_real(position);
    position = next_token(position);
    record->barometer = parse_real(position);
    position = next_token(position);
    record->windspeed = parse_real(position);
    position = next_token(position);
    record->gustspeed = parse_real(position);
    position = next_token(position);
    record->direction = parse_int(position);
    position = next_token(position);
    record->rainlastmin = parse_real(position);
    position = next_token(position);
    record->dailyrain = parse_real(position);
    position = next_token(position);
    record->monthlyrain = parse_real(position);
    position = next_token(position);
    if (record->month <= LAST_MONTH_WITH_YEARLY_RAIN) record->yearlyrain = parse_real(position);
    position = next_token(position);
    record->heatindex = parse_real(position);
}

int process_log_file(const char* name) {
    advance_spinner();
    int length = std::snprintf(path_buffer, sizeof path_buffer, "%s\\%s", directory_prefix, name);
    // Cleared so that a number printed below belongs to this file alone.
    errno = 0;
    int fd = -1;
    if (length < int(sizeof path_buffer)) fd = win::_open(path_buffer, win::OPEN_READ_BINARY);
    else errno = ENAMETOOLONG;
    if (fd < 0) {
        int error = errno;
        std::printf("%3u: %s\n", unsigned(error), path_buffer);
        return error;
    }
    open_text_reader(&text_reader, fd);
    errno = 0;
    if (read_text_piece(&text_reader, line_buffer, sizeof line_buffer) < 0) {
        int error = errno;
        std::printf("%3u: %s\n", unsigned(error), name);
        win::_close(fd);
        return error;
    }
    trim_line_end(line_buffer);
    std::uint32_t mismatch = test_header(line_buffer);
    if (mismatch) {
        std::printf("line parse error [%u]: %s\n", mismatch, name);
        win::_close(fd);
        return 0;
    }
    while (read_text_piece(&text_reader, line_buffer, sizeof line_buffer) >= 0) {
        trim_line_end(line_buffer);
        parse_data_line(line_buffer, &current_observation);
        update_extremes(current_observation);
    }
    win::_close(fd);
    return 0;
}
