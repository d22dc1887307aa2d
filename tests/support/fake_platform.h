// Stand-ins for the platform's file search and file access, installed in
// win::file_system for one test and removed again by restore_platform.
#ifndef STALVIK_TESTS_FAKE_PLATFORM_H
#define STALVIK_TESTS_FAKE_PLATFORM_H

#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/test_state.h"

struct FakeEntry {
    std::string name;
    win::DWORD attributes;
};

// Makes the file search deliver `entries` in order, then end with
// `end_error`; with none, the search fails to start with `start_error`.
void fake_search(const std::vector<FakeEntry>& entries,
                 win::DWORD start_error = win::ERROR_FILE_NOT_FOUND,
                 win::DWORD end_error = win::ERROR_NO_MORE_FILES);

// Returns how many searches were started and not yet closed.
int fake_searches_open();

// Makes every _open succeed on `content`, handed out by _read in blocks of
// at most `block` bytes. `read_error`, when not 0, is the errno of a read
// that fails after the content.
void fake_file(const std::string& content, std::size_t block = 1 << 16, int read_error = 0);

// Makes every _open fail with `error`.
void fake_open_failure(int error);

// Makes every successful _open leave errno at `error`, as the C runtime
// may do.
void fake_open_leaving_errno(int error);

// Returns how many files were opened and not yet closed.
int fake_files_open();

// Puts the platform's own calls back.
void restore_platform();

// Returns what `action` printed on standard output.
std::string captured_output(void (*action)());

#endif
