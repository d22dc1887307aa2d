// Only on POSIX: where the prefix is, with WINEPREFIX and HOME set, empty
// or missing, and a drive link that points nowhere.
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "discovery/discovery.h"
#include "platform/posix-host.h"

namespace {

// Sets (or with null, unsets) an environment variable for one test.
void put(const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

std::string host_of(const char* path) {
    char host[posix::HOST_PATH_CAPACITY];
    if (posix::host_path_of(path, host) != 0) return "(unmapped)";
    return host;
}

class Prefix : public testing::Test {
protected:
    void SetUp() override {
        const char* prefix = std::getenv("WINEPREFIX");
        const char* home = std::getenv("HOME");
        saved_prefix = prefix ? prefix : "";
        saved_home = home ? home : "";
        had_prefix = prefix != nullptr;
        had_home = home != nullptr;
    }
    void TearDown() override {
        put("WINEPREFIX", had_prefix ? saved_prefix.c_str() : nullptr);
        put("HOME", had_home ? saved_home.c_str() : nullptr);
    }
    std::string saved_prefix, saved_home;
    bool had_prefix = false, had_home = false;
};

TEST_F(Prefix, WherePrefixAndDrivesAre) {
    struct passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::string passwd_home = user->pw_dir;
    // A prefix folder that does not exist, so no dosdevices are found.
    const struct {
        const char* prefix;
        const char* home;
        std::string c_drive;
    } cases[] = {
        {"/nowhere/prefix", "/h", "/nowhere/prefix/drive_c"},
        {"", "/nowhere/home", "/nowhere/home/.wine/drive_c"},
        {nullptr, "/nowhere/home", "/nowhere/home/.wine/drive_c"},
        {nullptr, nullptr, passwd_home + "/.wine/drive_c"},
        {nullptr, "", passwd_home + "/.wine/drive_c"},
        {"", "", passwd_home + "/.wine/drive_c"},
    };
    for (const auto& c : cases) {
        put("WINEPREFIX", c.prefix);
        put("HOME", c.home);
        EXPECT_EQ(host_of("C:\\Logs\\x.txt"), c.c_drive + "/Logs/x.txt")
            << (c.prefix ? c.prefix : "(unset)") << ", " << (c.home ? c.home : "(unset)");
    }
    put("WINEPREFIX", "/nowhere/prefix");
    EXPECT_EQ(host_of("Z:\\etc\\hostname"), "/etc/hostname");
    EXPECT_EQ(host_of("D:\\x"), "(unmapped)");
    EXPECT_EQ(host_of("\\\\srv\\share\\x"), "/nowhere/prefix/dosdevices/unc/srv/share/x");
}

TEST_F(Prefix, DriveLinkThatPointsNowhere) {
    char folder[] = "/tmp/stalvik-prefix-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string devices = std::string(folder) + "/dosdevices";
    ASSERT_EQ(mkdir(devices.c_str(), 0755), 0);
    ASSERT_EQ(symlink("/nonexistent/drive", (devices + "/c:").c_str()), 0);
    put("WINEPREFIX", folder);

    log_file_list = log_file_list_tail = nullptr;
    log_file_count = 0;
    EXPECT_EQ(collect_log_files("C:\\Quillerstation\\logfiles\\*lg.txt"), 0);
    EXPECT_EQ(log_file_count, 0u);
    win::WIN32_FIND_DATAA data;
    EXPECT_EQ(win::FindFirstFileA("C:\\*", &data), win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_PATH_NOT_FOUND);
    // Without a z: link the host root is no drive at all.
    EXPECT_EQ(host_of("Z:\\etc"), "(unmapped)");

    unlink((devices + "/c:").c_str());
    rmdir(devices.c_str());
    rmdir(folder);
}

}  // namespace
