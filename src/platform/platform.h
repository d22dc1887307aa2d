// The platform layer: the Win32, shell and C runtime calls that stalvik
// makes, under their Win32 names in namespace win.
//
// On Windows each call passes through to the real one. Elsewhere the layer
// emulates it on POSIX, following Wine's conventions for drives and paths:
//   - the prefix P is $WINEPREFIX when set and not empty, else $HOME/.wine;
//   - drive X: is the folder that P/dosdevices/x: names; without
//     P/dosdevices, C: is P/drive_c and Z: is /;
//   - \\server\share\rest is P/dosdevices/unc/server/share/rest;
//   - a name that does not exist as written, or is a link that leads
//     nowhere, is looked up again without regard to ASCII case, taking the
//     first match in the host's order of its folder.
//
// Promises made on every platform:
//   - The functions never change errno, except _stat, _open, _read and
//     _close, which set it as the C runtime does.
//   - The file search delivers entries sorted by the ASCII upper-case form
//     of their names, names equal in it by their bytes, with "." and ".."
//     first where the pattern matches them (never at a drive root); entries
//     that cannot be examined are skipped, but a folder that can be listed
//     and not entered fails the search with ERROR_ACCESS_DENIED.
//   - Opening never blocks: a FIFO or a device is refused like a folder,
//     with errno EACCES.
//   - Every call goes through one record of function pointers, file_system,
//     so that tests can stand between the program and the disk.
#ifndef STALVIK_PLATFORM_H
#define STALVIK_PLATFORM_H

#include <cstdint>

namespace win {

typedef std::uint32_t DWORD;
typedef int BOOL;
typedef void* HANDLE;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

constexpr DWORD MAX_PATH = 260;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};

// The part of the C runtime's status record (struct _stat) that stalvik
// reads. The Windows headers make _stat, _S_IFDIR and the _O_ flags macros,
// so the layer gives them names of its own.
struct FileStatus {
    unsigned short st_mode;
    std::int64_t st_size;
};

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_VOLUME_LABEL = 0x08;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;

// The Win32 error codes that the layer gives or the tests meet.
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_NOT_READY = 21;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;

// _S_IFDIR and _S_IFREG of st_mode.
constexpr unsigned short FILE_STATUS_FOLDER = 0x4000;
constexpr unsigned short FILE_STATUS_FILE = 0x8000;

// _O_RDONLY | _O_BINARY: bytes as they are, text mode is the reader's.
constexpr int OPEN_READ_BINARY = 0x8000;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// The calls, as a record of pointers. `file_system` starts as the
// platform's own table; tests may replace entries and must restore them.
struct FileSystem {
    HANDLE (*find_first_file)(const char* pattern, WIN32_FIND_DATAA* data);
    BOOL (*find_next_file)(HANDLE search, WIN32_FIND_DATAA* data);
    BOOL (*find_close)(HANDLE search);
    DWORD (*get_last_error)();
    DWORD (*get_full_path_name)(const char* path, DWORD capacity, char* buffer, char** file_part);
    DWORD (*get_current_directory)(DWORD capacity, char* buffer);
    BOOL (*set_current_directory)(const char* path);
    int (*get_drive)();
    BOOL (*path_is_unc)(const char* path);
    BOOL (*path_is_directory)(const char* path);
    BOOL (*path_file_exists)(const char* path);
    int (*stat_path)(const char* path, FileStatus* status);
    int (*open_file)(const char* path, int flags);
    int (*read_file)(int fd, void* buffer, unsigned int count);
    int (*close_file)(int fd);
};

extern FileSystem file_system;
// The platform's own table, to restore `file_system` from.
extern const FileSystem native_file_system;

// Returns a search handle and fills `data` with the first match, or
// INVALID_HANDLE_VALUE with the reason in GetLastError.
inline HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
    return file_system.find_first_file(pattern, data);
}
// Returns nonzero after storing the next match in `data`; 0 at the end
// (last error ERROR_NO_MORE_FILES) or on failure.
inline BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
    return file_system.find_next_file(search, data);
}
// Returns nonzero when the handle was a search and is now released.
inline BOOL FindClose(HANDLE search) { return file_system.find_close(search); }
// Returns the last error of the calling thread.
inline DWORD GetLastError() { return file_system.get_last_error(); }
// Returns the length of the absolute path stored in `buffer`, the size
// needed (terminator included) when `capacity` is too small, or 0.
inline DWORD GetFullPathNameA(const char* path, DWORD capacity, char* buffer, char** file_part) {
    return file_system.get_full_path_name(path, capacity, buffer, file_part);
}
// Returns the length of the current directory stored in `buffer`, the size
// needed when `capacity` is too small, or 0.
inline DWORD GetCurrentDirectoryA(DWORD capacity, char* buffer) {
    return file_system.get_current_directory(capacity, buffer);
}
// Returns nonzero when the current directory is now `path`.
inline BOOL SetCurrentDirectoryA(const char* path) {
    return file_system.set_current_directory(path);
}
// Returns the current drive, 1 for A: to 26 for Z:, or 0 when the current
// directory has no drive letter.
inline int _getdrive() { return file_system.get_drive(); }
// Returns nonzero when `path` begins with two backslashes.
inline BOOL PathIsUNCA(const char* path) { return file_system.path_is_unc(path); }
// Returns nonzero when `path` names a folder.
inline BOOL PathIsDirectoryA(const char* path) { return file_system.path_is_directory(path); }
// Returns nonzero when `path` names an existing entry.
inline BOOL PathFileExistsA(const char* path) { return file_system.path_file_exists(path); }
// The C runtime's _stat: returns 0 after filling `status`, or -1 with
// errno set.
inline int stat_path(const char* path, FileStatus* status) {
    return file_system.stat_path(path, status);
}
// Returns a descriptor for reading a file, or -1 with errno set.
inline int _open(const char* path, int flags) { return file_system.open_file(path, flags); }
// Returns the number of bytes read (0 at the end), or -1 with errno set.
inline int _read(int fd, void* buffer, unsigned int count) {
    return file_system.read_file(fd, buffer, count);
}
// Returns 0, or -1 with errno set.
inline int _close(int fd) { return file_system.close_file(fd); }

// Writes one line on standard error when the folder `folder` (a full
// Windows path) is not there, since the run's own output only says that
// nothing was found: the folder looked in (on POSIX the host folder it is
// mapped onto) and, where it matters, what to do about WINEPREFIX, which
// chooses the Wine prefix. Returns nothing.
void note_missing_folder(const char* folder);

}  // namespace win

#endif
