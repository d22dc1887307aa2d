// The quick path for data lines: a quick line (as defined at the top of
// quick_line.cpp: 16 tokens or more with runs of spaces and tabs between
// them, one leading space or none, station decimals where values are
// read, no control byte but its line end) is read where the text
// reader holds it, and only what the report can depend on is converted:
// the month and the five compared values. A line that could change a slot
// gets the exact path's parse, so every slot holds the whole record the
// exact path gives. Every other line is left to the exact path.
#ifndef STALVIK_QUICK_LINE_H
#define STALVIK_QUICK_LINE_H

#include <cstddef>

#include "quick_path_instance_list.h"
#include "text_reader.h"

// The longest line the quick path takes, without its line end: its token
// edges fit in a byte, and it fits in one piece with its LF.
constexpr std::size_t LONGEST_QUICK_LINE = 255;
static_assert(LONGEST_QUICK_LINE < TEXT_READER_LONGEST_PIECE,
              "a quick line and its LF are one piece");

// Returns the bytes that the quick line at `text` takes (its characters
// and LF or CR LF) after offering it to the extremes, or 0 when what
// starts there is not such a line, and `text` is left as it was.
// `waiting` bytes at `text` are the file's; the 63 bytes after them must be
// readable. The line's end may be overwritten with a NUL.
std::size_t offer_quick_line(char* text, std::size_t waiting);

// Returns the bytes that the quick lines from `text` on take, one after
// another up to the first that is not one, after offering each to the
// extremes; as offer_quick_line does for each, and 0 when the first is
// not one. Any line's end may be overwritten with a NUL.
std::size_t offer_quick_lines(char* text, std::size_t waiting);

// The instances of the quick path, as src/stats/quick_path_instances lists
// them, the widest first, whatever this build compiles; with
// QUICK_PATH_NONE every line takes the exact path.
enum QuickPathInstance {
#define STALVIK_INSTANCE_ENUMERATOR(NAME, name) QUICK_PATH_##NAME,
    STALVIK_EACH_INSTANCE(STALVIK_INSTANCE_ENUMERATOR)
#undef STALVIK_INSTANCE_ENUMERATOR
    QUICK_PATH_BEST,
    QUICK_PATH_NONE
};

// Puts the instance `wanted` in use, or the first after it in the list
// that this build has and the processor runs; QUICK_PATH_BEST takes the
// first of all, as the program does when it starts. Returns the one now in
// use: QUICK_PATH_NONE when there is none such, as in a build for a
// processor that the list has no instance for.
QuickPathInstance use_quick_path_instance(QuickPathInstance wanted);

#endif
