// Only on Windows: the line on standard error that names a log folder that
// is not there, with the advice on WINEPREFIX only where it is set (as
// Wine passes it on), and no line for a folder that is there.
#include <cstdlib>
#include <direct.h>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

TEST(MissingFolderNote, NamesTheFolderWithAdviceOnlyWhereWinePrefixIsSet) {
    const char* saved = std::getenv("WINEPREFIX");
    const std::string saved_prefix = saved ? saved : "";
    const std::string advice = "; check that WINEPREFIX names the station's Wine prefix";
    const std::string missing = "C:\\stalvik-note-missing\\logfiles\\";
    _mkdir("C:\\stalvik-note-there");
    _mkdir("C:\\stalvik-note-there\\LogFiles");

    struct Case {
        const char* what;
        const char* setting;  // for _putenv; "WINEPREFIX=" removes it
        std::string folder;
        std::string expected;
    };
    const Case cases[] = {
        {"set", "WINEPREFIX=C:\\nowhere", missing,
         "stalvik: no log folder at C:\\stalvik-note-missing\\logfiles" + advice + "\n"},
        {"not set", "WINEPREFIX=", missing,
         "stalvik: no log folder at C:\\stalvik-note-missing\\logfiles\n"},
        {"a drive's root keeps its backslash", "WINEPREFIX=", "Q:\\",
         "stalvik: no log folder at Q:\\\n"},
        {"there, in other case", "WINEPREFIX=C:\\nowhere", "C:\\STALVIK-NOTE-THERE\\logfiles\\",
         ""},
    };
    for (const Case& c : cases) {
        _putenv(c.setting);
        testing::internal::CaptureStderr();
        win::note_missing_folder(c.folder.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << c.what;
    }
    _putenv(("WINEPREFIX=" + saved_prefix).c_str());
    _rmdir("C:\\stalvik-note-there\\LogFiles");
    _rmdir("C:\\stalvik-note-there");
}

}  // namespace
