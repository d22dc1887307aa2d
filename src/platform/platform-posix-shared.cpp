// What every part of the POSIX emulation uses: the host's calls, the
// thread's last error, ASCII case folding, appending to a bounded text, and
// the table of the emulated calls that win::file_system starts from.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "posix-host.h"

namespace posix {

namespace {

// open(2) takes a mode only when it creates, which the emulation never does.
int open_existing(const char* path, int flags) { return ::open(path, flags); }

}  // namespace

const HostCalls native_host = {
    open_existing, ::read,    ::close,    ::fstat,  ::fstatat,  ::stat,  ::lstat,
    ::opendir,     ::readdir, ::closedir, ::getcwd, ::realpath, ::chdir, ::getpwuid,
};

HostCalls host = native_host;

// The program has one thread, so one value stands for the thread's own.
win::DWORD last_error = 0;

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool same_name_ignoring_case(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (lower_ascii(*a) != lower_ascii(*b)) return false;
        if (!*a) return true;
    }
}

bool append_text(char* out, std::size_t cap, const char* text) {
    std::size_t used = std::strlen(out);
    std::size_t add = std::strlen(text);
    if (used + add + 1 > cap) return false;
    std::memcpy(out + used, text, add + 1);
    return true;
}

}  // namespace posix

namespace posix_calls {

win::DWORD get_last_error() { return posix::last_error; }

}  // namespace posix_calls

namespace win {

const FileSystem native_file_system = {
    posix_calls::find_first_file,
    posix_calls::find_next_file,
    posix_calls::find_close,
    posix_calls::get_last_error,
    posix_calls::get_full_path_name,
    posix_calls::get_current_directory,
    posix_calls::set_current_directory,
    posix_calls::get_drive,
    posix_calls::path_is_unc,
    posix_calls::path_is_directory,
    posix_calls::path_file_exists,
    posix_calls::stat_path,
    posix_calls::open_file,
    posix_calls::read_file,
    posix_calls::close_file,
};

FileSystem file_system = native_file_system;

}  // namespace win
