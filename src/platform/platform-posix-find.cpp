// The file search on POSIX. FindFirstFileA reads the whole folder at once,
// keeps the matching entries that can be examined, sorts them as Wine
// delivers them and hands them out one by one.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "posix-host.h"

namespace {

struct FoundEntry {
    char* name;
    win::DWORD attributes;
    std::uint64_t size;
    win::FILETIME creation_time;
    win::FILETIME access_time;
    win::FILETIME write_time;
};

// What a search handle points at.
struct Search {
    std::uint32_t magic;
    std::size_t count;
    std::size_t next;
    FoundEntry* entries;
};

constexpr std::uint32_t SEARCH_MAGIC = 0x53524348;

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Returns true when `name` matches `mask`, whose '*' stands for any run of
// characters and '?' for one, without regard to ASCII case.
bool mask_matches(const char* mask, const char* name) {
    if (std::strcmp(mask, "*.*") == 0) mask = "*";
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*mask == '*') {
            star = mask++;
            resume = name;
        } else if (*mask == '?' || (*mask && lower_ascii(*mask) == lower_ascii(*name))) {
            ++mask;
            ++name;
        } else if (star) {
            mask = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*mask == '*') ++mask;
    return *mask == '\0';
}

win::FILETIME filetime_of(const struct timespec& when) {
    // FILETIME counts 100 ns ticks from 1601-01-01.
    std::int64_t ticks = (std::int64_t(when.tv_sec) + 11644473600LL) * 10000000LL +
                         when.tv_nsec / 100;
    if (ticks < 0) ticks = 0;
    return {win::DWORD(std::uint64_t(ticks)), win::DWORD(std::uint64_t(ticks) >> 32)};
}

