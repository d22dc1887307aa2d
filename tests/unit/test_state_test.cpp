// The listener that restores the process-wide state: the first test
// leaves every part of it changed, as a test stopped by a failing
// assertion would; the second, which runs after it, finds it restored.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>
#include <unistd.h>

#include "discovery/discovery.h"
#include "support/fake_platform.h"
#include "main/run.h"
#include "stats/observation.h"
#include "stats/quick_line.h"
#include "stats/reader.h"
#include "support/instance_tests.h"

namespace {

char directory_before[4096];

TEST(TestState, FirstLeavesEverythingChanged) {
    ASSERT_TRUE(getcwd(directory_before, sizeof directory_before));
    fake_search({{"12023lg.txt", 0x20}});
    fake_file("x");
    date_filter = {2023, 7};
    auto* entry = static_cast<LogFileEntry*>(std::calloc(1, sizeof(LogFileEntry)));
    entry->name = static_cast<char*>(std::calloc(1, 1));
    log_file_list = log_file_list_tail = entry;
    log_file_count = 1;
    spinner_position = 3;
    data_line_read = true;
    std::strcpy(file_spec, "D:\\elsewhere\\*lg.txt");
    use_quick_path_instance(QUICK_PATH_NONE);
    ASSERT_EQ(chdir("/"), 0);
}

TEST(TestState, NextFindsItRestored) {
    EXPECT_EQ(std::memcmp(&win::file_system, &win::native_file_system, sizeof win::file_system), 0);
    EXPECT_EQ(date_filter.year, 0u);
    EXPECT_EQ(date_filter.month, 0u);
    EXPECT_EQ(log_file_list, nullptr);
    EXPECT_EQ(log_file_list_tail, nullptr);
    EXPECT_EQ(log_file_count, 0u);
    EXPECT_EQ(spinner_position, 0);
    EXPECT_FALSE(data_line_read);
    EXPECT_STREQ(file_spec, BUILT_IN_FILE_SPEC);
    // A quick instance takes a quick line where the processor has one.
    char line[LINE_BUFFER_SIZE + 64] =
        "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 "
        "310.6 25.1\r\n";
    const std::size_t length = std::strlen(line);
    const std::size_t taken = offer_quick_line(line, length);
    EXPECT_EQ(taken, instances_here(false).empty() ? 0 : length);
    char directory[4096];
    ASSERT_TRUE(getcwd(directory, sizeof directory));
    EXPECT_STREQ(directory, directory_before);
}

}  // namespace
