// The floor of the benchmark: the bytes read and nothing more done with
// them. Reads each file given, in the order given, with read() into a
// buffer of the log reader's size and counts the LFs; or, with --folder,
// lists a folder and opens, reads and closes each file in it. Prints the
// count of LFs, or of files. With --folder-as-search the loop also makes
// the two calls a file costs the emulated search and open beyond it: the
// status of each entry listed (its attributes, size and times) and of each
// file opened (only regular files open). That is the floor of the calls
// themselves, under anything the program does.
//
//   bare_read FILE...
//   bare_read --folder FOLDER
//   bare_read --folder-as-search FOLDER
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "stats/text_reader.h"

namespace {

char buffer[TEXT_READER_BUFFER_SIZE];

// Returns the LFs of the file at `path`, or -1 when it cannot be read;
// with `examined`, -1 also when it is not a regular file.
long long lines_of(const char* path, bool examined = false) {
    int fd = open(path, O_RDONLY);
    if (fd < 0) return -1;
    struct stat status;
    if (examined && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(fd);
        return -1;
    }
    long long lines = 0;
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            close(fd);
            return -1;
        }
        for (const char* p = buffer;
             (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(buffer + got - p))));
             ++p)
            ++lines;
    }
    close(fd);
    return lines;
}

// Returns the number of files opened, read and closed in `folder`, or -1;
// `examined` as for lines_of, and every entry's status read as listed.
long long files_of(const char* folder, bool examined) {
    DIR* listing = opendir(folder);
    if (!listing) return -1;
    struct stat status;
    long long files = 0;
    std::string path = folder;
    path += '/';
    std::size_t stem = path.size();
    while (struct dirent* entry = readdir(listing)) {
        if (entry->d_name[0] == '.') continue;
        if (examined && fstatat(dirfd(listing), entry->d_name, &status, 0) != 0) continue;
        path.resize(stem);
        path += entry->d_name;
        if (lines_of(path.c_str(), examined) < 0) {
            closedir(listing);
            return -1;
        }
        ++files;
    }
    closedir(listing);
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    bool as_search = argc == 3 && std::strcmp(argv[1], "--folder-as-search") == 0;
    if (argc == 3 && (as_search || std::strcmp(argv[1], "--folder") == 0)) {
        long long files = files_of(argv[2], as_search);
        if (files < 0) {
            std::fprintf(stderr, "bare_read: cannot read the files of %s\n", argv[2]);
            return 1;
        }
        std::printf("%lld\n", files);
        return 0;
    }
    long long lines = 0;
    for (int i = 1; i < argc; ++i) {
        long long count = lines_of(argv[i]);
        if (count < 0) {
            std::fprintf(stderr, "bare_read: cannot read %s\n", argv[i]);
            return 1;
        }
        lines += count;
    }
    std::printf("%lld\n", lines);
    return 0;
}
