// The log reader: one spinner step per file, the header test, and every
// data line offered to the extremes, by the quick path where it takes the
// line and else parsed into current_observation by the exact path.
#include "reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../platform/console.h"
#include "../platform/platform.h"
#include "data_line.h"
#include "observation.h"
#include "quick_line.h"
#include "text_reader.h"

ObservationRecord current_observation;
char directory_prefix[PATH_BUFFER_SIZE];
std::int32_t spinner_position = 0;
bool data_line_read = false;

namespace {

const char SPINNER_CHARACTERS[] = "\\|/-";

// The header line is read into this as fgets would; data lines are read
// where the reader holds them, in the same pieces.
static_assert(LINE_BUFFER_SIZE == TEXT_READER_LONGEST_PIECE + 1,
              "the line buffer holds the reader's longest piece and its NUL");
char line_buffer[LINE_BUFFER_SIZE];
char path_buffer[PATH_BUFFER_SIZE];
TextReader text_reader;

}  // namespace

void advance_spinner() {
    console_print("\r[%c]", SPINNER_CHARACTERS[spinner_position]);
    ++spinner_position;
    if (SPINNER_CHARACTERS[spinner_position] == '\0') spinner_position = 0;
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

void offer_data_lines(TextReader* reader) {
    // Kept local, so that the per-line path stores nothing more.
    bool any_read = false;
    for (;;) {
        std::size_t waiting;
        char* text = waiting_text(reader, &waiting);
        std::size_t raw = offer_quick_lines(text, waiting);
        if (raw) {
            skip_text(reader, raw);
            any_read = true;
            continue;
        }
        // Data lines are read where the reader holds them, as the same
        // pieces the line buffer would get; only a NUL inside needs the
        // text's own length.
        std::size_t length;
        bool holds_nul;
        char* piece = take_text_piece(reader, &length, &holds_nul);
        if (!piece) break;
        any_read = true;
        trim_line_end_at(piece, holds_nul ? std::strlen(piece) : length);
        parse_data_line(piece, &current_observation);
        update_extremes(current_observation);
    }
    if (any_read) data_line_read = true;
}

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
