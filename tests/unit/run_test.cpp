// The run sequence where outside input cannot reach it: a specification
// that cannot be resolved and a log folder that cannot be searched.
#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "discovery/discovery.h"
#include "fake_platform.h"
#include "main/run.h"

namespace {

win::DWORD failing_full_path(const char*, win::DWORD, char*, char**) { return 0; }

// Runs stalvik without arguments; returns what it printed.
std::string run_printing(int* status) {
    log_file_list = log_file_list_tail = nullptr;
    log_file_count = 0;
    date_filter = {0, 0};
    std::strcpy(file_spec, BUILT_IN_FILE_SPEC);
    char program[] = "stalvik";
    char* argv[] = {program, nullptr};
    testing::internal::CaptureStdout();
    *status = run_main(1, argv);
    std::fflush(stdout);
    std::string printed = testing::internal::GetCapturedStdout();
    restore_platform();
    return printed;
}

TEST(Run, UnresolvableSpecificationEndsTheRun) {
    win::file_system.get_full_path_name = failing_full_path;
    int status = -1;
    EXPECT_EQ(run_printing(&status),
              "show data for all years\n"
              "C:\\Quillerstation\\logfiles\\*lg.txt: 0x80\n");
    EXPECT_EQ(status, 1);
}

struct SearchFailure {
    win::DWORD error;
    const char* line;
    int status;
};

TEST(Run, SearchFailuresAndTheirStatus) {
    const SearchFailure cases[] = {
        {2, "filespec: C:\\Quillerstation\\logfiles\\*lg.txt, 0 found\n", 0},
        {3, "filespec: C:\\Quillerstation\\logfiles\\*lg.txt, 0 found\n", 0},
        {5, "filespec: C:\\Quillerstation\\logfiles\\*lg.txt, Permission denied\n", EACCES},
        {21, "filespec: C:\\Quillerstation\\logfiles\\*lg.txt, Input/output error\n", EIO},
    };
    for (const SearchFailure& c : cases) {
        fake_search({}, c.error);
        errno = ENOENT;
        int status = -1;
        EXPECT_EQ(run_printing(&status), std::string("show data for all years\n") + c.line)
            << "last error " << c.error;
        EXPECT_EQ(status, c.status) << "last error " << c.error;
    }
}

}  // namespace
