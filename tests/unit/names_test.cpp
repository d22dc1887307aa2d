// Log file names: the date read from their leading digits, the date
// filter, and the skips of the enumeration.
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/discovery.h"
#include "support/fake_platform.h"

namespace {

struct NameCase {
    const char* name;
    std::uint32_t month;
    std::uint32_t year;
};

const NameCase NAME_CASES[] = {
    {"82023lg.txt", 8, 2023},
    {"122023lg.txt", 12, 2023},
    {"082023lg.txt", 8, 2023},
    {"02023lg.txt", 0, 2023},
    {"002023lg.txt", 0, 2023},
    {"992023lg.txt", 99, 2023},
    {"2023lg.txt", 0, 4},
    {"1234567lg.txt", 0, 7},
    {"Backup82023lg.txt", 0, 0},
    {"lg.txt", 0, 0},
    {"", 0, 0},
    {"123456789012345678901234567890lg.txt", 0, 30},
    {"12345", 1, 2345},
};

TEST(DateFromName, LeadingDigits) {
    for (const NameCase& c : NAME_CASES) {
        LogFileEntry entry = {};
        read_date_from_name(c.name, &entry);
        EXPECT_EQ(entry.month, c.month) << c.name;
        EXPECT_EQ(entry.year, c.year) << c.name;
    }
}

// Catches the 18-digit cap of the digit buffer dropped: the digits past it
// would be copied over the stack behind the buffer, and a name of 255
// digits reaches far enough to break the caller's frame.
TEST(DateFromName, LongDigitRunsAreCountedNotCopied) {
    for (std::size_t digits : {18, 19, 64, 255}) {
        const std::string name = std::string(digits, '7') + (digits < 255 ? "lg.txt" : "");
        LogFileEntry entry = {};
        read_date_from_name(name.c_str(), &entry);
        EXPECT_EQ(entry.month, 0u) << digits << " digits";
        EXPECT_EQ(entry.year, digits) << digits << " digits";
    }
}

TEST(DateFromName, DigitTestUsesTheLowEightBits) {
    for (int c = -300; c < 600; ++c) {
        int low = c & 0xFF;
        EXPECT_EQ(is_decimal_digit(c), low >= '0' && low <= '9') << c;
    }
}

struct FilterCase {
    DateFilter filter;
    const char* name;
    bool accepted;
};

const FilterCase FILTER_CASES[] = {
    {{0, 0}, "Backup82023lg.txt", true}, {{2023, 8}, "82023lg.txt", true},
    {{2023, 8}, "082023lg.txt", true},   {{2023, 8}, "122023lg.txt", false},
    {{2023, 8}, "82022lg.txt", false},   {{0, 8}, "82022lg.txt", true},
    {{0, 8}, "82023lg.txt", true},       {{0, 8}, "2023lg.txt", false},
    {{2023, 0}, "002023lg.txt", true},   {{2023, 1}, "002023lg.txt", false},
    {{4, 0}, "2023lg.txt", true},        {{2023, 0}, "Backup82023lg.txt", false},
};

TEST(DateFilter, AcceptsByYearAndMonth) {
    for (const FilterCase& c : FILTER_CASES) {
        LogFileEntry entry = {};
        read_date_from_name(c.name, &entry);
        date_filter = c.filter;
        EXPECT_EQ(passes_date_filter(&entry), c.accepted)
            << c.name << " year " << c.filter.year << " month " << c.filter.month;
    }
    date_filter = {0, 0};
}

// Runs the enumeration over a scripted search; returns the listed names.
std::vector<std::string> collect(const std::vector<FakeEntry>& entries, int* result,
                                 DateFilter filter = {0, 0},
                                 win::DWORD start_error = win::ERROR_FILE_NOT_FOUND,
                                 win::DWORD end_error = win::ERROR_NO_MORE_FILES) {
    fake_search(entries, start_error, end_error);
    release_log_files();
    date_filter = filter;
    *result = collect_log_files("C:\\logs\\*");
    // Catches the search left open.
    EXPECT_EQ(fake_searches_open(), 0);
    restore_platform();
    date_filter = {0, 0};
    std::vector<std::string> names;
    for (LogFileEntry* entry = log_file_list; entry; entry = entry->next)
        names.push_back(entry->name);
    EXPECT_EQ(names.size(), log_file_count);
    return names;
}

TEST(Enumeration, SkipsVolumeLabelsDotFoldersAndBackups) {
    std::vector<FakeEntry> entries = {
        {".", 0x10},
        {"..", 0x10},
        {"label", 0x08},
        {"82023lg.txt", 0x20},
        {"backup82023lg.txt", 0x20},
        {"Backup82023lg.txt", 0x20},
        {"backup", 0x10},
        {"backu", 0x20},
        {"hidden", 0x27},
        {"72023lg.txt", 0x10},
        {".", 0x20},
        {"...", 0x10},
    };
    int result = -1;
    std::vector<std::string> names = collect(entries, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(names, (std::vector<std::string>{"82023lg.txt", "Backup82023lg.txt", "backu",
                                               "hidden", "72023lg.txt", ".", "..."}));
}

TEST(Enumeration, EntryFieldsComeFromTheSearchRecord) {
    int result = -1;
    collect({{"72023lg.txt", 0x131}}, &result);
    ASSERT_NE(log_file_list, nullptr);
    EXPECT_EQ(log_file_list->attributes, 0x31);
    EXPECT_EQ(log_file_list->folder_flag, 0x10);
    EXPECT_EQ(log_file_list->file_size, 10u);
    EXPECT_EQ(log_file_list->month, 7u);
    EXPECT_EQ(log_file_list->year, 2023u);
}

TEST(Enumeration, RejectedEntriesAreNotCounted) {
    int result = -1;
    std::vector<std::string> names = collect(
        {{"82023lg.txt", 0x20}, {"92023lg.txt", 0x20}, {"82022lg.txt", 0x20}}, &result, {0, 8});
    EXPECT_EQ(names, (std::vector<std::string>{"82023lg.txt", "82022lg.txt"}));
}

struct StartFailure {
    win::DWORD error;
    int result;
};

TEST(Enumeration, ASearchThatCannotStartSpeaksForItself) {
    const StartFailure cases[] = {
        {win::ERROR_FILE_NOT_FOUND, 0},      {win::ERROR_PATH_NOT_FOUND, 0},
        {win::ERROR_ACCESS_DENIED, -EACCES}, {win::ERROR_GEN_FAILURE, -EIO},
        {win::ERROR_INVALID_NAME, -EIO},
    };
    for (const StartFailure& c : cases) {
        // A stale errno from earlier calls must not leak into the result.
        errno = ENOENT;
        int result = 1;
        std::vector<std::string> names = collect({}, &result, {0, 0}, c.error);
        EXPECT_EQ(result, c.result) << "last error " << c.error;
        EXPECT_TRUE(names.empty());
    }
}

struct EndFailure {
    win::DWORD error;
    int result;
};

TEST(Enumeration, OnlyNoMoreFilesEndsTheSearch) {
    // Any other end leaves the list partial, which must not pass for all.
    const EndFailure cases[] = {
        {win::ERROR_NO_MORE_FILES, 0},
        {win::ERROR_ACCESS_DENIED, -EACCES},
        {win::ERROR_FILE_NOT_FOUND, -EIO},
        {win::ERROR_NOT_READY, -EIO},
    };
    for (const EndFailure& c : cases) {
        errno = 0;
        int result = 1;
        std::vector<std::string> names =
            collect({{"12023lg.txt", 0x20}, {"22023lg.txt", 0x20}}, &result, {0, 0},
                    win::ERROR_FILE_NOT_FOUND, c.error);
        EXPECT_EQ(result, c.result) << "last error " << c.error;
        EXPECT_EQ(names, (std::vector<std::string>{"12023lg.txt", "22023lg.txt"}))
            << "last error " << c.error;
    }
    release_log_files();
}

}  // namespace
