// File access and the shell's path tests: what opens, what _stat says, and
// the errno values of failures.
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/platform.h"

namespace {

struct OpenCase {
    std::string path;
    int error;  // 0: opens
    bool posix_only;
};

TEST(Open, Table) {
    const std::string logs = FIXTURE + "\\logs\\";
    const std::string files = FIXTURE + "\\files\\";
    const OpenCase cases[] = {
        {logs + "b.txt", 0, false},
        {logs + "\\b.txt", 0, false},
        {FIXTURE + "\\LOGS\\B.TXT", 0, false},
        {files + "with blank.txt", 0, false},
        {logs + "sub", EACCES, false},
        {logs + "missing.txt", ENOENT, false},
        {FIXTURE + "\\nofolder\\x.txt", ENOENT, false},
        {logs + "dangling", ENOENT, false},
        {logs + "b.txt\\x", ENOENT, false},
        // A name longer than a folder can hold.
        {"C:\\" + std::string(256, 'n'), ENOENT, false},
        {files + "loop1", EINVAL, false},
        // The real calls open these and would block or never end.
        {FIXTURE + "\\devices\\fifo.txt", EACCES, true},
        {FIXTURE + "\\devices\\zero.txt", EACCES, true},
    };
    for (const OpenCase& c : cases) {
        if (c.posix_only && under_wine()) continue;
        errno = 0;
        int fd = win::_open(c.path.c_str(), win::OPEN_READ_BINARY);
        if (c.error == 0) {
            EXPECT_GE(fd, 0) << c.path << ": errno " << errno;
            if (fd >= 0) {
                EXPECT_EQ(win::_close(fd), 0);
            }
        } else {
            EXPECT_EQ(fd, -1) << c.path;
            EXPECT_EQ(errno, c.error) << c.path;
        }
    }
}

TEST(Open, ReadsTheBytesAsTheyAre) {
    int fd = win::_open((FIXTURE + "\\files\\header.txt").c_str(), win::OPEN_READ_BINARY);
    ASSERT_GE(fd, 0);
    char buffer[64];
    EXPECT_EQ(win::_read(fd, buffer, sizeof buffer), 11);
    EXPECT_EQ(std::string(buffer, 11), "day month\r\n");
    EXPECT_EQ(win::_read(fd, buffer, sizeof buffer), 0);
    win::_close(fd);
}

struct StatCase {
    std::string path;
    int result;
    bool folder;
    bool writable;
};

TEST(Stat, Table) {
    const StatCase cases[] = {
        {FIXTURE + "\\logs", 0, true, true},
        {FIXTURE + "\\logs\\", -1, false, false},
        {FIXTURE + "\\logs\\b.txt", 0, false, true},
        {FIXTURE + "\\LOGS\\B.TXT", 0, false, true},
        {FIXTURE + "\\logs\\A.txt", 0, false, false},
        {FIXTURE + "\\logs\\missing", -1, false, false},
        {FIXTURE + "\\logs\\b.txt\\x", -1, false, false},
        {"C:", -1, false, false},
        {"C:\\", 0, true, true},
        {"C:/", 0, true, true},
        {FIXTURE + "\\logs/", -1, false, false},
        {"Q:\\x", -1, false, false},
        {"", -1, false, false},
    };
    for (const StatCase& c : cases) {
        win::FileStatus status = {};
        errno = 0;
        EXPECT_EQ(win::stat_path(c.path.c_str(), &status), c.result) << c.path;
        if (c.result == 0) {
            EXPECT_EQ((status.st_mode & win::FILE_STATUS_FOLDER) != 0, c.folder) << c.path;
            // _S_IWRITE, unless the file is read-only; _S_IREAD always.
            EXPECT_EQ((status.st_mode & 0x80) != 0, c.writable) << c.path;
            EXPECT_NE(status.st_mode & 0x100, 0) << c.path;
        } else {
            EXPECT_EQ(errno, ENOENT) << c.path;
        }
    }
    win::FileStatus status = {};
    ASSERT_EQ(win::stat_path((FIXTURE + "\\logs\\b.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 3);
}

TEST(ShellPaths, UncAndLocal) {
    EXPECT_TRUE(win::PathIsUNCA("\\\\srv\\share"));
    EXPECT_TRUE(win::PathIsUNCA("\\\\srv"));
    EXPECT_FALSE(win::PathIsUNCA("C:\\x"));
    EXPECT_FALSE(win::PathIsUNCA("\\x"));

    EXPECT_TRUE(win::PathIsDirectoryA("\\\\srv\\share\\folder"));
    EXPECT_FALSE(win::PathIsDirectoryA("\\\\srv\\share\\file.txt"));
    EXPECT_FALSE(win::PathIsDirectoryA("\\\\srv\\share\\missing"));
    EXPECT_TRUE(win::PathFileExistsA("\\\\srv\\share\\file.txt"));
    EXPECT_FALSE(win::PathFileExistsA("\\\\srv\\share\\missing"));

    EXPECT_TRUE(win::PathIsDirectoryA((FIXTURE + "\\logs").c_str()));
    EXPECT_FALSE(win::PathIsDirectoryA((FIXTURE + "\\logs\\b.txt").c_str()));
    EXPECT_TRUE(win::PathFileExistsA((FIXTURE + "\\logs\\b.txt").c_str()));
    EXPECT_FALSE(win::PathFileExistsA((FIXTURE + "\\logs\\missing").c_str()));
    // A drive that no folder stands for.
    EXPECT_FALSE(win::PathIsDirectoryA("Q:\\x"));
    EXPECT_FALSE(win::PathFileExistsA("Q:\\x"));
}

}  // namespace
