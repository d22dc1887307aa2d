// The file search: order, attributes, sizes, times and failure codes.
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/platform.h"

namespace {

struct Found {
    std::string name;
    win::DWORD attributes;
    win::DWORD size;
    bool operator==(const Found& other) const {
        return name == other.name && attributes == other.attributes && size == other.size;
    }
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << f.name << " 0x" << std::hex << f.attributes << std::dec << " " << f.size;
}

// Returns every entry the search delivers, or nothing with `*error` set.
std::vector<Found> search(const std::string& pattern, win::DWORD* error) {
    win::WIN32_FIND_DATAA data;
    std::vector<Found> found;
    win::HANDLE handle = win::FindFirstFileA(pattern.c_str(), &data);
    if (handle == win::INVALID_HANDLE_VALUE) {
        *error = win::GetLastError();
        return found;
    }
    do found.push_back({data.cFileName, data.dwFileAttributes, data.nFileSizeLow});
    while (win::FindNextFileA(handle, &data));
    *error = win::GetLastError();
    EXPECT_TRUE(win::FindClose(handle));
    return found;
}

struct SearchCase {
    std::string pattern;
    std::vector<Found> entries;
    win::DWORD error;
    // Where Wine gives another code than the one held here, what it gives;
    // each such row says why.
    win::DWORD wine_error = 0;
};

TEST(FileSearch, Table) {
    const std::string logs = FIXTURE + "\\logs\\";
    const SearchCase cases[] = {
        {logs + "*",
         {{".", 0x10, 0},
          {"..", 0x10, 0},
          {".hidden", 0x22, 0},
          {"12023LG.TXT", 0x20, 0},
          {"A.txt", 0x21, 0},
          {"b.txt", 0x20, 3},
          {"emptydir", 0x10, 0},
          {"sub", 0x10, 0}},
         win::ERROR_NO_MORE_FILES},
        // Catches "*.*" read as a mask that wants a dot.
        {logs + "*.*",
         {{".", 0x10, 0},
          {"..", 0x10, 0},
          {".hidden", 0x22, 0},
          {"12023LG.TXT", 0x20, 0},
          {"A.txt", 0x21, 0},
          {"b.txt", 0x20, 3},
          {"emptydir", 0x10, 0},
          {"sub", 0x10, 0}},
         win::ERROR_NO_MORE_FILES},
        {logs + "*lg.txt", {{"12023LG.TXT", 0x20, 0}}, win::ERROR_NO_MORE_FILES},
        {logs + "?.txt", {{"A.txt", 0x21, 0}, {"b.txt", 0x20, 3}}, win::ERROR_NO_MORE_FILES},
        {logs + "B.TXT", {{"b.txt", 0x20, 3}}, win::ERROR_NO_MORE_FILES},
        {logs + "emptydir\\*.*", {{".", 0x10, 0}, {"..", 0x10, 0}}, win::ERROR_NO_MORE_FILES},
        {FIXTURE + "\\LOGS\\SUB\\*", {{".", 0x10, 0}, {"..", 0x10, 0}}, win::ERROR_NO_MORE_FILES},
        {logs + "nomatch*", {}, win::ERROR_FILE_NOT_FOUND},
        // No match is ERROR_FILE_NOT_FOUND; Wine says ERROR_NO_MORE_FILES
        // when the only match cannot be examined.
        {logs + "dangling", {}, win::ERROR_FILE_NOT_FOUND, win::ERROR_NO_MORE_FILES},
        {logs + "loop1", {}, win::ERROR_FILE_NOT_FOUND, win::ERROR_NO_MORE_FILES},
        {FIXTURE + "\\nofolder\\*", {}, win::ERROR_PATH_NOT_FOUND},
        // A folder that is a file, a link loop or a link to nothing is no
        // folder, and a search that cannot start there finds nothing; Wine
        // calls the name invalid or unresolvable, which a run reports as an
        // input/output error.
        {logs + "b.txt\\*lg.txt", {}, win::ERROR_PATH_NOT_FOUND, win::ERROR_INVALID_NAME},
        {logs + "loop1\\*lg.txt", {}, win::ERROR_PATH_NOT_FOUND, win::ERROR_CANT_RESOLVE_FILENAME},
        {logs + "dangling\\*lg.txt", {}, win::ERROR_PATH_NOT_FOUND, win::ERROR_INVALID_NAME},
        {logs, {}, win::ERROR_FILE_NOT_FOUND},
        {logs + "B.TXT**", {{"b.txt", 0x20, 3}}, win::ERROR_NO_MORE_FILES},
        // Names in the order of their upper-case forms, as NTFS and Wine keep
        // them: digits, then letters, then "[", "_", "`", "{" and "~", so "Z"
        // comes before "_"; names equal but for case by their bytes.
        {FIXTURE + "\\order\\*.txt",
         {{"a1b.txt", 0x20, 0},
          {"a9b.txt", 0x20, 0},
          {"AB.txt", 0x20, 0},
          {"Ab.txt", 0x20, 0},
          {"ab.txt", 0x20, 0},
          {"aZb.txt", 0x20, 0},
          {"a[b.txt", 0x20, 0},
          {"a_b.txt", 0x20, 0},
          {"a`b.txt", 0x20, 0},
          {"a{b.txt", 0x20, 0},
          {"zz.txt", 0x20, 0},
          {"_z.txt", 0x20, 0},
          {"~y.txt", 0x20, 0}},
         win::ERROR_NO_MORE_FILES},
        {"", {}, win::ERROR_PATH_NOT_FOUND},
        {"Q:\\*", {}, win::ERROR_PATH_NOT_FOUND},
    };
    for (const SearchCase& c : cases) {
        errno = 77;
        win::DWORD error = 0;
        EXPECT_EQ(search(c.pattern, &error), c.entries) << c.pattern;
        EXPECT_EQ(error, (c.wine_error && under_wine()) ? c.wine_error : c.error) << c.pattern;
        EXPECT_EQ(errno, 77) << c.pattern;
    }
}

// A name of the path that as written is a link leading nowhere is taken in
// another case that names a real folder, when that comes first in the
// host's order of the folder, as the fixture makes it.
TEST(FileSearch, PastALinkThatLeadsNowhere) {
    win::DWORD error = 0;
    std::vector<Found> listed = search(FIXTURE + "\\past-link\\LOGS*", &error);
    ASSERT_EQ(listed.size(), 1u) << "the fixture holds one real folder beside its link";
    std::string as_written = FIXTURE + "\\past-link\\logs" + listed[0].name.substr(4);
    EXPECT_EQ(search(as_written + "\\*.txt", &error), (std::vector<Found>{{"a.txt", 0x20, 0}}));
    EXPECT_EQ(error, win::ERROR_NO_MORE_FILES);
    int fd = win::_open((as_written + "\\a.txt").c_str(), win::OPEN_READ_BINARY);
    EXPECT_GE(fd, 0);
    if (fd >= 0) win::_close(fd);
}

// "." and ".." come before every other name, also before names whose
// first byte sorts below the dot's.
TEST(FileSearch, DotEntriesBeforeNamesThatSortBelowThem) {
    win::DWORD error = 0;
    EXPECT_EQ(search(FIXTURE + "\\dots-first\\*", &error),
              (std::vector<Found>{{".", 0x10, 0},
                                  {"..", 0x10, 0},
                                  {"!c.txt", 0x20, 0},
                                  {"+b.txt", 0x20, 0},
                                  {"-a.txt", 0x20, 0},
                                  {"a.txt", 0x20, 0}}));
    EXPECT_EQ(error, win::ERROR_NO_MORE_FILES);
}

// A folder of the path that is not there as written is found in another
// case by its whole name only: Quiller and QuillerstationX are not
// Quillerstation.
TEST(FileSearch, CaseBlindLookupTakesWholeNames) {
    const std::string folder = FIXTURE + "\\whole-names\\";
    win::DWORD error = 0;
    EXPECT_EQ(search(folder + "quillerstation\\logs\\*.txt", &error), std::vector<Found>{});
    EXPECT_EQ(error, win::ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(search(folder + "QUILLER\\LOGS\\*.txt", &error),
              (std::vector<Found>{{"a.txt", 0x20, 0}}));
    EXPECT_EQ(search(folder + "quillerstationx\\logs\\*.txt", &error),
              (std::vector<Found>{{"a.txt", 0x20, 0}}));
    errno = 0;
    EXPECT_LT(win::_open((folder + "Quillerstation\\logs\\a.txt").c_str(), win::OPEN_READ_BINARY),
              0);
    EXPECT_EQ(errno, ENOENT);
    win::FileStatus status;
    EXPECT_NE(win::stat_path((folder + "QUILLERSTATION").c_str(), &status), 0);
}

TEST(FileSearch, DriveRootHasNoDotEntries) {
    win::DWORD error = 0;
    std::vector<Found> found = search("C:\\*", &error);
    bool fixture_seen = false;
    for (const Found& f : found) {
        EXPECT_NE(f.name, ".");
        EXPECT_NE(f.name, "..");
        if (f.name == "stalvik-fixture") fixture_seen = true;
    }
    EXPECT_TRUE(fixture_seen);
}

TEST(FileSearch, AFolderOfManyEntries) {
    std::vector<Found> expected;
    for (int i = 100; i < 250; ++i) {
        expected.push_back({"N" + std::to_string(i) + ".TXT", 0x20, 0});
        expected.push_back({"n" + std::to_string(i) + ".txt", 0x20, 0});
    }
    win::DWORD error = 0;
    EXPECT_EQ(search(FIXTURE + "\\many\\*.txt", &error), expected);
    EXPECT_EQ(error, win::ERROR_NO_MORE_FILES);
}

TEST(FileSearch, HandlesThatAreNoSearch) {
    const win::HANDLE handles[] = {win::INVALID_HANDLE_VALUE, nullptr};
    for (win::HANDLE handle : handles) {
        win::WIN32_FIND_DATAA data;
        errno = 77;
        EXPECT_FALSE(win::FindNextFileA(handle, &data)) << handle;
        EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE) << handle;
        EXPECT_FALSE(win::FindClose(handle)) << handle;
        EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE) << handle;
        EXPECT_EQ(errno, 77) << handle;
    }
}

TEST(FileSearch, AccessTimeAsFiletime) {
    win::WIN32_FIND_DATAA data;
    win::HANDLE handle = win::FindFirstFileA((FIXTURE + "\\files\\old.txt").c_str(), &data);
    ASSERT_NE(handle, win::INVALID_HANDLE_VALUE);
    // 2020-01-02 03:04:05 UTC in 100 ns ticks since 1601-01-01.
    std::uint64_t ticks = (std::uint64_t(1577934245) + 11644473600u) * 10000000u;
    EXPECT_EQ(data.ftLastAccessTime.dwLowDateTime, win::DWORD(ticks));
    EXPECT_EQ(data.ftLastAccessTime.dwHighDateTime, win::DWORD(ticks >> 32));
    win::FindClose(handle);
}

}  // namespace
