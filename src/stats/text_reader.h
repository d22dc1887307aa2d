// A buffered reader of text files that reads them as the Windows C
// runtime's text mode does and hands out lines in the pieces that fgets
// with a buffer of a given size would return.
#ifndef STALVIK_TEXT_READER_H
#define STALVIK_TEXT_READER_H

#include <cstddef>

constexpr std::size_t TEXT_READER_BUFFER_SIZE = 1 << 16;

// Pieces this reader can cut: up to 259 characters, as fgets with 260.
constexpr std::size_t TEXT_READER_LONGEST_PIECE = 259;

// Bytes after the last one read that stay readable, cleared, so that a
// scan may read a whole block past it.
constexpr std::size_t TEXT_READER_SLACK = 64;

struct TextReader {
    int fd;
    bool at_end;            // no further bytes will be read from the file
    int read_error;         // errno of the read that failed, 0 when none did
    std::size_t start;      // first byte not yet handed out
    std::size_t end;        // end of the bytes read, up to any Ctrl-Z before scanned
    std::size_t scanned;    // end of the bytes searched for a Ctrl-Z and a NUL
    std::size_t first_nul;  // first NUL from start to scanned, or scanned when none
    bool covering;          // a piece's terminator stands at buffer[start]
    char covered;           // the byte it stands on
    // The slack holds the terminator of a piece at the very end too.
    char buffer[TEXT_READER_BUFFER_SIZE + TEXT_READER_SLACK];
};

// Readies `reader` for the open descriptor `fd`.
void open_text_reader(TextReader* reader, int fd);

// Returns the length of the next piece, stored in `line` with a NUL after
// it: the characters up to and including the next LF, at most
// `capacity` - 1 of them (at most TEXT_READER_LONGEST_PIECE), counted
// after CR LF became LF. Returns -1 when nothing is left; errno then tells
// a read error from the end. After a failed read the bytes already read
// are still handed out, but not a piece that the failure cut short.
int read_text_piece(TextReader* reader, char* line, std::size_t capacity);

// The same piece as read_text_piece with a capacity of 260 gives, left in
// the reader's buffer: returns it, NUL-terminated, or null when nothing is
// left. `length` gets the number of bytes it takes in the file (CR LF
// counts two), and `holds_nul` whether a NUL comes before that end. The
// piece stays valid, and may be changed, until the next call.
char* take_text_piece(TextReader* reader, std::size_t* length, bool* holds_nul);

// Returns the bytes read and not yet handed out, `waiting` of them, as the
// file holds them; TEXT_READER_SLACK cleared bytes follow. Reads nothing.
// They may run on past a Ctrl-Z, which ends the file, that no piece has
// been cut from yet: a line of no control byte is still the file's.
char* waiting_text(TextReader* reader, std::size_t* waiting);

// Hands out the first `raw` waiting bytes as one piece, taken where they
// stand; they must be a whole line, up to and including its LF, with no
// NUL and no Ctrl-Z in it.
void skip_text(TextReader* reader, std::size_t raw);

#endif
