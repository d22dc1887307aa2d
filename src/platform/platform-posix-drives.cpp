// Drives on POSIX: the prefix, the host folder of each drive letter, the
// current directory in Windows form, and the mapping of a Windows path onto
// a host path, with the folder of the last search kept mapped for the files
// found in it.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix-host.h"

namespace posix {

namespace {

// Returns true after storing the prefix folder in `out`.
bool prefix_folder(char* out) {
    out[0] = '\0';
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix && *prefix) return append_text(out, HOST_PATH_CAPACITY, prefix);
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        struct passwd* user = getpwuid(getuid());
        home = (user && user->pw_dir && *user->pw_dir) ? user->pw_dir : "";
    }
    return append_text(out, HOST_PATH_CAPACITY, home) &&
           append_text(out, HOST_PATH_CAPACITY, "/.wine");
}

// Returns true after storing in `out` the host folder of drive `letter`;
// "" stands for the host root, so that appending "/name" gives "/name".
bool drive_folder(char letter, char* out) {
    char prefix[HOST_PATH_CAPACITY];
    if (!prefix_folder(prefix)) return false;
    char devices[HOST_PATH_CAPACITY] = "";
    struct stat status;
    if (!append_text(devices, sizeof devices, prefix) ||
        !append_text(devices, sizeof devices, "/dosdevices"))
        return false;
    letter = lower_ascii(letter);
    if (stat(devices, &status) == 0 && S_ISDIR(status.st_mode)) {
        char entry[4] = {'/', letter, ':', '\0'};
        out[0] = '\0';
        if (!append_text(out, HOST_PATH_CAPACITY, devices) ||
            !append_text(out, HOST_PATH_CAPACITY, entry))
            return false;
        return lstat(out, &status) == 0;
    }
    out[0] = '\0';
    if (letter == 'c')
        return append_text(out, HOST_PATH_CAPACITY, prefix) &&
               append_text(out, HOST_PATH_CAPACITY, "/drive_c");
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
            best = upper_ascii(letter);
            best_length = length;
        }
    }
    if (best) std::strcpy(rest, here + best_length);
    return best;
}

// The host folder of the last search, so that the files found in it open
// without the drive and every name of the folder looked up again. It holds
// for as long as the prefix it was mapped under stays the prefix; a file
// that does not open through it is mapped afresh, so only a success can
// come from it.
struct KeptFolder {
    bool valid;
    char prefix[HOST_PATH_CAPACITY];
    char folder[win::MAX_PATH];  // the full Windows path, last separator included
    char host[HOST_PATH_CAPACITY];
};

KeptFolder kept_folder;

// Returns true after storing in `host` the host path of the full Windows
// path `full` through the kept folder, when `full` names an entry in it.
bool host_path_in_kept_folder(const char* full, char* host) {
    if (!kept_folder.valid) return false;
    const char* name = std::strrchr(full, '\\') + 1;
    std::size_t folder_length = std::size_t(name - full);
    if (!*name || std::strncmp(full, kept_folder.folder, folder_length) != 0 ||
        kept_folder.folder[folder_length] != '\0')
        return false;
    char prefix[HOST_PATH_CAPACITY];
    if (!prefix_folder(prefix) || std::strcmp(prefix, kept_folder.prefix) != 0) return false;
    std::strcpy(host, kept_folder.host);
    std::size_t length = std::strlen(host);
    if (length && host[length - 1] == '/') host[length - 1] = '\0';
    return append_text(host, HOST_PATH_CAPACITY, "/") &&
           append_text(host, HOST_PATH_CAPACITY, name);
}

}  // namespace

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

char current_drive_letter() {
    char rest[HOST_PATH_CAPACITY];
    return current_drive(rest);
}

int host_path_of(const char* path, char* host) {
    char full[HOST_PATH_CAPACITY];
    if (!full_windows_path(path, full)) return ENOENT;
    std::size_t root = root_length(full);
    bool trailing_separator = full[std::strlen(full) - 1] == '\\' && std::strlen(full) > root;
    char* names = full;
    host[0] = '\0';
    if (path_form(full) == PATH_UNC) {
        char prefix[HOST_PATH_CAPACITY];
        if (!prefix_folder(prefix) || !append_text(host, HOST_PATH_CAPACITY, prefix) ||
            !append_text(host, HOST_PATH_CAPACITY, "/dosdevices/unc"))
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
        if (!append_text(host, HOST_PATH_CAPACITY, "/") ||
            !append_text(host, HOST_PATH_CAPACITY, name))
            return ENAMETOOLONG;
        struct stat status;
        if (stat(host, &status) == 0) continue;
        // Not there as written, or a link that leads nowhere: the first entry
        // of the folder, in the host's order, that equals the name but for
        // case, as Wine takes it; that may be the broken link itself.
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
        append_text(host, HOST_PATH_CAPACITY, "/");
        append_text(host, HOST_PATH_CAPACITY, name);
    }
    if (trailing_separator && !append_text(host, HOST_PATH_CAPACITY, "/")) return ENAMETOOLONG;
    if (!host[0]) std::strcpy(host, "/");
    return 0;
}

int host_path_of_search_folder(const char* folder, char* host) {
    kept_folder.valid = false;
    int error = host_path_of(folder, host);
    if (error || std::strlen(folder) >= sizeof kept_folder.folder ||
        !prefix_folder(kept_folder.prefix))
        return error;
    std::strcpy(kept_folder.folder, folder);
    std::strcpy(kept_folder.host, host);
    kept_folder.valid = true;
    return 0;
}

int open_host_file(const char* path, int flags) {
    char host[HOST_PATH_CAPACITY];
    char full[HOST_PATH_CAPACITY];
    if (full_windows_path(path, full) && host_path_in_kept_folder(full, host)) {
        int fd = open(host, flags);
        if (fd >= 0) return fd;
    }
    int error = host_path_of(path, host);
    if (error) {
        errno = error;
        return -1;
    }
    return open(host, flags);
}

}  // namespace posix

namespace win {

void note_missing_folder(const char* folder) {
    posix::ErrnoKept kept;
    char host[posix::HOST_PATH_CAPACITY];
    struct stat status;
    const char* advice = "set WINEPREFIX to the station's Wine prefix";
    if (posix::host_path_of(folder, host) != 0) {
        std::fprintf(stderr, "stalvik: no log folder at %s, on no drive of the Wine prefix; %s\n",
                     folder, advice);
        return;
    }
    if (stat(host, &status) == 0 && S_ISDIR(status.st_mode)) return;
    std::size_t length = std::strlen(host);
    if (length > 1 && host[length - 1] == '/') host[length - 1] = '\0';
    std::fprintf(stderr, "stalvik: no log folder at %s; %s\n", host, advice);
}

}  // namespace win
