// Chronological order of the list: year, then month, stable.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/discovery.h"

namespace {

// Builds the list from `names` (date read from each), sorts it and
// returns the names in list order.
std::vector<std::string> sorted(const std::vector<std::string>& names) {
    log_file_list = log_file_list_tail = nullptr;
    log_file_count = 0;
    for (const std::string& name : names) {
        LogFileEntry* entry = new LogFileEntry{};
        entry->name = const_cast<char*>(name.c_str());
        read_date_from_name(entry->name, entry);
        if (!log_file_list) log_file_list = entry;
        else log_file_list_tail->next = entry;
        log_file_list_tail = entry;
        ++log_file_count;
    }
    sort_log_files();
    std::vector<std::string> order;
    for (LogFileEntry* entry = log_file_list; entry;) {
        order.push_back(entry->name);
        LogFileEntry* next = entry->next;
        delete entry;
        entry = next;
    }
    EXPECT_EQ(order.size(), log_file_count);
    EXPECT_EQ(sort_comparator, compare_by_year);
    EXPECT_NE(merge_scratch_head, nullptr);
    log_file_list = log_file_list_tail = nullptr;
    log_file_count = 0;
    return order;
}

using Names = std::vector<std::string>;

TEST(Sort, OrdersByYearThenMonth) {
    EXPECT_EQ(sorted({"82023lg.txt", "122022lg.txt", "122023lg.txt", "12023lg.txt"}),
              (Names{"122022lg.txt", "12023lg.txt", "82023lg.txt", "122023lg.txt"}));
}

TEST(Sort, EqualDatesKeepTheirOrder) {
    EXPECT_EQ(sorted({"82023lg.txt", "082023lg.txt"}), (Names{"82023lg.txt", "082023lg.txt"}));
    EXPECT_EQ(sorted({"082023lg.txt", "82023lg.txt"}), (Names{"082023lg.txt", "82023lg.txt"}));
}

TEST(Sort, UndatedNamesComeFirst) {
    EXPECT_EQ(sorted({"82023lg.txt", "2023lg.txt", "lg.txt"}),
              (Names{"lg.txt", "2023lg.txt", "82023lg.txt"}));
}

TEST(Sort, EmptyAndSingleLists) {
    EXPECT_EQ(merge_sort_list(nullptr), nullptr);
    EXPECT_EQ(sorted({}), Names{});
    EXPECT_EQ(sorted({"82023lg.txt"}), Names{"82023lg.txt"});
}

TEST(Sort, ManyRandomEntriesMatchAStableSort) {
    std::mt19937 random(20231205);
    for (int size : {2, 3, 5, 64, 1000, 4097}) {
        Names names;
        for (int i = 0; i < size; ++i) {
            // Few distinct dates, so that stability is really tested.
            unsigned month = random() % 13;
            unsigned year = 2018 + random() % 4;
            names.push_back(std::to_string(month) + std::to_string(year) + "lg" +
                            std::to_string(i) + ".txt");
        }
        Names expected = names;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const std::string& a, const std::string& b) {
                             LogFileEntry x = {}, y = {};
                             read_date_from_name(a.c_str(), &x);
                             read_date_from_name(b.c_str(), &y);
                             return x.year != y.year ? x.year < y.year : x.month < y.month;
                         });
        EXPECT_EQ(sorted(names), expected) << size << " entries";
    }
}

}  // namespace
