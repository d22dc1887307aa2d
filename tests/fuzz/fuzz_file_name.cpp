// Any text as a file name: the date read from its leading digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/fuzz_text.h"
#include <string>

#include "discovery/discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char name[win::MAX_PATH];
    fuzz_text(data, size, name, sizeof name);
    LogFileEntry entry;
    std::memset(&entry, 0xA5, sizeof entry);
    read_date_from_name(name, &entry);

    std::uint32_t digits = 0;
    while (name[digits] >= '0' && name[digits] <= '9') ++digits;
    std::uint32_t month = 0, year = digits;
    if (digits == 5 || digits == 6) {
        std::size_t month_digits = digits - 4;
        month = std::uint32_t(std::stoul(std::string(name, month_digits)));
        year = std::uint32_t(std::stoul(std::string(name + month_digits, 4)));
    }
    if (entry.month != month || entry.year != year) std::abort();
    return 0;
}
