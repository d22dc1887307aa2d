// The log reader: one spinner step per file, the header test, and every
// data line offered to the extremes.
#ifndef STALVIK_READER_H
#define STALVIK_READER_H

#include <cstdint>

// The reader's line buffer holds one read of at most 259 characters.
constexpr int LINE_BUFFER_SIZE = 260;
// Capacity of every buffer that holds a path: the file specification, the
// directory prefix and the joined path of the file being read.
constexpr int PATH_BUFFER_SIZE = 1024;

// The file specification up to and including its last backslash, the
// folder of the log files; the run forms it.
extern char directory_prefix[PATH_BUFFER_SIZE];
// The spinner mark that advance_spinner prints next.
extern std::int32_t spinner_position;
// Whether any log of the run gave a data line (an empty one too), so that
// a report of nothing but starting values can be told apart.
extern bool data_line_read;

// Prints the next spinner mark at the start of the console line.
void advance_spinner();
struct TextReader;
// Offers every further line of `reader` to the extremes: the lines the
// quick path takes by it, the rest piece by piece by the exact path.
void offer_data_lines(TextReader* reader);
// Reads one log file of the directory prefix; returns 0 when it was read or
// its header was rejected, else the errno value of a failed open or first
// read.
int process_log_file(const char* name);

#endif
