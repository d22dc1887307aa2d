// Paths and drives on POSIX: the prefix, the drive letters it maps, the
// current directory in Windows form, the textual full-path rules and the
// mapping of a Windows path onto a host path.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix-host.h"

namespace posix {

namespace {

constexpr std::size_t MAX_COMPONENTS = 1024;

bool is_separator(char c) { return c == '\\' || c == '/'; }

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Appends `text` to the NUL-terminated `out` of capacity `cap`; returns false
// when it does not fit.
bool append(char* out, std::size_t cap, const char* text) {
    std::size_t used = std::strlen(out);
    std::size_t add = std::strlen(text);
    if (used + add + 1 > cap) return false;
    std::memcpy(out + used, text, add + 1);
    return true;
}

// Returns true after storing the prefix folder in `out`.
bool prefix_folder(char* out) {
    out[0] = '\0';
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix && *prefix) return append(out, HOST_PATH_CAPACITY, prefix);
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        struct passwd* user = getpwuid(getuid());
        home = (user && user->pw_dir && *user->pw_dir) ? user->pw_dir : "";
    }
    return append(out, HOST_PATH_CAPACITY, home) &&
           append(out, HOST_PATH_CAPACITY, "/.wine");
}

// Returns true after storing in `out` the host folder of drive `letter`;
// "" stands for the host root, so that appending "/name" gives "/name".
bool drive_folder(char letter, char* out) {
    char prefix[HOST_PATH_CAPACITY];
    if (!prefix_folder(prefix)) return false;
    char devices[HOST_PATH_CAPACITY] = "";
    struct stat status;
    if (!append(devices, sizeof devices, prefix) ||
        !append(devices, sizeof devices, "/dosdevices"))
        return false;
    letter = lower_ascii(letter);
    if (stat(devices, &status) == 0 && S_ISDIR(status.st_mode)) {
        char entry[4] = {'/', letter, ':', '\0'};
        out[0] = '\0';
        if (!append(out, HOST_PATH_CAPACITY, devices) ||
            !append(out, HOST_PATH_CAPACITY, entry))
            return false;
        return lstat(out, &status) == 0;
    }
    out[0] = '\0';
    if (letter == 'c')
        return append(out, HOST_PATH_CAPACITY, prefix) &&
               append(out, HOST_PATH_CAPACITY, "/drive_c");
    return letter == 'z';
}

// Returns the drive letter (upper case) whose folder holds the host's
// current directory most closely, the first of letters on one folder, or
// 0; `rest` gets what follows it.
char current_drive(char* rest) {
    char here[HOST_PATH_CAPACITY];
    if (!getcwd(here, sizeof here)) return 0;
    char best = 0;
    std::size_t best_length = 0;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        char folder[HOST_PATH_CAPACITY];
        char real[PATH_MAX];
        if (!drive_folder(letter, folder)) continue;
        if (!realpath(folder[0] ? folder : "/", real)) continue;
        std::size_t length = std::strlen(real);
        if (length == 1) length = 0;  // the host root: every path is under it
        if (std::strncmp(here, real, length) != 0) continue;
        if (here[length] != '/' && here[length] != '\0') continue;
        if (!best || length > best_length) {
            best = char(letter - 'a' + 'A');
            best_length = length;
        }
    }
    if (best) std::strcpy(rest, here + best_length);
    return best;
}

// Returns true after storing the current directory in Windows form.
bool current_windows_directory(char* out) {
    char rest[HOST_PATH_CAPACITY];
    char letter = current_drive(rest);
    if (!letter) return false;
    out[0] = letter;
    out[1] = ':';
    std::size_t at = 2;
    if (rest[0] == '\0') out[at++] = '\\';
    for (const char* c = rest; *c; ++c) {
        if (at + 1 >= HOST_PATH_CAPACITY) return false;
        out[at++] = (*c == '/') ? '\\' : *c;
    }
    out[at] = '\0';
    return true;
}

// A path taken apart: its root text ("X:", "\\server\share" or "\\server")
// and its names, each pointing into `storage`.
struct SplitPath {
    char storage[HOST_PATH_CAPACITY];
    char root[HOST_PATH_CAPACITY];
    const char* names[MAX_COMPONENTS];
    std::size_t count;
    bool emptied_last;  // the last name was dots and blanks alone
};

