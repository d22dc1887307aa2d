// The platform layer on Windows: every call passes through to the real
// Win32, shell or C runtime function. The layer's own records are copied
// field by field, so no layout of the system headers is assumed.
#include "platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <shlwapi.h>
#include <sys/stat.h>
#include <windows.h>

// The system headers make _stat a macro for the 64-bit variant.
#undef _stat

namespace {

void copy_find_data(const WIN32_FIND_DATAA& from, win::WIN32_FIND_DATAA* to) {
    to->dwFileAttributes = from.dwFileAttributes;
    to->ftCreationTime = {from.ftCreationTime.dwLowDateTime, from.ftCreationTime.dwHighDateTime};
    to->ftLastAccessTime = {from.ftLastAccessTime.dwLowDateTime,
                            from.ftLastAccessTime.dwHighDateTime};
    to->ftLastWriteTime = {from.ftLastWriteTime.dwLowDateTime, from.ftLastWriteTime.dwHighDateTime};
    to->nFileSizeHigh = from.nFileSizeHigh;
    to->nFileSizeLow = from.nFileSizeLow;
    to->dwReserved0 = from.dwReserved0;
    to->dwReserved1 = from.dwReserved1;
    std::memcpy(to->cFileName, from.cFileName, sizeof to->cFileName);
    std::memcpy(to->cAlternateFileName, from.cAlternateFileName, sizeof to->cAlternateFileName);
}

win::HANDLE find_first_file(const char* pattern, win::WIN32_FIND_DATAA* data) {
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) copy_find_data(found, data);
    return search;
}

win::BOOL find_next_file(win::HANDLE search, win::WIN32_FIND_DATAA* data) {
    WIN32_FIND_DATAA found;
    BOOL more = ::FindNextFileA(search, &found);
    if (more) copy_find_data(found, data);
    return more;
}

win::BOOL find_close(win::HANDLE search) { return ::FindClose(search); }

win::DWORD get_last_error() { return ::GetLastError(); }

win::DWORD get_full_path_name(const char* path, win::DWORD capacity, char* buffer,
                              char** file_part) {
    return ::GetFullPathNameA(path, capacity, buffer, file_part);
}

win::DWORD get_current_directory(win::DWORD capacity, char* buffer) {
    return ::GetCurrentDirectoryA(capacity, buffer);
}

win::BOOL set_current_directory(const char* path) { return ::SetCurrentDirectoryA(path); }

int get_drive() { return ::_getdrive(); }

win::BOOL path_is_unc(const char* path) { return ::PathIsUNCA(path); }

win::BOOL path_is_directory(const char* path) { return ::PathIsDirectoryA(path) != FALSE; }

win::BOOL path_file_exists(const char* path) { return ::PathFileExistsA(path); }

// msvcrt's own _stat64. The headers' _stat64i32 is an inline wrapper of it
// where optimised, but unoptimised it is mingw-w64's library function,
// which strips a trailing backslash first, so that "C:\logs\" would
// succeed where Windows fails it.
int stat_file(const char* path, win::FileStatus* status) {
    struct ::_stat64 found;
    int result = ::_stat64(path, &found);
    if (result == 0) {
        status->st_mode = found.st_mode;
        status->st_size = found.st_size;
    }
    return result;
}

int open_file(const char* path, int flags) { return ::_open(path, flags); }

int read_file(int fd, void* buffer, unsigned int count) { return ::_read(fd, buffer, count); }

int close_file(int fd) { return ::_close(fd); }

}  // namespace

namespace win {

const FileSystem native_file_system = {
    find_first_file,
    find_next_file,
    find_close,
    get_last_error,
    get_full_path_name,
    get_current_directory,
    set_current_directory,
    get_drive,
    path_is_unc,
    path_is_directory,
    path_file_exists,
    stat_file,
    open_file,
    read_file,
    close_file,
};

FileSystem file_system = native_file_system;

void note_missing_folder(const char* folder) {
    if (PathIsDirectoryA(folder)) return;
    // Shown as the POSIX build shows its host folder: without the last
    // backslash, but for a drive's root.
    std::size_t length = std::strlen(folder);
    if (length > 3 && folder[length - 1] == '\\') --length;
    // Under Wine the prefix in use is WINEPREFIX's when set; on Windows it
    // is normally not set, and the folder alone says what is missing.
    const char* prefix = std::getenv("WINEPREFIX");
    std::fprintf(
        stderr, "stalvik: no log folder at %.*s%s\n", int(length), folder,
        prefix && *prefix ? "; check that WINEPREFIX names the station's Wine prefix" : "");
}

}  // namespace win
