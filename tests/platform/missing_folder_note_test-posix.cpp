// Only on POSIX: the line on standard error that names the host folder of a
// log folder that is not there, with advice that fits whether WINEPREFIX is
// set or not, and its absence wherever the folder is found, as written or
// in other case.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

const char* const ADVICE = "; check that WINEPREFIX names the station's Wine prefix\n";
const char* const UNSET_ADVICE = "; set WINEPREFIX to the station's Wine prefix\n";

void make_folders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') mkdir(path.substr(0, at).c_str(), 0755);
    }
}

TEST(MissingFolderNote, NamesTheHostFolderOnlyWhenItIsNotThere) {
    char folder_template[] = "/tmp/stalvik-note-XXXXXX";
    ASSERT_NE(mkdtemp(folder_template), nullptr);
    const std::string top = folder_template;
    const char* saved = std::getenv("WINEPREFIX");
    const std::string saved_prefix = saved ? saved : "";

    struct Case {
        const char* what;
        const char* prefix;  // under top
        const char* make;    // a folder made under the prefix, or ""
        const char* file;    // a file made under the prefix, or ""
        std::string expected;
        bool prefix_is_a_file = false;
    };
    const std::string logfiles = "/drive_c/Quillerstation/logfiles";
    const Case cases[] = {
        {"no prefix at all", "/none", "", "",
         "stalvik: no log folder at " + top + "/none" + logfiles + ADVICE},
        {"the station folder only", "/station", "/drive_c/Quillerstation", "",
         "stalvik: no log folder at " + top + "/station" + logfiles + ADVICE},
        {"a file where the folder should be", "/file", "/drive_c/Quillerstation",
         "/drive_c/Quillerstation/logfiles",
         "stalvik: no log folder at " + top + "/file" + logfiles + ADVICE},
        {"the folder as written", "/written", "/drive_c/Quillerstation/logfiles", "", ""},
        {"the folder in other case", "/cased", "/drive_c/QUILLERSTATION/LogFiles", "", ""},
        {"drive C: not mapped", "/unmapped", "/dosdevices", "",
         std::string("stalvik: no log folder at C:\\Quillerstation\\logfiles\\, on no drive of "
                     "the Wine prefix") +
             ADVICE},
        // No dosdevices folder in a file: C: is the default P/drive_c.
        {"a regular file as the prefix", "/regular", "", "",
         "stalvik: no log folder at " + top + "/regular" + logfiles + ADVICE, true},
    };
    for (const Case& c : cases) {
        const std::string prefix = top + c.prefix;
        if (c.prefix_is_a_file) std::fclose(std::fopen(prefix.c_str(), "w"));
        else make_folders(prefix);
        if (*c.make) make_folders(prefix + c.make);
        if (*c.file) std::fclose(std::fopen((prefix + c.file).c_str(), "w"));
        setenv("WINEPREFIX", prefix.c_str(), 1);
        testing::internal::CaptureStderr();
        win::note_missing_folder("C:\\Quillerstation\\logfiles\\");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << c.what;
    }
    if (saved) setenv("WINEPREFIX", saved_prefix.c_str(), 1);
    else unsetenv("WINEPREFIX");
    EXPECT_EQ(std::system(("rm -rf " + top).c_str()), 0);
}

// Without WINEPREFIX, or with it empty, the prefix is ~/.wine, and the
// advice is to set it.
TEST(MissingFolderNote, AdvisesSettingWinePrefixOnlyWhereItIsNot) {
    char folder_template[] = "/tmp/stalvik-note-XXXXXX";
    ASSERT_NE(mkdtemp(folder_template), nullptr);
    const std::string home = folder_template;
    const char* saved = std::getenv("WINEPREFIX");
    const std::string saved_prefix = saved ? saved : "";
    const char* saved_home_text = std::getenv("HOME");
    const std::string saved_home = saved_home_text ? saved_home_text : "";
    setenv("HOME", home.c_str(), 1);
    const std::string expected = "stalvik: no log folder at " + home +
                                 "/.wine/drive_c/Quillerstation/logfiles" + UNSET_ADVICE;
    for (const char* setting : {"unset", ""}) {
        if (std::string(setting) == "unset") unsetenv("WINEPREFIX");
        else setenv("WINEPREFIX", setting, 1);
        testing::internal::CaptureStderr();
        win::note_missing_folder("C:\\Quillerstation\\logfiles\\");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected) << "WINEPREFIX " << setting;
    }
    if (saved) setenv("WINEPREFIX", saved_prefix.c_str(), 1);
    else unsetenv("WINEPREFIX");
    if (saved_home_text) setenv("HOME", saved_home.c_str(), 1);
    else unsetenv("HOME");
    EXPECT_EQ(std::system(("rm -rf " + home).c_str()), 0);
}

}  // namespace