// Adds the names of `text` (separated by either slash) to `split`: "." goes,
// ".." takes the last name back, and trailing dots and blanks go from the
// last name (the one that no separator follows) and a single trailing dot
// from the others. Returns false when there are too many names.
bool add_names(SplitPath* split, char* text) {
    char* cursor = text;
    while (*cursor) {
        while (is_separator(*cursor)) ++cursor;
        if (!*cursor) break;
        char* name = cursor;
        while (*cursor && !is_separator(*cursor)) ++cursor;
        bool last = !*cursor;
        if (*cursor) *cursor++ = '\0';
        if (std::strcmp(name, ".") == 0) continue;
        if (std::strcmp(name, "..") == 0) {
            if (split->count) --split->count;
            continue;
        }
        std::size_t length = std::strlen(name);
        if (last) {
            while (length && (name[length - 1] == '.' || name[length - 1] == ' '))
                name[--length] = '\0';
        } else if (length && name[length - 1] == '.') {
            name[--length] = '\0';
        }
        if (!length) {
            // Only a last name can be emptied; the path then ends in the
            // separator before it, as on Windows.
            split->emptied_last = true;
            continue;
        }
        if (split->count == MAX_COMPONENTS) return false;
        split->names[split->count++] = name;
    }
    return true;
}

// Returns true after splitting the absolute Windows path `text` (drive or
// UNC form, modified in place) into `split`.
bool split_absolute(SplitPath* split, char* text) {
    split->count = 0;
    split->emptied_last = false;
    if (is_separator(text[0]) && is_separator(text[1])) {
        char* server = text + 2;
        char* cursor = server;
        while (*cursor && !is_separator(*cursor)) ++cursor;
        std::size_t server_length = std::size_t(cursor - server);
        char* root = split->root;
        root[0] = root[1] = '\\';
        std::memcpy(root + 2, server, server_length);
        root[2 + server_length] = '\0';
        if (!*cursor) return true;
        char* share = ++cursor;
        while (*cursor && !is_separator(*cursor)) ++cursor;
        std::size_t share_length = std::size_t(cursor - share);
        if (share_length) {
            std::size_t at = 2 + server_length;
            root[at] = '\\';
            std::memcpy(root + at + 1, share, share_length);
            root[at + 1 + share_length] = '\0';
        }
        return add_names(split, cursor);
    }
    split->root[0] = text[0];
    split->root[1] = ':';
    split->root[2] = '\0';
    return add_names(split, text + 2);
}

}  // namespace

bool same_name_ignoring_case(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (lower_ascii(*a) != lower_ascii(*b)) return false;
        if (!*a) return true;
    }
}

std::size_t root_length(const char* full) {
    if (full[0] == '\\' && full[1] == '\\') {
        const char* cursor = full + 2;
        while (*cursor && *cursor != '\\') ++cursor;
        if (!*cursor) return std::size_t(cursor - full);
        ++cursor;
        while (*cursor && *cursor != '\\') ++cursor;
        if (*cursor) ++cursor;
        return std::size_t(cursor - full);
    }
    return 3;
}

std::size_t full_windows_path(const char* path, char* full) {
    // Process-wide work space, like the rest of the run's state: a few
    // pages that need not sit on the stack of every path lookup.
    static SplitPath split;
    std::size_t length = std::strlen(path);
    if (length == 0 || length >= HOST_PATH_CAPACITY) return 0;
    char* text = split.storage;
    std::memcpy(text, path, length + 1);
    bool trailing_separator = is_separator(text[length - 1]);

    static char base[HOST_PATH_CAPACITY];
    bool drive_form = is_drive_letter(text[0]) && text[1] == ':';
    bool unc_form = is_separator(text[0]) && is_separator(text[1]);
    if (unc_form || (drive_form && is_separator(text[2]))) {
        if (!split_absolute(&split, text)) return 0;
    } else {
        if (!current_windows_directory(base)) return 0;
        char* relative = text;
        if (drive_form) {
            relative = text + 2;
            if (lower_ascii(text[0]) != lower_ascii(base[0])) {
                base[0] = text[0];
                base[1] = ':';
                base[2] = '\\';
                base[3] = '\0';
            }
        }
        // Names of the current directory come first; the relative text is
        // moved behind them in the same storage.
        static char joined[HOST_PATH_CAPACITY];
        std::size_t base_length = std::strlen(base);
        std::size_t relative_length = std::strlen(relative);
        if (base_length + relative_length + 2 > sizeof joined) return 0;
        std::memcpy(joined, base, base_length + 1);
        if (!drive_form && is_separator(relative[0])) {
            // "\name" starts at the root of the current drive.
            joined[root_length(joined)] = '\0';
        }
        std::strcat(joined, "\\");
        std::strcat(joined, relative);
        std::memcpy(text, joined, std::strlen(joined) + 1);
        if (!split_absolute(&split, text)) return 0;
    }

    char result[HOST_PATH_CAPACITY];
    std::strcpy(result, split.root);
    bool unc = result[0] == '\\';
    if (split.count == 0) {
        if (!unc || std::strlen(path) > std::strlen(split.root)) std::strcat(result, "\\");
    } else {
        // The root and the names come from the text, each name after a
        // separator and a last separator only where the text has one after
        // the last name, so the result is never longer than the text, which
        // fit: no test can make these appends fail.
        for (std::size_t i = 0; i < split.count; ++i) {
            if (!append(result, sizeof result, "\\") ||
                !append(result, sizeof result, split.names[i]))
                return 0;
        }
        if ((trailing_separator || split.emptied_last) && !append(result, sizeof result, "\\"))
            return 0;
    }
    std::size_t result_length = std::strlen(result);
    if (result_length >= win::MAX_PATH) return 0;
    std::memcpy(full, result, result_length + 1);
    return result_length;
}

