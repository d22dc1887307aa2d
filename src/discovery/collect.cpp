// Enumeration of the log files: the platform's file search over the
// specification, the skips, the date read from each name and the date
// filter, appending in the order the search delivers.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "../stats/numbers.h"
#include "discovery.h"

DateFilter date_filter = {0, 0};
LogFileEntry* log_file_list = nullptr;
LogFileEntry* log_file_list_tail = nullptr;
std::uint32_t log_file_count = 0;

namespace {

win::WIN32_FIND_DATAA search_record;

constexpr std::size_t DATE_DIGITS_MAX = 18;

bool is_passed_over(const win::WIN32_FIND_DATAA& found) {
    if (found.dwFileAttributes & win::FILE_ATTRIBUTE_VOLUME_LABEL) return true;
    if ((found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) &&
        (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0))
        return true;
    return std::strncmp(found.cFileName, "backup", 6) == 0;
}

LogFileEntry* new_entry(const win::WIN32_FIND_DATAA& found) {
    LogFileEntry* entry = static_cast<LogFileEntry*>(std::calloc(1, sizeof(LogFileEntry)));
    // Out of memory ends the run; no test can make these allocations fail.
    if (!entry) std::abort();
    entry->attributes = static_cast<std::uint8_t>(found.dwFileAttributes);
    entry->last_access_time = found.ftLastAccessTime;
    entry->file_size = (std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    std::size_t length = std::strlen(found.cFileName);
    entry->name = static_cast<char*>(std::malloc(length + 1));
    if (!entry->name) std::abort();
    std::memcpy(entry->name, found.cFileName, length + 1);
    entry->folder_flag = entry->attributes & win::FILE_ATTRIBUTE_DIRECTORY;
    return entry;
}

void append_entry(LogFileEntry* entry) {
    ++log_file_count;
    if (!log_file_list) log_file_list = entry;
    else log_file_list_tail->next = entry;
    log_file_list_tail = entry;
}

// Returns minus the errno value that stands for a failed search.
int search_failure(win::DWORD error) { return error == win::ERROR_ACCESS_DENIED ? -EACCES : -EIO; }

// Returns what a search that could not start means for the run: 0 when
// nothing matched or the folder is missing, else minus an errno value.
int search_start_failure(win::DWORD error) {
    if (error == win::ERROR_FILE_NOT_FOUND || error == win::ERROR_PATH_NOT_FOUND) return 0;
    return search_failure(error);
}

}  // namespace

bool is_decimal_digit(int c) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) - '0') <= 9;
}

void read_date_from_name(const char* name, LogFileEntry* entry) {
    char digits[DATE_DIGITS_MAX + 1];
    std::uint32_t count = 0;
    for (const char* c = name; is_decimal_digit(*c); ++c, ++count)
        if (count < DATE_DIGITS_MAX) digits[count] = *c;
    digits[count < DATE_DIGITS_MAX ? count : DATE_DIGITS_MAX] = '\0';
    if (count == 5) {
        entry->year = std::uint32_t(parse_int(digits + 1));
        digits[1] = '\0';
        entry->month = std::uint32_t(parse_int(digits));
    } else if (count == 6) {
        entry->year = std::uint32_t(parse_int(digits + 2));
        digits[2] = '\0';
        entry->month = std::uint32_t(parse_int(digits));
    } else {
        // Not a date: the digit count stands as the year, a year no
        // station writes, so a filter on a real year never takes such a
        // name while a run without filters still reads it, before the
        // dated names; a year filter of 4 selects the names that begin
        // with four digits.
        entry->month = 0;
        entry->year = count;
    }
}

bool passes_date_filter(const LogFileEntry* entry) {
    if (date_filter.year && entry->year != date_filter.year) return false;
    if (date_filter.month && entry->month != date_filter.month) return false;
    return true;
}

int collect_log_files(const char* spec) {
    win::HANDLE search = win::FindFirstFileA(spec, &search_record);
    if (search == win::INVALID_HANDLE_VALUE) return search_start_failure(win::GetLastError());
    do {
        if (is_passed_over(search_record)) continue;
        LogFileEntry* entry = new_entry(search_record);
        read_date_from_name(entry->name, entry);
        if (!passes_date_filter(entry)) {
            std::free(entry->name);
            std::free(entry);
            continue;
        }
        append_entry(entry);
    } while (win::FindNextFileA(search, &search_record));
    // Only "no more files" is the end of the folder; any other failure
    // leaves the list partial, and a partial list must not pass for all.
    win::DWORD error = win::GetLastError();
    win::FindClose(search);
    return error == win::ERROR_NO_MORE_FILES ? 0 : search_failure(error);
}
