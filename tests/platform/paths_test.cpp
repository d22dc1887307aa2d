// The path services: full paths from a current directory, the current
// directory itself and the current drive.
#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/platform.h"

namespace {

struct FullPathCase {
    std::string input;
    std::string result;  // empty: the call fails
    // Where Wine departs from Windows' documented result, what Wine gives.
    const char* wine_result = nullptr;
};

// Returns `count` times "\\a".
std::string many_names(std::size_t count) {
    std::string names;
    for (std::size_t i = 0; i < count; ++i) names += "\\a";
    return names;
}

// Returns the full path of `input`, or "" when the call gives 0.
std::string full_path(const std::string& input) {
    char buffer[300];
    win::DWORD length = win::GetFullPathNameA(input.c_str(), sizeof buffer, buffer, nullptr);
    if (length == 0) return "";
    EXPECT_LT(length, sizeof buffer) << input;
    EXPECT_EQ(std::string(buffer).size(), length) << input;
    return buffer;
}

TEST(FullPath, FromAFolderOnDriveC) {
    const std::string here = FIXTURE + "\\cwd";
    enter(here);
    const FullPathCase cases[] = {
        {"foo", here + "\\foo"},
        {"..\\..\\..\\..\\..\\x", "C:\\x"},
        // A drive-relative path names the drive's current directory, which
        // Windows gives without a trailing backslash.
        {"C:", here, "C:\\stalvik-fixture\\cwd\\"},
        {"C:foo", here + "\\foo"},
        {"c:foo", here + "\\foo"},
        {"D:rel", "D:\\rel"},
        {"D:", "D:\\"},
        {"\\foo", "C:\\foo"},
        // Windows roots a leading slash on the current drive; Wine takes it
        // for a host path.
        {"/srv//a/./b/../c", "C:\\srv\\a\\c", "Z:\\srv\\a\\c"},
        {"foo. ", here + "\\foo"},
        {"foo.\\bar", here + "\\foo\\bar"},
        // Dots and blanks go from the end of the last name only, and a last
        // name of nothing else leaves the separator before it; a name that a
        // separator follows loses one trailing dot.
        {"C:\\a\\...", "C:\\a\\"},
        {"C:\\a\\b\\. .", "C:\\a\\b\\"},
        {"C:\\a\\b\\.\\ ", "C:\\a\\b\\"},
        {"C:\\a\\...\\", "C:\\a\\..\\"},
        {"C:\\a\\b..\\", "C:\\a\\b.\\"},
        {"C:\\a\\b \\", "C:\\a\\b \\"},
        {"C:\\a\\ //", "C:\\a\\ \\"},
        {"C:\\a\\...\\b", "C:\\a\\..\\b"},
        {"C:\\...", "C:\\"},
        {"\"foo\"", here + "\\\"foo\""},
        {"a\"\"b", here + "\\a\"\"b"},
        {"\\\\server\\share\\x\\..\\..\\..", "\\\\server\\share\\"},
        {"\\\\server", "\\\\server"},
        {"C:\\a\\b\\", "C:\\a\\b\\"},
        {"C:\\a\\\\b", "C:\\a\\b"},
        {"*.txt", here + "\\*.txt"},
        {"a?b", here + "\\a?b"},
        {"c:\\x", "c:\\x"},
        {".", here},
        {".\\", here + "\\"},
        {"inner\\..\\..", FIXTURE},
        {"", ""},
        {"C:\\" + std::string(255, 'n'), "C:\\" + std::string(255, 'n')},
        {"C:\\" + std::string(256, 'n') + "\\x", ""},
        // Catches a full path of 260 characters accepted: 259 is the most.
        {"C:\\" + std::string(256, 'n'), "C:\\" + std::string(256, 'n')},
        {"C:\\" + std::string(257, 'n'), ""},
        // Catches more names than the work space holds taken in.
        {"C:" + many_names(1025), ""},
    };
    for (const FullPathCase& c : cases) {
        errno = 77;
        std::string expected = (c.wine_result && under_wine()) ? c.wine_result : c.result;
        EXPECT_EQ(full_path(c.input), expected) << '"' << c.input << '"';
        EXPECT_EQ(errno, 77) << c.input;
    }
}

TEST(FullPath, FromAFolderOffDriveC) {
    const std::string here = outside_folder();
    enter(here);
    EXPECT_EQ(full_path("x"), here + "\\x");
    EXPECT_EQ(full_path("C:"), "C:\\");
    EXPECT_EQ(full_path("C:foo"), "C:\\foo");
    EXPECT_EQ(full_path("\\foo"), "Z:\\foo");
    EXPECT_EQ(win::_getdrive(), 26);
}

TEST(FullPath, TooSmallABufferGivesTheSizeNeeded) {
    enter("C:\\");
    char buffer[8] = "unused";
    EXPECT_EQ(win::GetFullPathNameA("C:\\abcdefgh", sizeof buffer, buffer, nullptr), 12u);
    EXPECT_EQ(win::GetFullPathNameA("C:\\abcdef", 9, buffer, nullptr), 10u);
    char fits[10];
    EXPECT_EQ(win::GetFullPathNameA("C:\\abcde", sizeof fits, fits, nullptr), 8u);
    EXPECT_STREQ(fits, "C:\\abcde");
}

TEST(FullPath, FilePartIsTheLastName) {
    const struct {
        const char* input;
        const char* file_part;  // null: none
    } cases[] = {
        {"C:\\a\\b.txt", "b.txt"},
        {"C:\\a\\b\\", nullptr},
        {"C:\\", nullptr},
        {"\\\\srv\\share\\x", "x"},
    };
    for (const auto& c : cases) {
        char buffer[300];
        char* file_part = buffer + 299;
        ASSERT_NE(win::GetFullPathNameA(c.input, sizeof buffer, buffer, &file_part), 0u) << c.input;
        if (c.file_part) {
            EXPECT_STREQ(file_part, c.file_part) << c.input;
            EXPECT_EQ(file_part + std::strlen(file_part), buffer + std::strlen(buffer)) << c.input;
        } else {
            EXPECT_EQ(file_part, nullptr) << c.input;
        }
    }
}

TEST(CurrentDirectory, QueryAndDrive) {
    enter(FIXTURE + "\\cwd");
    char buffer[300];
    EXPECT_EQ(win::GetCurrentDirectoryA(sizeof buffer, buffer), (FIXTURE + "\\cwd").size());
    EXPECT_EQ(std::string(buffer), FIXTURE + "\\cwd");
    EXPECT_EQ(win::GetCurrentDirectoryA(5, buffer), (FIXTURE + "\\cwd").size() + 1);
    EXPECT_EQ(win::_getdrive(), 3);
    enter("C:\\");
    EXPECT_EQ(win::GetCurrentDirectoryA(sizeof buffer, buffer), 3u);
    EXPECT_STREQ(buffer, "C:\\");
    EXPECT_FALSE(win::SetCurrentDirectoryA((FIXTURE + "\\missing").c_str()));
    EXPECT_FALSE(win::SetCurrentDirectoryA("Q:\\x"));
    EXPECT_EQ(win::GetCurrentDirectoryA(sizeof buffer, buffer), 3u);
    EXPECT_STREQ(buffer, "C:\\");
}

}  // namespace