win::DWORD attributes_of(const char* name, const struct stat& status) {
    win::DWORD attributes = S_ISDIR(status.st_mode) ? win::FILE_ATTRIBUTE_DIRECTORY
                                                    : win::FILE_ATTRIBUTE_ARCHIVE;
    if (!(status.st_mode & S_IWUSR)) attributes |= win::FILE_ATTRIBUTE_READONLY;
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        attributes |= win::FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

int dot_rank(const char* name) {
    if (std::strcmp(name, ".") == 0) return 0;
    if (std::strcmp(name, "..") == 0) return 1;
    return 2;
}

// Names compare by their upper-case forms, as NTFS and Wine order them:
// "_" (0x5F) comes after every letter, not between the two cases.
bool delivered_before(const FoundEntry& a, const FoundEntry& b) {
    int rank_a = dot_rank(a.name), rank_b = dot_rank(b.name);
    if (rank_a != rank_b) return rank_a < rank_b;
    for (const char *x = a.name, *y = b.name;; ++x, ++y) {
        unsigned char ux = static_cast<unsigned char>(upper_ascii(*x));
        unsigned char uy = static_cast<unsigned char>(upper_ascii(*y));
        if (ux != uy) return ux < uy;
        if (!*x) break;
    }
    return std::strcmp(a.name, b.name) < 0;
}

void fill(const FoundEntry& entry, win::WIN32_FIND_DATAA* data) {
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = entry.attributes;
    data->ftCreationTime = entry.creation_time;
    data->ftLastAccessTime = entry.access_time;
    data->ftLastWriteTime = entry.write_time;
    data->nFileSizeHigh = win::DWORD(entry.size >> 32);
    data->nFileSizeLow = win::DWORD(entry.size);
    std::strncpy(data->cFileName, entry.name, win::MAX_PATH - 1);
}

void release(Search* search) {
    for (std::size_t i = 0; i < search->count; ++i) std::free(search->entries[i].name);
    std::free(search->entries);
    search->magic = 0;
    std::free(search);
}

// Returns the search over the matching entries, or null with last_error set.
Search* start_search(const char* pattern) {
    char full[posix::HOST_PATH_CAPACITY];
    if (!posix::full_windows_path(pattern, full)) {
        posix::last_error = win::ERROR_PATH_NOT_FOUND;
        return nullptr;
    }
    char* last_separator = std::strrchr(full, '\\');
    const char* mask = last_separator + 1;
    if (!*mask) {
        posix::last_error = win::ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    char folder_path[posix::HOST_PATH_CAPACITY];
    std::size_t folder_length = std::size_t(mask - full);
    std::memcpy(folder_path, full, folder_length);
    folder_path[folder_length] = '\0';
    bool at_root = folder_length == posix::root_length(full);

    char host[posix::HOST_PATH_CAPACITY];
    int error = posix::host_path_of(folder_path, host);
    DIR* folder = error ? nullptr : opendir(host);
    if (!folder) {
        posix::last_error = posix::search_error_of(error ? error : errno);
        return nullptr;
    }
    std::size_t host_length = std::strlen(host);
    if (host[host_length - 1] != '/') host[host_length++] = '/';

    // Out of memory ends the run; no test can make these allocations fail.
    Search* search = static_cast<Search*>(std::calloc(1, sizeof(Search)));
    if (!search) std::abort();
    std::size_t capacity = 0;
    while (struct dirent* item = readdir(folder)) {
        const char* name = item->d_name;
        if (at_root && dot_rank(name) < 2) continue;
        if (!mask_matches(mask, name)) continue;
        std::size_t name_length = std::strlen(name);
        if (name_length >= win::MAX_PATH || host_length + name_length >= sizeof host) continue;
        std::memcpy(host + host_length, name, name_length + 1);
        struct stat status;
        if (stat(host, &status) != 0) continue;
        if (search->count == capacity) {
            capacity = capacity ? capacity * 2 : 64;
            search->entries = static_cast<FoundEntry*>(
                std::realloc(search->entries, capacity * sizeof(FoundEntry)));
            if (!search->entries) std::abort();
        }
        FoundEntry& entry = search->entries[search->count++];
        entry.name = static_cast<char*>(std::malloc(name_length + 1));
        if (!entry.name) std::abort();
        std::memcpy(entry.name, name, name_length + 1);
        entry.attributes = attributes_of(name, status);
        entry.size = S_ISREG(status.st_mode) ? std::uint64_t(status.st_size) : 0;
        entry.creation_time = filetime_of(status.st_ctim);
        entry.access_time = filetime_of(status.st_atim);
        entry.write_time = filetime_of(status.st_mtim);
    }
    closedir(folder);
    if (search->count == 0) {
        release(search);
        posix::last_error = win::ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    std::sort(search->entries, search->entries + search->count, delivered_before);
    search->magic = SEARCH_MAGIC;
    return search;
}

Search* search_of(win::HANDLE handle) {
    Search* search = static_cast<Search*>(handle);
    if (!search || handle == win::INVALID_HANDLE_VALUE || search->magic != SEARCH_MAGIC)
        return nullptr;
    return search;
}

}  // namespace

namespace posix {

win::DWORD search_error_of(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return win::ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return win::ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return 4;  // ERROR_TOO_MANY_OPEN_FILES
    case ENOMEM: return 8;  // ERROR_NOT_ENOUGH_MEMORY
    default: return 31;     // ERROR_GEN_FAILURE
    }
}

}  // namespace posix

namespace posix_calls {

win::HANDLE find_first_file(const char* pattern, win::WIN32_FIND_DATAA* data) {
    int saved = errno;
    Search* search = start_search(pattern);
    errno = saved;
    if (!search) return win::INVALID_HANDLE_VALUE;
    fill(search->entries[0], data);
    search->next = 1;
    return search;
}

win::BOOL find_next_file(win::HANDLE handle, win::WIN32_FIND_DATAA* data) {
    Search* search = search_of(handle);
    if (!search) {
        posix::last_error = 6;  // ERROR_INVALID_HANDLE
        return 0;
    }
    if (search->next >= search->count) {
        posix::last_error = win::ERROR_NO_MORE_FILES;
        return 0;
    }
    fill(search->entries[search->next++], data);
    return 1;
}

win::BOOL find_close(win::HANDLE handle) {
    Search* search = search_of(handle);
    if (!search) {
        posix::last_error = 6;  // ERROR_INVALID_HANDLE
        return 0;
    }
    release(search);
    return 1;
}

win::DWORD get_last_error() { return posix::last_error; }

}  // namespace posix_calls
