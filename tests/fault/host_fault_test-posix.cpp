// Every host call beneath the native platform layer made to fail at each
// of its uses, with each error that the call gives on Linux, in the same
// whole runs as the platform's own calls are failed in (station.h).
//
// A failure either leaves every platform call's result as in the clean
// run (the layer made the host call again, or looked the name up again,
// and the program saw nothing), or shows first in the platform call that
// it struck in, as the Win32 or C runtime error that the layer maps the
// host's errno to. The run must then give what it gives when that platform
// call fails with that error, which the platform fault driver holds; an
// entry that cannot be examined is not delivered, and the run is that over
// the folder without it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "faulty_platform.h"
#include "platform/platform.h"
#include "platform/posix-host.h"
#include "station.h"

namespace {

enum HostCall {
    HOST_OPEN,
    HOST_READ,
    HOST_CLOSE,
    HOST_FSTAT,
    HOST_FSTATAT,
    HOST_STAT,
    HOST_LSTAT,
    HOST_OPENDIR,
    HOST_READDIR,
    HOST_CLOSEDIR,
    HOST_GETCWD,
    HOST_REALPATH,
    HOST_CHDIR,
    HOST_GETPWUID,
    HOST_CALL_KINDS,
};

const char* const HOST_CALL_NAMES[HOST_CALL_KINDS] = {
    "open",    "read",    "close",    "fstat",  "fstatat",  "stat",  "lstat",
    "opendir", "readdir", "closedir", "getcwd", "realpath", "chdir", "getpwuid",
};

// The errors each call gives on Linux for a disk, share or tree that fails
// or changes under it (the manual pages' lists, and EIO from any call that
// reads the device, as network and FUSE file systems give it).
const std::vector<int> HOST_ERRORS[HOST_CALL_KINDS] = {
    {EIO, EACCES, ENOENT, ENOTDIR, ELOOP, EMFILE, ENAMETOOLONG, EINTR},  // open
    {EIO, EINTR},                                                        // read
    {EIO, EINTR},                                                        // close
    {EIO},                                                               // fstat
    {EIO, EACCES, ENOENT, ENOTDIR, ELOOP, ENAMETOOLONG},                 // fstatat
    {EIO, EACCES, ENOENT, ENOTDIR, ELOOP, ENAMETOOLONG},                 // stat
    {EIO, EACCES, ENOENT, ENOTDIR, ELOOP, ENAMETOOLONG},                 // lstat
    {EIO, EACCES, ENOENT, ENOTDIR, ELOOP, EMFILE, ENAMETOOLONG},         // opendir
    {EIO},                                                               // readdir
    {EIO},                                                               // closedir
    {EACCES, ENOENT, ENAMETOOLONG},                                      // getcwd
    {EIO, EACCES, ENOENT, ENOTDIR, ELOOP, ENAMETOOLONG},                 // realpath
    {EIO, EACCES, ENOENT, ENOTDIR, ELOOP, ENAMETOOLONG},                 // chdir
    {EIO, EMFILE, ENOENT},                                               // getpwuid
};

struct HostFault {
    HostCall call;
    int nth;  // the use that fails, from 1; 0 fails none
    int error;
};

struct HostRecord {
    int calls[HOST_CALL_KINDS];
    bool struck;
    // The platform call that the failure struck in, and its use.
    FaultyCall in_call;
    int in_use;
    // The name that a failing fstatat was to examine, and which of the
    // fstatat calls of its platform call it was: the first of a search
    // tests the folder itself, the others each examine an entry.
    std::string name;
    int struck_fstatat;
    FaultyCall fstatat_call;
    int fstatat_use;
    int fstatat_count;
};

HostFault host_armed;
HostRecord host_record;

// Returns true when this use of `call` is the one that fails, with errno
// set to its error.
bool host_strikes(HostCall call) {
    int use = ++host_record.calls[call];
    if (host_armed.nth == 0 || host_armed.call != call || use != host_armed.nth) return false;
    host_record.struck = true;
    host_record.in_call = faulty_record.active_call;
    host_record.in_use = faulty_record.active_use;
    errno = host_armed.error;
    return true;
}

const posix::HostCalls& real = posix::native_host;

int failing_open(const char* path, int flags) {
    return host_strikes(HOST_OPEN) ? -1 : real.open(path, flags);
}
ssize_t failing_read(int fd, void* buffer, std::size_t count) {
    return host_strikes(HOST_READ) ? -1 : real.read(fd, buffer, count);
}
// A failing close or closedir still releases, as Linux does.
int failing_close(int fd) {
    if (!host_strikes(HOST_CLOSE)) return real.close(fd);
    int error = errno;
    real.close(fd);
    errno = error;
    return -1;
}
int failing_fstat(int fd, struct stat* status) {
    return host_strikes(HOST_FSTAT) ? -1 : real.fstat(fd, status);
}
int failing_fstatat(int folder, const char* name, struct stat* status, int flags) {
    if (host_record.fstatat_call != faulty_record.active_call ||
        host_record.fstatat_use != faulty_record.active_use) {
        host_record.fstatat_call = faulty_record.active_call;
        host_record.fstatat_use = faulty_record.active_use;
        host_record.fstatat_count = 0;
    }
    ++host_record.fstatat_count;
    if (!host_strikes(HOST_FSTATAT)) return real.fstatat(folder, name, status, flags);
    host_record.name = name;
    host_record.struck_fstatat = host_record.fstatat_count;
    return -1;
}
int failing_stat(const char* path, struct stat* status) {
    return host_strikes(HOST_STAT) ? -1 : real.stat(path, status);
}
int failing_lstat(const char* path, struct stat* status) {
    return host_strikes(HOST_LSTAT) ? -1 : real.lstat(path, status);
}
DIR* failing_opendir(const char* path) {
    return host_strikes(HOST_OPENDIR) ? nullptr : real.opendir(path);
}
struct dirent* failing_readdir(DIR* folder) {
    return host_strikes(HOST_READDIR) ? nullptr : real.readdir(folder);
}
int failing_closedir(DIR* folder) {
    if (!host_strikes(HOST_CLOSEDIR)) return real.closedir(folder);
    int error = errno;
    real.closedir(folder);
    errno = error;
    return -1;
}
char* failing_getcwd(char* buffer, std::size_t size) {
    return host_strikes(HOST_GETCWD) ? nullptr : real.getcwd(buffer, size);
}
char* failing_realpath(const char* path, char* resolved) {
    return host_strikes(HOST_REALPATH) ? nullptr : real.realpath(path, resolved);
}
int failing_chdir(const char* path) { return host_strikes(HOST_CHDIR) ? -1 : real.chdir(path); }
struct passwd* failing_getpwuid(uid_t user) {
    return host_strikes(HOST_GETPWUID) ? nullptr : real.getpwuid(user);
}

void install_failing_host(const HostFault& fault) {
    host_armed = fault;
    host_record = HostRecord{};
    host_record.in_call = CALL_NONE;
    host_record.fstatat_call = CALL_NONE;
    posix::host = {failing_open,    failing_read,     failing_close,  failing_fstat,
                   failing_fstatat, failing_stat,     failing_lstat,  failing_opendir,
                   failing_readdir, failing_closedir, failing_getcwd, failing_realpath,
                   failing_chdir,   failing_getpwuid};
}

// What a whole run with a host fault armed gave, and what each platform
// call gave in it.
struct HostRun {
    Outcome outcome;
    FaultyRecord calls;
    HostRecord host;
};

HostRun run_with_host_fault(const Scenario& scenario, const HostFault& fault) {
    install_failing_host(fault);
    HostRun result;
    result.outcome = run(scenario, Fault{CALL_FIND_FIRST, 0, 0, false});
    posix::host = posix::native_host;
    result.calls = faulty_record;
    result.host = host_record;
    return result;
}

// The error that the platform call `call` gives when the host call beneath
// it failed with `error`, as the Win32 and C runtime contract has it: the
// C runtime's errno for _open, _read and _close, the last error for the
// file search and the path queries.
unsigned contract_error(FaultyCall call, int error) {
    switch (call) {
    case CALL_OPEN:
        switch (error) {
        case ENOTDIR:
        case ENAMETOOLONG: return ENOENT;
        case ELOOP: return EINVAL;
        default: return unsigned(error);  // ENOENT, EACCES, EMFILE, EIO
        }
    case CALL_READ:
    case CALL_CLOSE: return unsigned(error);
    // The C runtime's _stat says only that the path is not there.
    case CALL_STAT: return ENOENT;
    case CALL_FIND_FIRST:
    case CALL_FIND_NEXT:
        switch (error) {
        case EACCES: return win::ERROR_ACCESS_DENIED;
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG: return win::ERROR_PATH_NOT_FOUND;
        case EMFILE: return win::ERROR_TOO_MANY_OPEN_FILES;
        default: return win::ERROR_GEN_FAILURE;
        }
    case CALL_FULL_PATH:
    case CALL_CURRENT_DIRECTORY:
    default: return win::ERROR_PATH_NOT_FOUND;
    }
}

// Returns true for the errors of examining an entry that say what the
// entry is, not that the device failed: such an entry is not delivered.
bool entry_cannot_be_examined(int error) {
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == EACCES ||
           error == ENAMETOOLONG;
}

// Returns true for the errors of looking at a drive's link that say that
// the letter maps no folder at all: its link is not there or leads
// nowhere. Another drive may then hold the current directory.
bool drive_not_mapped(HostCall call, int error) {
    if (call == HOST_LSTAT) return error == ENOENT;
    if (call == HOST_REALPATH) return error == ENOENT || error == ENOTDIR || error == ELOOP;
    return false;
}

// Returns the outcome of a clean run over the station without `name`.
Outcome clean_run_without(const Scenario& scenario, const std::string& name) {
    std::vector<StationFile> kept;
    for (const StationFile& file : scenario.files)
        if (file.name != name) kept.push_back(file);
    write_station(kept);
    Outcome outcome = run(scenario, Fault{CALL_FIND_FIRST, 0, 0, false});
    write_station(scenario.files);
    return outcome;
}

std::string describe(const Scenario& scenario, const HostFault& fault, const HostRun& got) {
    std::string text = std::string(scenario.title) + ": " + HOST_CALL_NAMES[fault.call] +
                       " fails at use " + std::to_string(fault.nth) + " with " +
                       std::strerror(fault.error);
    if (got.host.in_call != CALL_NONE)
        text += std::string(" in ") + faulty_call_name(got.host.in_call) + " use " +
                std::to_string(got.host.in_use);
    return text;
}

// The tally of what the failures came to, for the closing line.
struct Tally {
    int injected = 0;
    int absorbed = 0;
    int mapped = 0;
    int not_delivered = 0;
    int other_drive = 0;
};

void check_one(const Scenario& scenario, const HostRun& clean, const HostFault& fault,
               Tally* tally) {
    HostRun got = run_with_host_fault(scenario, fault);
    ++tally->injected;
    const std::string what = describe(scenario, fault, got);
    ASSERT_TRUE(got.host.struck) << what;
    ASSERT_NE(got.host.in_call, CALL_NONE) << what << ": struck outside every platform call";

    if (got.host.in_call == CALL_FIND_FIRST && fault.call == HOST_FSTATAT &&
        entry_cannot_be_examined(fault.error) && got.host.struck_fstatat > 1) {
        // The entry is not delivered; the rest of the folder is.
        ++tally->not_delivered;
        Outcome expected = clean_run_without(scenario, got.host.name);
        EXPECT_EQ(got.outcome.output, expected.output) << what;
        EXPECT_EQ(got.outcome.status, expected.status) << what;
        return;
    }
    const std::vector<CallResult>& was = clean.calls.results;
    const std::vector<CallResult>& is = got.calls.results;
    std::size_t first = 0;
    while (first < was.size() && first < is.size() && was[first] == is[first]) ++first;
    if (first == was.size() && first == is.size()) {
        // Every platform call gave what it gave in the clean run.
        ++tally->absorbed;
        EXPECT_EQ(got.outcome.output, clean.outcome.output) << what;
        EXPECT_EQ(got.outcome.status, clean.outcome.status) << what;
        return;
    }
    ASSERT_NE(fault.error, EINTR) << what << ": a call that a signal cut short is to be made again";
    ASSERT_LT(first, is.size()) << what << ": the run made fewer platform calls";
    const CallResult& changed = is[first];
    ASSERT_EQ(changed.call, got.host.in_call) << what << ": another call changed first";
    ASSERT_EQ(changed.use, got.host.in_use) << what << ": another use changed first";

    bool failed = changed.call == CALL_FIND_FIRST || changed.call == CALL_FIND_NEXT ||
                          changed.call == CALL_FULL_PATH || changed.call == CALL_CURRENT_DIRECTORY
                      ? changed.value == 0
                      : changed.value < 0;
    if (!failed && changed.call == CALL_CURRENT_DIRECTORY &&
        drive_not_mapped(fault.call, fault.error)) {
        // The same folder through another drive; the run goes on there.
        ++tally->other_drive;
        const std::string& before = was[first].stored;
        ASSERT_GE(before.size(), 2u) << what;
        ASSERT_GE(changed.stored.size(), before.size()) << what;
        EXPECT_EQ(changed.stored[1], ':') << what;
        EXPECT_EQ(changed.stored.substr(changed.stored.size() - (before.size() - 2)),
                  before.substr(2))
            << what << ": " << changed.stored;
        Scenario there = scenario;
        there.spec = changed.stored + "\\*";
        there.from_current_folder = false;
        Outcome expected = run(there, Fault{CALL_FIND_FIRST, 0, 0, false});
        EXPECT_EQ(got.outcome.output, expected.output) << what;
        EXPECT_EQ(got.outcome.status, expected.status) << what;
        return;
    }
    ASSERT_TRUE(failed) << what << ": the call succeeded with another result, value "
                        << changed.value << " for " << was[first].value << ", stored \""
                        << changed.stored << "\"";
    ++tally->mapped;
    EXPECT_EQ(changed.error, contract_error(changed.call, fault.error)) << what;

    // What the run gives when the platform call fails so.
    Outcome expected = run(scenario, Fault{changed.call, changed.use, changed.error, false});
    EXPECT_EQ(got.outcome.output, expected.output) << what;
    EXPECT_EQ(got.outcome.status, expected.status) << what;
    bool silent_by_design =
        changed.call == CALL_CLOSE ||
        (changed.call == CALL_FIND_FIRST && changed.error == win::ERROR_PATH_NOT_FOUND);
    if (!silent_by_design) {
        EXPECT_TRUE(got.outcome.status != 0 ||
                    got.outcome.output.find("\nerror: ") != std::string::npos)
            << what << ": reported as a clean success\n"
            << got.outcome.output;
    }
}

TEST(HostFaults, EveryHostCallFailsAtEveryUse) {
    Tally tally;
    int uses_seen[HOST_CALL_KINDS] = {};
    for (const Scenario& scenario : scenarios()) {
        write_station(scenario.files);
        if (scenario.from_current_folder) {
            ASSERT_TRUE(win::SetCurrentDirectoryA(STATION));
        }
        HostRun clean = run_with_host_fault(scenario, HostFault{HOST_OPEN, 0, 0});
        ASSERT_EQ(clean.outcome.status, 0) << scenario.title << "\n" << clean.outcome.output;
        for (int call = 0; call < HOST_CALL_KINDS; ++call) {
            uses_seen[call] += clean.host.calls[call];
            for (int nth = 1; nth <= clean.host.calls[call]; ++nth) {
                for (int error : HOST_ERRORS[call]) {
                    check_one(scenario, clean, HostFault{HostCall(call), nth, error}, &tally);
                    if (HasFatalFailure()) return;
                }
            }
        }
    }
    clear_station();
    std::printf(
        "%d host failures injected: %d made again or looked up again unseen, %d mapped to "
        "a platform error, %d entries not delivered, %d current folders on another drive\n",
        tally.injected, tally.absorbed, tally.mapped, tally.not_delivered, tally.other_drive);
    // Every call the layer makes in a run is met by some run.
    for (HostCall call :
         {HOST_OPEN, HOST_READ, HOST_CLOSE, HOST_FSTAT, HOST_FSTATAT, HOST_STAT, HOST_LSTAT,
          HOST_OPENDIR, HOST_READDIR, HOST_CLOSEDIR, HOST_GETCWD, HOST_REALPATH})
        EXPECT_GT(uses_seen[call], 0) << HOST_CALL_NAMES[call];
}

// What one of the calls that no run makes answers, as a number, with its
// last error when it has failed.
struct Answer {
    long value;
    win::DWORD last_error;
    bool operator==(const Answer& other) const {
        return value == other.value && last_error == other.last_error;
    }
    bool operator!=(const Answer& other) const { return !(*this == other); }
};

// Fails each host call beneath `probe` at each of its uses with each of
// its errors: the answer must be the clean one, or `failed`, and errno
// must stay as it was. Returns the number of failures injected.
int fail_beneath(const char* title, const std::function<Answer()>& probe, const Answer& failed) {
    install_failing_host(HostFault{HOST_OPEN, 0, 0});
    posix::last_error = 0;
    Answer clean = probe();
    HostRecord uses = host_record;
    posix::host = posix::native_host;
    EXPECT_NE(clean, failed) << title;
    int injected = 0;
    for (int call = 0; call < HOST_CALL_KINDS; ++call) {
        for (int nth = 1; nth <= uses.calls[call]; ++nth) {
            for (int error : HOST_ERRORS[call]) {
                install_failing_host(HostFault{HostCall(call), nth, error});
                posix::last_error = 0;
                errno = 77;
                Answer got = probe();
                int errno_after = errno;
                bool struck = host_record.struck;
                posix::host = posix::native_host;
                ++injected;
                std::string what = std::string(title) + ": " + HOST_CALL_NAMES[call] +
                                   " fails at use " + std::to_string(nth) + " with " +
                                   std::strerror(error);
                EXPECT_TRUE(struck) << what;
                EXPECT_TRUE(got == clean || got == failed)
                    << what << ": " << got.value << ", last error " << got.last_error;
                EXPECT_EQ(errno_after, 77) << what;
            }
        }
    }
    return injected;
}

// The calls that the runs above never make: changing the current
// directory, the shell's tests of a UNC path, and the current drive when
// neither WINEPREFIX nor HOME tells where the prefix is.
TEST(HostFaults, CallsThatNoRunMakes) {
    int injected = 0;
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    injected += fail_beneath(
        "SetCurrentDirectoryA",
        [&here] {
            EXPECT_EQ(chdir(here), 0);
            win::BOOL done = win::SetCurrentDirectoryA(STATION);
            char now[4096];
            EXPECT_TRUE(getcwd(now, sizeof now));
            // A change that failed leaves the current directory where it was.
            if (!done) {
                EXPECT_STREQ(now, here);
            }
            return Answer{long(done), done ? 0 : win::GetLastError()};
        },
        Answer{0, win::ERROR_PATH_NOT_FOUND});
    EXPECT_EQ(chdir(here), 0);
    injected += fail_beneath(
        "PathIsDirectoryA",
        [] {
            return Answer{long(win::PathIsDirectoryA("\\\\srv\\share\\folder")), 0};
        },
        Answer{0, 0});
    injected += fail_beneath(
        "PathFileExistsA",
        [] {
            return Answer{long(win::PathFileExistsA("\\\\srv\\share\\file.txt")), 0};
        },
        Answer{0, 0});

    ASSERT_TRUE(win::SetCurrentDirectoryA(STATION));
    std::string prefix = std::getenv("WINEPREFIX") ? std::getenv("WINEPREFIX") : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("WINEPREFIX");
    unsetenv("HOME");
    injected += fail_beneath(
        "_getdrive without WINEPREFIX or HOME",
        [] {
            return Answer{long(win::_getdrive()), 0};
        },
        Answer{0, 0});
    if (!prefix.empty()) setenv("WINEPREFIX", prefix.c_str(), 1);
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(chdir(here), 0);
    std::printf("%d host failures injected beneath calls that no run makes\n", injected);
}

// The listener puts the layer's own host calls back after every test: the
// first test leaves a stand-in installed, the second finds it gone.
TEST(HostFaults, FirstLeavesAHostCallReplaced) {
    install_failing_host(HostFault{HOST_READ, 1, EIO});
}

TEST(HostFaults, NextFindsTheHostCallsRestored) {
    EXPECT_EQ(std::memcmp(&posix::host, &posix::native_host, sizeof posix::host), 0);
}

}  // namespace
