#include "support/fake_platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "discovery/discovery.h"

namespace {

std::vector<FakeEntry> search_entries;
std::size_t search_next = 0;
win::DWORD search_error = 0;
win::DWORD search_end_error = 0;
win::DWORD last_error = 0;
int search_token = 0;
int searches_open = 0;

std::string file_content;
std::size_t file_position = 0;
std::size_t file_block = 0;
int file_read_error = 0;
int open_error = 0;
int errno_after_open = 0;
int files_open = 0;

void fill(const FakeEntry& entry, win::WIN32_FIND_DATAA* data) {
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = entry.attributes;
    std::strncpy(data->cFileName, entry.name.c_str(), win::MAX_PATH - 1);
    data->nFileSizeLow = 10;
}

win::HANDLE find_first(const char*, win::WIN32_FIND_DATAA* data) {
    if (search_entries.empty()) {
        last_error = search_error;
        return win::INVALID_HANDLE_VALUE;
    }
    fill(search_entries[0], data);
    search_next = 1;
    ++searches_open;
    return &search_token;
}

win::BOOL find_next(win::HANDLE, win::WIN32_FIND_DATAA* data) {
    if (search_next >= search_entries.size()) {
        last_error = search_end_error;
        return 0;
    }
    fill(search_entries[search_next++], data);
    return 1;
}

win::BOOL find_close(win::HANDLE) {
    --searches_open;
    return 1;
}
win::DWORD get_last_error() { return last_error; }

int open_file(const char*, int) {
    if (open_error) {
        errno = open_error;
        return -1;
    }
    file_position = 0;
    ++files_open;
    if (errno_after_open) errno = errno_after_open;
    return 7;
}

int read_file(int, void* buffer, unsigned int count) {
    std::size_t left = file_content.size() - file_position;
    if (left == 0 && file_read_error) {
        errno = file_read_error;
        return -1;
    }
    std::size_t take = std::min<std::size_t>({left, count, file_block});
    std::memcpy(buffer, file_content.data() + file_position, take);
    file_position += take;
    return int(take);
}

int close_file(int) {
    --files_open;
    return 0;
}

}  // namespace

void fake_search(const std::vector<FakeEntry>& entries, win::DWORD start_error,
                 win::DWORD end_error) {
    search_entries = entries;
    search_error = start_error;
    search_end_error = end_error;
    searches_open = 0;
    win::file_system.find_first_file = find_first;
    win::file_system.find_next_file = find_next;
    win::file_system.find_close = find_close;
    win::file_system.get_last_error = get_last_error;
}

void fake_file(const std::string& content, std::size_t block, int read_error) {
    file_content = content;
    file_block = block;
    file_read_error = read_error;
    open_error = 0;
    errno_after_open = 0;
    files_open = 0;
    win::file_system.open_file = open_file;
    win::file_system.read_file = read_file;
    win::file_system.close_file = close_file;
}

void fake_open_failure(int error) {
    fake_file("");
    open_error = error;
}

void fake_open_leaving_errno(int error) { errno_after_open = error; }

int fake_searches_open() { return searches_open; }

int fake_files_open() { return files_open; }

void restore_platform() { win::file_system = win::native_file_system; }

std::string captured_output(void (*action)()) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
