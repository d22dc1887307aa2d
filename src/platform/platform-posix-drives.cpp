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
        struct passwd* user = call_host(::getpwuid, getuid());
        home = (user && user->pw_dir && *user->pw_dir) ? user->pw_dir : "";
    }
    return append_text(out, HOST_PATH_CAPACITY, home) &&
           append_text(out, HOST_PATH_CAPACITY, "/.wine");
}

// What drive_folder gives for a letter that names no host folder.
constexpr int DRIVE_NOT_MAPPED = -1;

// Returns 0 after storing in `out` the host folder of drive `letter` ("" stands
// for the host root, so that appending "/name" gives "/name"),
// DRIVE_NOT_MAPPED, or the errno value of a host call that failed
// otherwise: a prefix that cannot be examined must not pass for one that
// maps no drive.
int drive_folder(char letter, char* out) {
    char prefix[HOST_PATH_CAPACITY];
    if (!prefix_folder(prefix)) return DRIVE_NOT_MAPPED;
    char devices[HOST_PATH_CAPACITY] = "";
    struct stat status;
    if (!append_text(devices, sizeof devices, prefix) ||
        !append_text(devices, sizeof devices, "/dosdevices"))
        return DRIVE_NOT_MAPPED;
    letter = lower_ascii(letter);
    bool found = call_host(::stat, devices, &status) == 0;
    if (found && S_ISDIR(status.st_mode)) {
        char entry[4] = {'/', letter, ':', '\0'};
        out[0] = '\0';
        if (!append_text(out, HOST_PATH_CAPACITY, devices) ||
            !append_text(out, HOST_PATH_CAPACITY, entry))
            return DRIVE_NOT_MAPPED;
        if (call_host(::lstat, out, &status) == 0) return 0;
        // The folder was there a moment ago, so only a link that is not
        // there says that the letter is not mapped.
        return host_error_means(host_error(), NO_SUCH_ENTRY) ? DRIVE_NOT_MAPPED : host_error();
    }
    // No dosdevices folder, or something else of that name: the defaults.
    if (!found && !host_error_means(host_error(), NOTHING_THERE)) return host_error();
    out[0] = '\0';
    if (letter == 'c')
        return append_text(out, HOST_PATH_CAPACITY, prefix) &&
                       append_text(out, HOST_PATH_CAPACITY, "/drive_c")
                   ? 0
                   : DRIVE_NOT_MAPPED;
    return letter == 'z' ? 0 : DRIVE_NOT_MAPPED;
}

// Returns 0 after storing in `found` the drive letter (upper case) whose
// folder holds the host's current directory most closely, the first of
// letters on one folder, or 0 when none does, and in `rest` what follows
// it; or the errno value of a host call that failed, since another drive
// would then pass for the current one.
int current_drive(char* found, char* rest) {
    char here[HOST_PATH_CAPACITY];
    if (!call_host(::getcwd, here, sizeof here)) return host_error();
    char best = 0;
    std::size_t best_length = 0;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        char folder[HOST_PATH_CAPACITY];
        char real[PATH_MAX];
        int error = drive_folder(letter, folder);
        if (error == DRIVE_NOT_MAPPED) continue;
        if (error) return error;
        if (!call_host(::realpath, folder[0] ? folder : "/", real)) {
            // A drive whose link leads nowhere holds no current directory.
            if (host_error_means(errno, LEADS_NOWHERE)) continue;
            return host_error();
        }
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
    *found = best;
    return 0;
}

// The host folder of the last search, so that the files found in it open
// without the drive and every name of the folder looked up again. It holds
// for as long as the prefix it was mapped under stays the prefix; a file
// that is not there through it is mapped afresh.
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

// Replaces `name` by the first entry of `folder`, in the host's order, that
// equals it but for case. Returns 0, also when there is none or `folder` is
// missing or no folder (the name then stays as written and fails where it
// is used), or the errno value of a listing that failed otherwise, which
// must not pass for a name that is not there.
int find_ignoring_case(const char* folder, char* name) {
    DIR* listing = call_host(::opendir, folder);
    if (!listing) return host_error_means(errno, NOTHING_THERE) ? 0 : host_error();
    int error = 0;
    for (;;) {
        errno = 0;
        struct dirent* entry = call_host(::readdir, listing);
        if (!entry) {
            error = errno;
            break;
        }
        if (same_name_ignoring_case(entry->d_name, name)) {
            std::strcpy(name, entry->d_name);
            break;
        }
    }
    // Nothing is lost when a listing only read fails to close.
    call_host(::closedir, listing);
    return error;
}

}  // namespace

bool current_windows_directory(char* out) {
    char rest[HOST_PATH_CAPACITY];
    char letter = 0;
    if (current_drive(&letter, rest) != 0 || !letter) return false;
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
    char letter = 0;
    return current_drive(&letter, rest) == 0 ? letter : 0;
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
        int error = drive_folder(full[0], host);
        if (error) return error == DRIVE_NOT_MAPPED ? ENOENT : error;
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
        if (call_host(::stat, host, &status) == 0) continue;
        // Not there as written, or a link that leads nowhere: the first entry
        // of the folder, in the host's order, that equals the name but for
        // case, as Wine takes it; that may be the broken link itself.
        host[used] = '\0';
        int error = find_ignoring_case(used ? host : "/", name);
        if (error) return error;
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

namespace {

// Returns what open(2) gives, made again when a signal cut it short, which
// then leaves errno as it was.
int open_uninterrupted(const char* path, int flags) {
    int before = errno;
    int fd;
    do fd = call_host(::open, path, flags);
    while (fd < 0 && host_error_means(errno, CUT_SHORT));
    if (fd >= 0) errno = before;
    return fd;
}

}  // namespace

int open_host_file(const char* path, int flags) {
    char host[HOST_PATH_CAPACITY];
    char full[HOST_PATH_CAPACITY];
    if (full_windows_path(path, full) && host_path_in_kept_folder(full, host)) {
        int fd = open_uninterrupted(host, flags);
        // A file that is not there through the kept folder, or is a link
        // there that leads nowhere (a loop too), may be there through a
        // fresh mapping, which looks its name up again without regard to
        // case; any other failure is the file's own.
        if (fd >= 0 || !host_error_means(errno, LEADS_NOWHERE)) return fd;
    }
    int error = host_path_of(path, host);
    if (error) {
        errno = error;
        return -1;
    }
    return open_uninterrupted(host, flags);
}

}  // namespace posix

namespace win {

void note_missing_folder(const char* folder) {
    posix::ErrnoKept kept;
    char host_folder[posix::HOST_PATH_CAPACITY];
    struct stat status;
    // Set, even to a folder that is not there, WINEPREFIX is what to check.
    const char* prefix = std::getenv("WINEPREFIX");
    const char* advice = prefix && *prefix ? "check that WINEPREFIX names the station's Wine prefix"
                                           : "set WINEPREFIX to the station's Wine prefix";
    if (posix::host_path_of(folder, host_folder) != 0) {
        std::fprintf(stderr, "stalvik: no log folder at %s, on no drive of the Wine prefix; %s\n",
                     folder, advice);
        return;
    }
    if (posix::call_host(::stat, host_folder, &status) == 0 && S_ISDIR(status.st_mode)) return;
    std::size_t length = std::strlen(host_folder);
    if (length > 1 && host_folder[length - 1] == '/') host_folder[length - 1] = '\0';
    std::fprintf(stderr, "stalvik: no log folder at %s; %s\n", host_folder, advice);
}

}  // namespace win
