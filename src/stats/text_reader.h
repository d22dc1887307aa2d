// A buffered reader of text files that reads them as the Windows C
// runtime's text mode does and hands out lines in the pieces that fgets
// with a buffer of a given size would return.
#ifndef STALVIK_TEXT_READER_H
#define STALVIK_TEXT_READER_H

#include <cstddef>

constexpr std::size_t TEXT_READER_BUFFER_SIZE = 1 << 16;

struct TextReader {
    int fd;
    bool at_end;          // no further bytes will be read from the file
    bool held_cr;         // a CR ended the last read; its meaning waits
    std::size_t start;    // first translated byte not yet handed out
    std::size_t end;      // end of the translated bytes
    char buffer[TEXT_READER_BUFFER_SIZE];
};

// Readies `reader` for the open descriptor `fd`.
void open_text_reader(TextReader* reader, int fd);

// Returns the length of the next piece, stored in `line` with a NUL after
// it: the characters up to and including the next LF, at most
// `capacity` - 1 of them. Returns -1 when nothing is left; errno then
// tells a read error from the end.
int read_text_piece(TextReader* reader, char* line, std::size_t capacity);

#endif
