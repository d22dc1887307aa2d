// Text mode as the Windows C runtime reads a file: CR LF is read as LF, a
// lone CR stays, and Ctrl-Z ends the file.
//
// The bytes stay in the buffer as the file holds them. Up to its first LF a
// line can hold a CR LF pair only right before that LF, so a piece is
// translated when it is cut: drop the CR before the LF. Pieces are counted
// after that translation, as fgets counts them.
#include "text_reader.h"

#include <cerrno>
#include <cstring>

#include "../platform/platform.h"

namespace {

constexpr char CTRL_Z = 0x1A;

// Puts back the byte that the last piece handed out in place covered.
void uncover(TextReader* reader) {
    if (!reader->covering) return;
    reader->buffer[reader->start] = reader->covered;
    reader->covering = false;
}

// Moves the bytes not yet handed out to the front and reads more behind
// them, once: some came, or the file ended.
void refill(TextReader* reader) {
    std::size_t waiting = reader->end - reader->start;
    if (reader->start > 0) {
        std::memmove(reader->buffer, reader->buffer + reader->start, waiting);
        reader->first_nul -= reader->start;
        reader->scanned -= reader->start;
        reader->start = 0;
        reader->end = waiting;
    }
    if (!reader->at_end && reader->end < TEXT_READER_BUFFER_SIZE) {
        int got = win::_read(reader->fd, reader->buffer + reader->end,
                             unsigned(TEXT_READER_BUFFER_SIZE - reader->end));
        if (got > 0) {
            // Searched for a Ctrl-Z and a NUL only when a piece is cut from
            // them (scan_read_bytes).
            reader->end += std::size_t(got);
        } else {
            if (got < 0) reader->read_error = errno ? errno : EIO;
            reader->at_end = true;
        }
    }
    std::memset(reader->buffer + reader->end, 0, TEXT_READER_SLACK);
}

// Searches the bytes read and not yet searched, up to `reach` bytes from
// the start, for a Ctrl-Z, which ends the file there, and for a NUL, when
// none came before them: what a piece cut there needs to know. Bytes
// handed out by skip_text need no search, as they hold neither.
void scan_read_bytes(TextReader* reader, std::size_t reach) {
    std::size_t limit = reader->start + reach < reader->end ? reader->start + reach : reader->end;
    if (reader->scanned >= limit) return;
    char* from = reader->buffer + reader->scanned;
    // Nothing after a Ctrl-Z is read.
    const char* ctrl_z =
        static_cast<const char*>(std::memchr(from, CTRL_Z, limit - reader->scanned));
    if (ctrl_z) {
        limit = reader->end = std::size_t(ctrl_z - reader->buffer);
        reader->at_end = true;
        std::memset(reader->buffer + reader->end, 0, TEXT_READER_SLACK);
    }
    if (reader->first_nul == reader->scanned) {
        const char* nul =
            static_cast<const char*>(std::memchr(from, '\0', limit - reader->scanned));
        reader->first_nul = nul ? std::size_t(nul - reader->buffer) : limit;
    }
    reader->scanned = limit;
}

// Returns the length in the file of the next piece of at most `most`
// characters, and in `length` its length after translation; 0 at the end.
inline std::size_t next_piece(TextReader* reader, std::size_t most, std::size_t* length) {
    // A CR LF at the end of the piece reads as one character, so one more
    // byte of the file may belong to it.
    std::size_t reach = most + 1;
    for (;;) {
        scan_read_bytes(reader, reach);
        const char* text = reader->buffer + reader->start;
        std::size_t waiting = reader->end - reader->start;
        const char* newline =
            static_cast<const char*>(std::memchr(text, '\n', waiting < reach ? waiting : reach));
        if (newline) {
            std::size_t raw = std::size_t(newline - text) + 1;
            bool pair = raw >= 2 && newline[-1] == '\r';
            *length = raw - (pair ? 1 : 0);
            if (*length <= most) return raw;
        } else if (waiting < reach && !reader->at_end) {
            refill(reader);
            continue;
        }
        // No line end within reach: a piece of plain characters, or the
        // rest of the file. A CR at its end is lone, since no LF follows.
        // A rest that a failed read cut short is not a line: fgets would
        // give nothing for it either.
        if (waiting < most && reader->read_error) {
            *length = 0;
            return 0;
        }
        *length = waiting < most ? waiting : most;
        return *length;
    }
}

// Hands out `raw` bytes; finds the next NUL when this passed the last one.
inline void consume(TextReader* reader, std::size_t raw) {
    reader->start += raw;
    if (reader->start > reader->first_nul) {
        const char* rest = reader->buffer + reader->start;
        const char* nul =
            static_cast<const char*>(std::memchr(rest, '\0', reader->scanned - reader->start));
        reader->first_nul = nul ? std::size_t(nul - reader->buffer) : reader->scanned;
    }
}

}  // namespace

void open_text_reader(TextReader* reader, int fd) {
    reader->fd = fd;
    reader->at_end = false;
    reader->read_error = 0;
    reader->start = 0;
    reader->end = 0;
    reader->first_nul = 0;
    reader->scanned = 0;
    reader->covering = false;
}

int read_text_piece(TextReader* reader, char* line, std::size_t capacity) {
    uncover(reader);
    std::size_t most = capacity - 1;
    if (most > TEXT_READER_LONGEST_PIECE) most = TEXT_READER_LONGEST_PIECE;
    std::size_t length;
    std::size_t raw = next_piece(reader, most, &length);
    if (raw == 0) return -1;
    std::memcpy(line, reader->buffer + reader->start, length);
    if (length < raw) line[length - 1] = '\n';
    line[length] = '\0';
    consume(reader, raw);
    return int(length);
}

char* take_text_piece(TextReader* reader, std::size_t* length, bool* holds_nul) {
    uncover(reader);
    std::size_t translated;
    std::size_t raw = next_piece(reader, TEXT_READER_LONGEST_PIECE, &translated);
    if (raw == 0) return nullptr;
    char* piece = reader->buffer + reader->start;
    *length = raw;
    *holds_nul = reader->first_nul < reader->start + raw;
    consume(reader, raw);
    reader->covered = reader->buffer[reader->start];
    reader->covering = true;
    reader->buffer[reader->start] = '\0';
    return piece;
}

char* waiting_text(TextReader* reader, std::size_t* waiting) {
    uncover(reader);
    *waiting = reader->end - reader->start;
    return reader->buffer + reader->start;
}

void skip_text(TextReader* reader, std::size_t raw) {
    // The line holds no NUL, so the first one, if found, is still ahead;
    // and none of its bytes need a search.
    reader->start += raw;
    if (reader->start > reader->scanned) reader->scanned = reader->first_nul = reader->start;
}
