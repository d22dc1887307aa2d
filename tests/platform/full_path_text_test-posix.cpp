// Only on POSIX: the emulation's full-path rules as text alone, each path
// against a current directory given with it, so that no file, drive or
// prefix takes part; and the form and root that those rules start from.
#include <string>

#include <gtest/gtest.h>

#include "platform/posix-host.h"

namespace {

struct TextCase {
    const char* current;  // null: there is no current directory
    std::string path;
    std::string full;  // empty: no full path
};

// Returns the full path of `path` on `current`, or "" when there is none.
std::string full_of(const std::string& path, const char* current) {
    char full[posix::HOST_PATH_CAPACITY];
    std::size_t length = posix::full_path_text(path.c_str(), current, full);
    if (length == 0) return "";
    EXPECT_EQ(std::string(full).size(), length) << path;
    return full;
}

TEST(FullPathText, Table) {
    const char* const srv = "Z:\\srv\\data";
    const char* const sub = "C:\\Sub";
    const TextCase cases[] = {
        {srv, "foo", "Z:\\srv\\data\\foo"},
        {srv, "..\\..\\..\\..\\..\\x", "Z:\\x"},
        {srv, "C:", "C:\\"},
        {srv, "C:foo", "C:\\foo"},
        {srv, "\\foo", "Z:\\foo"},
        {srv, "/srv//a/./b/../c", "Z:\\srv\\a\\c"},
        {srv, "foo. ", "Z:\\srv\\data\\foo"},
        {srv, "foo.\\bar", "Z:\\srv\\data\\foo\\bar"},
        {srv, "\"foo\"", "Z:\\srv\\data\\\"foo\""},
        {srv, "\\\\server\\share\\x\\..\\..\\..", "\\\\server\\share\\"},
        {srv, "\\\\server", "\\\\server"},
        {srv, "//server/share/x", "\\\\server\\share\\x"},
        {srv, "\\\\server\\\\x", "\\\\server\\x"},
        {srv, "C:\\a\\b\\", "C:\\a\\b\\"},
        {srv, "*.txt", "Z:\\srv\\data\\*.txt"},
        {srv, "a?b", "Z:\\srv\\data\\a?b"},
        {srv, "c:\\x", "c:\\x"},
        {srv, "", ""},
        {srv, "C:\\" + std::string(256, 'n'), "C:\\" + std::string(256, 'n')},
        {srv, "C:\\" + std::string(257, 'n'), ""},
        {srv, std::string(250, 'n'), ""},
        {sub, "x", "C:\\Sub\\x"},
        {sub, "C:y", "C:\\Sub\\y"},
        {sub, "c:y", "C:\\Sub\\y"},
        {sub, "\\z", "C:\\z"},
        {sub, ".", "C:\\Sub"},
        {sub, "D:rel", "D:\\rel"},
        {sub, "C:", "C:\\Sub"},
        // Without a current directory only the absolute forms resolve.
        {nullptr, "C:\\x", "C:\\x"},
        {nullptr, "\\\\srv\\share", "\\\\srv\\share"},
        {nullptr, "x", ""},
        {nullptr, "C:x", ""},
        {nullptr, "\\x", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(full_of(c.path, c.current), c.full)
            << '"' << c.path << "\" on " << (c.current ? c.current : "(none)");
    }
}

TEST(FullPathText, FormOfAPath) {
    const struct {
        const char* path;
        posix::PathForm form;
    } cases[] = {
        {"C:\\x", posix::PATH_DRIVE_ABSOLUTE},
        {"c:/x", posix::PATH_DRIVE_ABSOLUTE},
        {"C:x", posix::PATH_DRIVE_RELATIVE},
        {"C:", posix::PATH_DRIVE_RELATIVE},
        {"\\x", posix::PATH_ROOTED},
        {"/x", posix::PATH_ROOTED},
        {"x", posix::PATH_RELATIVE},
        {"1:\\x", posix::PATH_RELATIVE},
        {"", posix::PATH_RELATIVE},
        {"\\\\srv", posix::PATH_UNC},
        {"/\\srv", posix::PATH_UNC},
    };
    for (const auto& c : cases) EXPECT_EQ(posix::path_form(c.path), c.form) << c.path;
}

TEST(FullPathText, RootOfAFullPath) {
    const struct {
        const char* full;
        std::size_t length;
    } cases[] = {
        {"C:\\", 3},
        {"C:\\a\\b", 3},
        {"\\\\srv", 5},
        {"\\\\srv\\share", 11},
        {"\\\\srv\\share\\", 12},
        {"\\\\srv\\share\\x", 12},
    };
    for (const auto& c : cases) EXPECT_EQ(posix::root_length(c.full), c.length) << c.full;
}

}  // namespace
