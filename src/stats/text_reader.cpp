// Text mode as the Windows C runtime reads a file: CR LF is read as LF, a
// lone CR stays, and Ctrl-Z ends the file. The translation runs once over
// each block read into the buffer; lines are then cut from the translated
// bytes, each piece at most one short of the caller's buffer, as fgets
// cuts them.
#include "text_reader.h"

#include <cerrno>
#include <cstring>

#include "../platform/platform.h"

namespace {

constexpr char CTRL_Z = 0x1A;

// Translates buffer[from, to) in place, the bytes just read (after a CR
// held back from the block before); returns the new end of the translated
// bytes. A CR that ends the block stays held, untranslated, right at that
// end, until the next block shows what follows it.
std::size_t translate_block(TextReader* reader, std::size_t from, std::size_t to) {
    char* buffer = reader->buffer;
    std::size_t write = from;
    std::size_t read = from;
    reader->held_cr = false;
    while (read < to) {
        const char* rest = buffer + read;
        std::size_t left = to - read;
        const char* cr = static_cast<const char*>(std::memchr(rest, '\r', left));
        const char* ctrl_z = static_cast<const char*>(std::memchr(rest, CTRL_Z, left));
        std::size_t plain = left;
        if (cr) plain = std::size_t(cr - rest);
        if (ctrl_z && std::size_t(ctrl_z - rest) < plain) plain = std::size_t(ctrl_z - rest);
        if (write != read) std::memmove(buffer + write, rest, plain);
        write += plain;
        read += plain;
        if (read == to) break;
        if (buffer[read] == CTRL_Z) {
            reader->at_end = true;
            return write;
        }
        // A CR: LF after it makes the pair one LF; anything else leaves it.
        if (read + 1 == to) {
            buffer[write] = '\r';
            reader->held_cr = true;
            return write;
        }
        if (buffer[read + 1] == '\n') {
            buffer[write++] = '\n';
            read += 2;
        } else {
            buffer[write++] = '\r';
            ++read;
        }
    }
    return write;
}

// Reads the next block behind the translated bytes; returns false when
// nothing more came.
bool refill(TextReader* reader) {
    std::size_t held = reader->held_cr ? 1 : 0;
    if (reader->start > 0) {
        std::size_t waiting = reader->end - reader->start;
        std::memmove(reader->buffer, reader->buffer + reader->start, waiting + held);
        reader->start = 0;
        reader->end = waiting;
    }
    while (!reader->at_end) {
        held = reader->held_cr ? 1 : 0;
        std::size_t room = TEXT_READER_BUFFER_SIZE - reader->end - held;
        if (room == 0) return true;
        int got = win::_read(reader->fd, reader->buffer + reader->end + held, unsigned(room));
        if (got <= 0) {
            reader->at_end = true;
            if (reader->held_cr) {
                // The file ends in a CR, which stays.
                reader->held_cr = false;
                ++reader->end;
                return true;
            }
            return false;
        }
        std::size_t before = reader->end;
        reader->end = translate_block(reader, before, before + held + std::size_t(got));
        if (reader->end > before) return true;
    }
    return false;
}

}  // namespace

void open_text_reader(TextReader* reader, int fd) {
    reader->fd = fd;
    reader->at_end = false;
    reader->held_cr = false;
    reader->start = 0;
    reader->end = 0;
}

int read_text_piece(TextReader* reader, char* line, std::size_t capacity) {
    std::size_t most = capacity - 1;
    for (;;) {
        std::size_t waiting = reader->end - reader->start;
        const char* text = reader->buffer + reader->start;
        const char* newline =
            static_cast<const char*>(std::memchr(text, '\n', waiting < most ? waiting : most));
        std::size_t length;
        if (newline) length = std::size_t(newline - text) + 1;
        else if (waiting >= most) length = most;
        else if (refill(reader)) continue;
        else length = reader->end - reader->start;
        if (length == 0) return -1;
        std::memcpy(line, reader->buffer + reader->start, length);
        line[length] = '\0';
        reader->start += length;
        return int(length);
    }
}
