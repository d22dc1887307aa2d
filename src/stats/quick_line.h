// The quick path for data lines: a plain line (17 station tokens, one
// blank apart, no control byte) is read where the text reader holds it,
// and only what the report can depend on is converted: the month and the
// five compared values. A line that could change a slot gets the full
// parse, so every slot holds the whole record the full parse gives. Any
// other line takes the exact path: the piece, parse_data_line and
// update_extremes.
#ifndef STALVIK_QUICK_LINE_H
#define STALVIK_QUICK_LINE_H

#include <cstddef>

#include "byte_classes.h"
#include "text_reader.h"

// The longest line the quick path takes, without its line end: its token
// starts fit in a byte, and it fits in one piece with its LF.
constexpr std::size_t LONGEST_PLAIN_LINE = 255;
static_assert(LONGEST_PLAIN_LINE < TEXT_READER_LONGEST_PIECE, "a plain line and its LF are one piece");

// Returns the bytes that the plain data line at `text` takes (its
// characters and LF or CR LF) after offering it to the extremes, or 0 when
// what starts there is not such a line, and `text` is left as it was.
// `waiting` bytes at `text` are the file's; the 63 bytes after them must be
// readable. The line's end may be overwritten with a NUL.
std::size_t offer_plain_line(char* text, std::size_t waiting);

// Returns the bytes that the plain data lines from `text` on take, one
// after another up to the first that is not one, after offering each to
// the extremes; as offer_plain_line does for each, and 0 when the first is
// not one. Any line's end may be overwritten with a NUL.
std::size_t offer_plain_lines(char* text, std::size_t waiting);

// Puts the quick path of `wanted` in use; CLASSIFIER_BEST takes AVX2 where
// the processor has it, as the program does when it starts. Returns the
// one now in use: SSE2 when AVX2 was asked for and is not there.
ByteClassifier use_byte_classifier(ByteClassifier wanted);

// Offers every further line of `reader` to the extremes: plain lines by
// the quick path, the rest piece by piece by the exact one.
void offer_data_lines(TextReader* reader);

#endif
