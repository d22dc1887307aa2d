// Resolution of a file specification, written as a user might write it,
// into an absolute search pattern for the file search, in place.
#include <cstring>

#include "discovery.h"

namespace {

// Room for a full path of 258 characters, "\*" and the terminator.
constexpr win::DWORD WORK_CAPACITY = 261;
// The two queries are given less than the work buffer on purpose, and not
// the same: a full path of up to 258 characters leaves room for "\*", and
// a current directory is refused from 250 characters on. Paths between
// the two limits resolve from a specification but not from ".". Which
// specifications resolve decides the run's result and its error line, so
// both limits are fixed here; raising either changes that.
constexpr win::DWORD FULL_PATH_QUERY = 259;
constexpr win::DWORD CURRENT_DIRECTORY_QUERY = 250;

char work_buffer[WORK_CAPACITY];

int copy_back(char* spec, int code) {
    std::memcpy(spec, work_buffer, std::strlen(work_buffer) + 1);
    return code;
}

void append_to_work(const char* text) { std::strcat(work_buffer, text); }

// Removes double quotes in place; of a run of adjacent ones every second
// stays, since the character moved into a removed quote's place is skipped.
void remove_quotes(char* spec) {
    char* quote = std::strchr(spec, '"');
    while (quote) {
        std::memmove(quote, quote + 1, std::strlen(quote + 1) + 1);
        if (!*quote) break;
        quote = std::strchr(quote + 1, '"');
    }
}

}  // namespace

int resolve_file_spec(char* spec) {
    if (spec[0] == '\0' || (spec[0] == '.' && spec[1] == '\0')) {
        if (win::_getdrive() == 0) {
            win::DWORD length = win::GetCurrentDirectoryA(CURRENT_DIRECTORY_QUERY, work_buffer);
            if (length == 0 || length >= CURRENT_DIRECTORY_QUERY) return SPEC_UNRESOLVED;
            append_to_work("\\*");
            return copy_back(spec, SPEC_PATTERN);
        }
    }
    remove_quotes(spec);

    win::DWORD length = win::GetFullPathNameA(spec, FULL_PATH_QUERY, work_buffer, nullptr);
    // A result that did not fit gives the size it needs instead of a path.
    if (length == 0 || length >= FULL_PATH_QUERY) return SPEC_UNRESOLVED;

    if (length == 3) {
        append_to_work("*");
        return copy_back(spec, SPEC_FOLDER);
    }
    if (std::strpbrk(work_buffer, "*?")) return copy_back(spec, SPEC_PATTERN);
    if (work_buffer[length - 1] == '\\') work_buffer[--length] = '\0';

    if (win::PathIsUNCA(work_buffer)) {
        if (!win::PathIsDirectoryA(work_buffer) && win::PathFileExistsA(work_buffer))
            return copy_back(spec, SPEC_FILE);
        append_to_work("\\*");
        return copy_back(spec, SPEC_FOLDER);
    }
    win::FileStatus status;
    if (win::stat_path(work_buffer, &status) != 0) return copy_back(spec, SPEC_UNRESOLVED);
    if (status.st_mode & win::FILE_STATUS_FOLDER) {
        append_to_work("\\*");
        return copy_back(spec, SPEC_FOLDER);
    }
    return copy_back(spec, SPEC_FILE);
}