int host_path_of(const char* path, char* host) {
    char full[HOST_PATH_CAPACITY];
    if (!full_windows_path(path, full)) return ENOENT;
    std::size_t root = root_length(full);
    bool trailing_separator = full[std::strlen(full) - 1] == '\\' && std::strlen(full) > root;
    char* names = full;
    host[0] = '\0';
    if (full[0] == '\\') {
        char prefix[HOST_PATH_CAPACITY];
        if (!prefix_folder(prefix) || !append(host, HOST_PATH_CAPACITY, prefix) ||
            !append(host, HOST_PATH_CAPACITY, "/dosdevices/unc"))
            return ENAMETOOLONG;
        names = full + 2;
    } else {
        if (!drive_folder(full[0], host)) return ENOENT;
        names = full + 3;
    }
    char* cursor = names;
    while (*cursor) {
        char* name = cursor;
        while (*cursor && *cursor != '\\') ++cursor;
        if (*cursor) *cursor++ = '\0';
        if (!*name) continue;
        std::size_t used = std::strlen(host);
        if (!append(host, HOST_PATH_CAPACITY, "/") || !append(host, HOST_PATH_CAPACITY, name))
            return ENAMETOOLONG;
        struct stat status;
        if (lstat(host, &status) == 0) continue;
        // Not there as written: look for the same name in another case.
        host[used] = '\0';
        DIR* folder = opendir(used ? host : "/");
        if (folder) {
            while (struct dirent* entry = readdir(folder)) {
                if (same_name_ignoring_case(entry->d_name, name)) {
                    std::strcpy(name, entry->d_name);
                    break;
                }
            }
            closedir(folder);
        }
        append(host, HOST_PATH_CAPACITY, "/");
        append(host, HOST_PATH_CAPACITY, name);
    }
    if (trailing_separator && !append(host, HOST_PATH_CAPACITY, "/")) return ENAMETOOLONG;
    if (!host[0]) std::strcpy(host, "/");
    return 0;
}

win::DWORD last_error = 0;

}  // namespace posix

namespace posix_calls {

win::DWORD get_full_path_name(const char* path, win::DWORD capacity, char* buffer,
                              char** file_part) {
    int saved = errno;
    char full[posix::HOST_PATH_CAPACITY];
    std::size_t length = posix::full_windows_path(path, full);
    errno = saved;
    if (!length) {
        posix::last_error = win::ERROR_PATH_NOT_FOUND;
        return 0;
    }
    if (length + 1 > capacity) return win::DWORD(length + 1);
    std::memcpy(buffer, full, length + 1);
    if (file_part) {
        char* last = std::strrchr(buffer, '\\');
        *file_part = (last && last[1]) ? last + 1 : nullptr;
    }
    return win::DWORD(length);
}

win::DWORD get_current_directory(win::DWORD capacity, char* buffer) {
    int saved = errno;
    char here[posix::HOST_PATH_CAPACITY];
    bool found = posix::current_windows_directory(here);
    errno = saved;
    if (!found) {
        posix::last_error = win::ERROR_PATH_NOT_FOUND;
        return 0;
    }
    std::size_t length = std::strlen(here);
    if (length + 1 > capacity) return win::DWORD(length + 1);
    std::memcpy(buffer, here, length + 1);
    return win::DWORD(length);
}

win::BOOL set_current_directory(const char* path) {
    int saved = errno;
    char host[posix::HOST_PATH_CAPACITY];
    bool done = posix::host_path_of(path, host) == 0 && chdir(host) == 0;
    errno = saved;
    if (!done) posix::last_error = win::ERROR_PATH_NOT_FOUND;
    return done;
}

int get_drive() {
    int saved = errno;
    char rest[posix::HOST_PATH_CAPACITY];
    char letter = posix::current_drive(rest);
    errno = saved;
    return letter ? letter - 'A' + 1 : 0;
}

win::BOOL path_is_unc(const char* path) { return path[0] == '\\' && path[1] == '\\'; }

win::BOOL path_is_directory(const char* path) {
    int saved = errno;
    char host[posix::HOST_PATH_CAPACITY];
    struct stat status;
    bool folder = posix::host_path_of(path, host) == 0 && stat(host, &status) == 0 &&
                  S_ISDIR(status.st_mode);
    errno = saved;
    return folder;
}

win::BOOL path_file_exists(const char* path) {
    int saved = errno;
    char host[posix::HOST_PATH_CAPACITY];
    struct stat status;
    bool exists = posix::host_path_of(path, host) == 0 && stat(host, &status) == 0;
    errno = saved;
    return exists;
}

}  // namespace posix_calls
