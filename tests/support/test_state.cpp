// The listener that restores the process-wide state after every test. It
// registers itself when the test program starts, so every test program
// that links this file gets it.
#include "test_state.h"

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>
#include <unistd.h>

#include "discovery/discovery.h"
#include "host_state.h"
#include "main/run.h"
#include "platform/platform.h"
#include "stats/observation.h"
#include "stats/quick_line.h"
#include "stats/reader.h"

namespace {

// The host's own current directory (not the platform's), which is there
// even when no drive holds it.
char starting_directory[4096];

struct StateRestorer : testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { restore_test_state(); }
};

bool register_restorer() {
    if (!getcwd(starting_directory, sizeof starting_directory)) starting_directory[0] = '\0';
    testing::UnitTest::GetInstance()->listeners().Append(new StateRestorer);
    return true;
}

const bool registered = register_restorer();

}  // namespace

void release_log_files() {
    for (LogFileEntry* entry = log_file_list; entry;) {
        LogFileEntry* next = entry->next;
        std::free(entry->name);
        std::free(entry);
        entry = next;
    }
    log_file_list = log_file_list_tail = nullptr;
    log_file_count = 0;
}

void restore_test_state() {
    (void)registered;
    win::file_system = win::native_file_system;
    restore_host_calls();
    date_filter = {0, 0};
    release_log_files();
    spinner_position = 0;
    data_line_read = false;
    use_quick_path_instance(QUICK_PATH_BEST);
    std::strcpy(file_spec, BUILT_IN_FILE_SPEC);
    if (starting_directory[0] && chdir(starting_directory) != 0) {
        ADD_FAILURE() << "cannot return to " << starting_directory;
    }
}
