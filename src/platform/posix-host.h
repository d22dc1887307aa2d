// What the POSIX emulation's files share: the prefix and drive mapping,
// the textual full-path rules, and the thread's last error.
#ifndef STALVIK_POSIX_HOST_H
#define STALVIK_POSIX_HOST_H

#include <cstddef>

#include "platform.h"

namespace posix {

// Longest host path the emulation builds; longer ones fail as too long.
constexpr std::size_t HOST_PATH_CAPACITY = 4096;

extern win::DWORD last_error;

// Returns the full Windows form of `path` in `full` (at most MAX_PATH - 1
// characters) and its length, or 0 when it is empty, too long or has no
// current directory to stand on.
std::size_t full_windows_path(const char* path, char* full);

// Returns the length of the root of the full path `full`: 3 for "X:\",
// the length of "\\server\share\" (or of "\\server") for a UNC path.
std::size_t root_length(const char* full);

// Returns 0 after storing in `host` the host path of the Windows path
// `path`, or an errno value: ENOENT when its drive is not mapped or the
// path is not valid, ENAMETOOLONG when the host path does not fit.
int host_path_of(const char* path, char* host);

// Returns true when the two names are equal without regard to ASCII case.
bool same_name_ignoring_case(const char* a, const char* b);

// Returns the last error of a file search whose folder could not be opened
// for the errno value `error`.
win::DWORD search_error_of(int error);

}  // namespace posix

// The emulated calls, gathered into win::native_file_system.
namespace posix_calls {
win::HANDLE find_first_file(const char* pattern, win::WIN32_FIND_DATAA* data);
win::BOOL find_next_file(win::HANDLE search, win::WIN32_FIND_DATAA* data);
win::BOOL find_close(win::HANDLE search);
win::DWORD get_last_error();
win::DWORD get_full_path_name(const char* path, win::DWORD capacity, char* buffer,
                              char** file_part);
win::DWORD get_current_directory(win::DWORD capacity, char* buffer);
win::BOOL set_current_directory(const char* path);
int get_drive();
win::BOOL path_is_unc(const char* path);
win::BOOL path_is_directory(const char* path);
win::BOOL path_file_exists(const char* path);
int stat_path(const char* path, win::FileStatus* status);
int open_file(const char* path, int flags);
int read_file(int fd, void* buffer, unsigned int count);
int close_file(int fd);
}  // namespace posix_calls

#endif
