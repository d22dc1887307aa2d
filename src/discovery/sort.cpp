// Ordering of the log file list: two stable merge-sort passes over the
// linked list, by month and then by year, relinking entries only.
#include <cstdlib>

#include "discovery.h"

int (*sort_comparator)(const LogFileEntry* a, const LogFileEntry* b) = nullptr;
LogFileEntry* merge_scratch_head = nullptr;

namespace {

int compare_keys(std::uint32_t a, std::uint32_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

}  // namespace

int compare_by_month(const LogFileEntry* a, const LogFileEntry* b) {
    return compare_keys(a->month, b->month);
}

int compare_by_year(const LogFileEntry* a, const LogFileEntry* b) {
    return compare_keys(a->year, b->year);
}

LogFileEntry* merge_sort_list(LogFileEntry* chain) {
    if (!chain || !chain->next) return chain;
    std::uint32_t count = 0;
    for (LogFileEntry* entry = chain; entry; entry = entry->next) ++count;
    LogFileEntry* first_end = chain;
    for (std::uint32_t i = 1; i < count / 2; ++i) first_end = first_end->next;
    LogFileEntry* second = first_end->next;
    first_end->next = nullptr;
    LogFileEntry* first = merge_sort_list(chain);
    second = merge_sort_list(second);

    // Ties take the entry of the first part, which came earlier: stable.
    LogFileEntry* last = merge_scratch_head;
    while (first && second) {
        if (sort_comparator(first, second) <= 0) {
            last->next = first;
            first = first->next;
        } else {
            last->next = second;
            second = second->next;
        }
        last = last->next;
    }
    last->next = first ? first : second;
    return merge_scratch_head->next;
}

void sort_log_files() {
    if (!merge_scratch_head) {
        merge_scratch_head = static_cast<LogFileEntry*>(std::malloc(sizeof(LogFileEntry)));
        // Out of memory ends the run; no test can make this allocation fail.
        if (!merge_scratch_head) std::abort();
        merge_scratch_head->next = nullptr;
    }
    sort_comparator = compare_by_month;
    if (!log_file_list || !log_file_list->next) {
        sort_comparator = compare_by_year;
        return;
    }
    log_file_list = merge_sort_list(log_file_list);
    sort_comparator = compare_by_year;
    log_file_list = merge_sort_list(log_file_list);
}
