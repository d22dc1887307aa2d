// What the POSIX emulation's files share: the host's calls, the thread's
// last error, ASCII case folding, the guard that keeps errno, the textual
// full-path rules, the prefix and drive mapping, and the emulated calls that
// win::native_file_system gathers.
#ifndef STALVIK_POSIX_HOST_H
#define STALVIK_POSIX_HOST_H

#include <cerrno>
#include <cstddef>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform.h"

namespace posix {

// Every call that the emulation makes to the host, as a record of
// pointers, as win::file_system is for the program: `host` starts as
// `native_host`, and tests may replace entries (a failing disk or share)
// and must restore them. Each takes and returns what the host call does.
struct HostCalls {
    int (*open)(const char* path, int flags);
    ssize_t (*read)(int fd, void* buffer, std::size_t count);
    int (*close)(int fd);
    int (*fstat)(int fd, struct stat* status);
    int (*fstatat)(int folder, const char* name, struct stat* status, int flags);
    int (*stat)(const char* path, struct stat* status);
    int (*lstat)(const char* path, struct stat* status);
    DIR* (*opendir)(const char* path);
    struct dirent* (*readdir)(DIR* folder);
    int (*closedir)(DIR* folder);
    char* (*getcwd)(char* buffer, std::size_t size);
    char* (*realpath)(const char* path, char* resolved);
    int (*chdir)(const char* path);
    struct passwd* (*getpwuid)(uid_t user);
};

extern HostCalls host;
extern const HostCalls native_host;

// Longest host path the emulation builds; longer ones fail as too long.
constexpr std::size_t HOST_PATH_CAPACITY = 4096;

extern win::DWORD last_error;

// Returns `c` in upper case when it is an ASCII letter, else `c`.
char upper_ascii(char c);
// Returns `c` in lower case when it is an ASCII letter, else `c`.
char lower_ascii(char c);
// Returns true when the two names are equal without regard to ASCII case.
bool same_name_ignoring_case(const char* a, const char* b);

// Appends `text` to the NUL-terminated `out` of capacity `cap`; returns
// false, leaving `out` as it was, when it does not fit.
bool append_text(char* out, std::size_t cap, const char* text);

// Made first in an entry point that promises to leave errno alone: errno is
// put back as it was when the entry point returns, whatever the host calls
// on the way set it to.
struct ErrnoKept {
    int saved;
    ErrnoKept() : saved(errno) {}
    ~ErrnoKept() { errno = saved; }
};

// The forms a Windows path can take, each resolved its own way.
enum PathForm {
    PATH_DRIVE_ABSOLUTE,  // "C:\x"
    PATH_DRIVE_RELATIVE,  // "C:x", on that drive's current directory
    PATH_ROOTED,          // "\x", at the root of the current drive
    PATH_RELATIVE,        // "x", in the current directory
    PATH_UNC,             // "\\server\share\x"
};

// Returns the form of `path`; either slash separates.
PathForm path_form(const char* path);

// Returns the full Windows form of `path` in `full` (at most MAX_PATH - 1
// characters) and its length, or 0 when it is empty or too long, or needs a
// current directory and `current` is null. Only the text counts: `current`
// is the current directory in full Windows form, and no file is looked at.
std::size_t full_path_text(const char* path, const char* current, char* full);

// Returns what full_path_text gives with the emulation's current directory.
std::size_t full_windows_path(const char* path, char* full);

// Returns the length of the root of the full path `full`: 3 for "X:\",
// the length of "\\server\share\" (or of "\\server") for a UNC path.
std::size_t root_length(const char* full);

// Returns true after storing the current directory in Windows form.
bool current_windows_directory(char* out);

// Returns the current drive letter in upper case, or 0 when the current
// directory is on no drive.
char current_drive_letter();

// Returns 0 after storing in `host` the host path of the Windows path
// `path`, or an errno value: ENOENT when its drive is not mapped or the
// path is not valid, ENAMETOOLONG when the host path does not fit.
int host_path_of(const char* path, char* host);

// Returns what host_path_of gives for the full folder path `folder` (with
// its last separator) and keeps the answer, so that the files found in the
// folder open without mapping it again.
int host_path_of_search_folder(const char* folder, char* host);

// Returns a descriptor from open(2) with `flags` for the full Windows path
// of a file, through the folder kept by the last search when the file is in
// it, or -1 with errno set as open(2) sets it.
int open_host_file(const char* path, int flags);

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
