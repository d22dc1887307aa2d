// The spine of a run: options, filter line, resolution of the file
// specification, enumeration, ordering, reading and the report.
#include "run.h"

#include <cstdio>
#include <cstring>

#include "../discovery/discovery.h"
#include "../platform/console.h"
#include "../platform/platform.h"
#include "../stats/extremes.h"
#include "../stats/numbers.h"
#include "../stats/observation.h"
#include "../stats/reader.h"

char file_spec[PATH_BUFFER_SIZE];

namespace {

static_assert(sizeof BUILT_IN_FILE_SPEC <= sizeof file_spec, "the built-in specification fits");

// Fills file_spec during static initialisation, before any run can read it.
const bool file_spec_filled =
    (std::memcpy(file_spec, BUILT_IN_FILE_SPEC, sizeof BUILT_IN_FILE_SPEC), true);

const char* const USAGE_LINES[] = {
    "Usage: stalvik [filter_by_year] [filter_by_month] ",
    "-h = show usage screen",
    "-yYYYY = show max/min stats for given year",
    "-mMM = Show max/min stats for given month over all years",
    "",
    "Month and Year values may be combined; thus:",
    "-m8 -y2023 will show stats for August 2023.",
    "",
    "If neither year nor month are specified,",
    "data from all years will be collected.",
};

void print_filter_line() {
    if (date_filter.year && date_filter.month)
        console_print("filter on month %u in year %u\n", unsigned(date_filter.month),
                      unsigned(date_filter.year));
    else if (date_filter.year) console_print("filter on year %u\n", unsigned(date_filter.year));
    else if (date_filter.month) console_print("filter on month %u\n", unsigned(date_filter.month));
    else console_print("show data for all years\n");
}

// Forms the directory prefix: the specification up to and including its
// last backslash, or all of it when it has none.
void form_directory_prefix() {
    std::strcpy(directory_prefix, file_spec);
    char* last_backslash = std::strrchr(directory_prefix, '\\');
    if (last_backslash) last_backslash[1] = '\0';
}

}  // namespace

void print_usage() {
    for (const char* line : USAGE_LINES) console_print("%s\n", line);
}

int read_options(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] != '-') return 1;
        if (argument[1] == 'm') date_filter.month = std::uint32_t(parse_int(argument + 2));
        else if (argument[1] == 'y') date_filter.year = std::uint32_t(parse_int(argument + 2));
        else return 1;
    }
    return 0;
}

int run_main(int argc, char** argv) {
    if (read_options(argc, argv) != 0) {
        print_usage();
        return 1;
    }
    print_filter_line();
    if (resolve_file_spec(file_spec) == SPEC_UNRESOLVED) {
        console_print("%s: 0x%X\n", file_spec, unsigned(SPEC_UNRESOLVED));
        return 1;
    }
    form_directory_prefix();
    reset_extremes();
    int collected = collect_log_files(file_spec);
    if (collected < 0) {
        console_print("filespec: %s, %s\n", file_spec, std::strerror(-collected));
        return -collected;
    }
    sort_log_files();
    console_print("filespec: %s, %u found\n", file_spec, unsigned(log_file_count));
    if (log_file_count == 0) {
        win::note_missing_folder(directory_prefix);
        return 0;
    }
    for (LogFileEntry* entry = log_file_list; entry; entry = entry->next) {
        if (process_log_file(entry->name) != 0) console_print("error: %s\n", entry->name);
    }
    print_extremes();
    // Standard output stays as it is; the error stream says why every
    // line of the report shows its starting value.
    if (!data_line_read)
        std::fprintf(stderr, "stalvik: no data line was read, so the report holds no readings\n");
    return 0;
}

int finish_output(int status) {
    int error = console_failure();
    if (error == 0) return status;
    std::fprintf(stderr, "stalvik: cannot write standard output: %s\n", std::strerror(error));
    return error;
}
