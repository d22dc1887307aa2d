// Log file discovery: turning the file specification into the list of log
// files to read, filtered by the date in each name and in date order.
#ifndef STALVIK_DISCOVERY_H
#define STALVIK_DISCOVERY_H

#include <cstdint>

#include "../platform/platform.h"

// Year and month asked for on the command line; 0 means not given.
struct DateFilter {
    std::uint32_t year;
    std::uint32_t month;
};

// One listed log file; entries form a singly linked list. The attributes,
// last access time, size and folder flag are copied from the search record
// while it is at hand, though nothing reads them: the entry holds what the
// search said of the file, and no later step asks again. A folder named
// like a log file is read like one, and fails to open.
struct LogFileEntry {
    std::uint8_t attributes;
    win::FILETIME last_access_time;
    std::uint64_t file_size;
    char* name;
    std::uint8_t folder_flag;
    std::uint32_t month;
    std::uint32_t year;
    LogFileEntry* next;
};

// Result codes of resolve_file_spec.
constexpr int SPEC_PATTERN = 0;
constexpr int SPEC_FOLDER = 1;
constexpr int SPEC_FILE = 4;
constexpr int SPEC_UNRESOLVED = 128;

extern DateFilter date_filter;
extern LogFileEntry* log_file_list;
extern LogFileEntry* log_file_list_tail;
extern std::uint32_t log_file_count;
extern int (*sort_comparator)(const LogFileEntry* a, const LogFileEntry* b);
extern LogFileEntry* merge_scratch_head;

// Rewrites `spec` (at least 261 bytes) in place as an absolute search
// pattern; returns SPEC_PATTERN, SPEC_FOLDER, SPEC_FILE or SPEC_UNRESOLVED.
int resolve_file_spec(char* spec);

// Returns true for exactly the characters '0' to '9'.
bool is_decimal_digit(int c);

// Stores in `entry` the month and year that the digits leading `name` give.
void read_date_from_name(const char* name, LogFileEntry* entry);

// Returns true when `entry` passes date_filter.
bool passes_date_filter(const LogFileEntry* entry);

// Appends the entries that match `spec` and pass date_filter to the list;
// returns 0, or minus a C runtime error number when the search failed.
int collect_log_files(const char* spec);

// Orders the list by year, then month, keeping enumeration order among
// equal dates.
void sort_log_files();

// Returns the head of `chain` sorted stably by sort_comparator.
LogFileEntry* merge_sort_list(LogFileEntry* chain);

// Return 1, -1 or 0 as the key of `a` is greater than, smaller than or equal
// to that of `b`.
int compare_by_month(const LogFileEntry* a, const LogFileEntry* b);
int compare_by_year(const LogFileEntry* a, const LogFileEntry* b);

#endif
