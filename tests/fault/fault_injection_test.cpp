// Every call of the platform made to fail at each of its uses, in a handful
// of whole runs over a real log folder: the run must end with the output
// and status that the failure defines, go on with the other files, and
// never pass a failure off as a clean success.
//
// Each data file has a twin of the same content (12023lg.txt and
// 012023lg.txt), so losing one file, or part of it, leaves the report as
// it was, while a run that stopped early loses the extremes of the months
// after it. The expected output is therefore the clean run's, with the
// failed file's messages replaced by the failure's.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/discovery.h"
#include "faulty_platform.h"
#include "main/run.h"
#include "stats/observation.h"
#include "support/fake_platform.h"

namespace {

const char STATION[] = "C:\\stalvik-faults\\logs";
const char HEADER[] =
    "day month year hour minute temperature humidity dewpoint barometer windspeed gustspeed "
    "direction rainlastmin dailyrain monthlyrain yearlyrain heatindex";

struct StationFile {
    std::string name;
    std::string content;
};

struct Scenario {
    const char* title;
    std::vector<StationFile> files;
    std::vector<std::string> arguments;
    std::string spec;
    bool from_current_folder;  // spec "." with no drive letter current
};

struct Outcome {
    std::string output;
    int status;
};

// Returns `windows_path` as the C runtime of this build opens it: as it is
// under Wine, else the host path inside the prefix.
std::string writable_path(const std::string& name) {
    const char* runner = std::getenv("STALVIK_RUNNER");
    if (runner && std::string(runner) == "wine") return std::string(STATION) + "\\" + name;
    const char* prefix = std::getenv("WINEPREFIX");
    return std::string(prefix ? prefix : ".") + "/drive_c/stalvik-faults/logs/" + name;
}

std::vector<std::string> written;

void clear_station() {
    for (const std::string& name : written) std::remove(writable_path(name).c_str());
    written.clear();
}

void write_station(const std::vector<StationFile>& files) {
    clear_station();
    for (const StationFile& file : files) {
        std::FILE* out = std::fopen(writable_path(file.name).c_str(), "wb");
        ASSERT_NE(out, nullptr) << writable_path(file.name);
        ASSERT_EQ(std::fwrite(file.content.data(), 1, file.content.size(), out), file.content.size());
        ASSERT_EQ(std::fclose(out), 0);
        written.push_back(file.name);
    }
}

// A month of ten-minute lines. Of kind 0 it holds the highest
// temperature, of kind 1 the lowest, of kind 2 the wind and the rain, so
// that every month read shows in the report.
std::string month_log(unsigned month, unsigned year, unsigned lines, unsigned kind,
                      const char* line_end = "\r\n") {
    std::string text = std::string(HEADER) + line_end;
    for (unsigned i = 0; i < lines; ++i) {
        double temperature = 10.0 + (i % 7) * 0.5 + (kind == 0 ? 20 : 0) - (kind == 1 ? 30 : 0);
        double wind = 1.0 + (i % 5) * 0.3 + (kind == 2 ? 10 : 0);
        double rain = (i % 3) * 0.25 + (kind == 2 ? 5 : 0);
        char line[256];
        std::snprintf(line, sizeof line,
                      "%2u %2u %4u %2u %2u %.1f 80 %.1f 1013.2 %.1f %.1f 180 0.0 %.2f %.2f %.2f %.1f%s",
                      1 + i / 144 % 28, month, year, i / 6 % 24, i % 6 * 10, temperature,
                      temperature - 2, wind, wind + 2, rain, rain * 2, 100 + i * 0.01 + month * 50,
                      temperature, line_end);
        text += line;
    }
    return text;
}

std::vector<StationFile> twins(unsigned month, unsigned year, const std::string& content) {
    char single[32], doubled[32];
    std::snprintf(single, sizeof single, "%u%04ulg.txt", month, year);
    std::snprintf(doubled, sizeof doubled, "%02u%04ulg.txt", month, year);
    return {{single, content}, {doubled, content}};
}

std::vector<StationFile> joined(std::vector<std::vector<StationFile>> groups) {
    std::vector<StationFile> all;
    for (auto& group : groups) all.insert(all.end(), group.begin(), group.end());
    return all;
}

std::vector<Scenario> scenarios() {
    const std::string pattern = std::string(STATION) + "\\*lg.txt";
    // Long enough to take several reads, with a line of many pieces.
    std::string long_month = month_log(2, 2023, 800, 1);
    long_month.insert(long_month.find('\n', 40000) + 1, std::string(70000, '7') + "\r\n");
    return {
        {"several files with data",
         joined({twins(1, 2023, month_log(1, 2023, 30, 0)), twins(2, 2023, month_log(2, 2023, 30, 1, "\n")),
                 twins(3, 2023, month_log(3, 2023, 30, 2))}),
         {}, pattern, false},
        {"a bad header",
         joined({twins(1, 2023, month_log(1, 2023, 20, 0)),
                 {{"42023lg.txt", "day month year hour minut temperature\r\n1 4 2023 0 0 99.9\r\n"}},
                 twins(3, 2023, month_log(3, 2023, 20, 2))}),
         {}, pattern, false},
        {"an empty file",
         joined({twins(1, 2023, month_log(1, 2023, 20, 0)), {{"22023lg.txt", ""}},
                 twins(3, 2023, month_log(3, 2023, 20, 2))}),
         {}, pattern, false},
        {"a long line",
         joined({twins(1, 2023, month_log(1, 2023, 10, 0)), twins(2, 2023, long_month),
                 twins(3, 2023, month_log(3, 2023, 10, 2))}),
         {}, pattern, false},
        {"a month filter",
         joined({twins(7, 2022, month_log(7, 2022, 20, 0)), twins(8, 2022, month_log(8, 2022, 20, 1)),
                 twins(8, 2023, month_log(8, 2023, 20, 2)), twins(9, 2023, month_log(9, 2023, 20, 0))}),
         {"-m8"}, pattern, false},
        {"a folder as the specification",
         joined({twins(1, 2023, month_log(1, 2023, 10, 0)), twins(2, 2023, month_log(2, 2023, 10, 1))}),
         {}, STATION, false},
        {"the current folder without a drive letter",
         joined({twins(1, 2023, month_log(1, 2023, 10, 0)), twins(3, 2023, month_log(3, 2023, 10, 2))}),
         {}, ".", true},
    };
}

Outcome run(const Scenario& scenario, const Fault& fault) {
    release_log_files();
    date_filter = {0, 0};
    spinner_position = 0;
    std::snprintf(file_spec, sizeof file_spec, "%s", scenario.spec.c_str());
    install_faulty_platform(fault);
    if (scenario.from_current_folder) faulty_platform_without_drive();
    std::vector<std::string> arguments = scenario.arguments;
    arguments.insert(arguments.begin(), "stalvik");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    Outcome outcome;
    outcome.status = run_main(int(arguments.size()), argv.data());
    std::fflush(stdout);
    outcome.output = testing::internal::GetCapturedStdout();
    restore_platform();
    return outcome;
}

// A clean run cut where its parts meet.
struct CleanParts {
    std::string filter_line;
    std::string found_line;
    std::vector<std::string> segments;  // each file's spinner mark and messages
    std::string report;
};

CleanParts cut(const std::string& output) {
    CleanParts parts;
    std::size_t first = output.find('\n') + 1;
    std::size_t second = output.find('\n', first) + 1;
    parts.filter_line = output.substr(0, first);
    parts.found_line = output.substr(first, second - first);
    // The report is six lines between two empty ones: the last eight line
    // ends.
    std::size_t report = output.size();
    for (int line_ends = 0; line_ends < 8; ++line_ends) report = output.rfind('\n', report - 1);
    parts.report = output.substr(report);
    for (std::size_t at = second; at < report;) {
        std::size_t next = output.find("\r[", at + 1);
        if (next == std::string::npos || next > report) next = report;
        parts.segments.push_back(output.substr(at, next - at));
        at = next;
    }
    return parts;
}

std::string bare_name(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

std::string file_failure(const std::string& mark, unsigned error, const std::string& shown,
                         const std::string& name) {
    char line[1100];
    std::snprintf(line, sizeof line, "%3u: %s\n", error, shown.c_str());
    return mark + line + "error: " + name + "\n";
}

std::string with_segment(const CleanParts& parts, std::size_t index, const std::string& segment) {
    std::string output = parts.filter_line + parts.found_line;
    for (std::size_t i = 0; i < parts.segments.size(); ++i)
        output += i == index ? segment : parts.segments[i];
    return output + parts.report;
}

// Returns the outcome that the failure defines, or false when it takes
// another run to tell (the end of the listing, checked by the caller).
bool defined_outcome(const Scenario& scenario, const Outcome& clean, const CleanParts& parts,
                     const Fault& fault, Outcome* expected) {
    const FaultyRecord& record = faulty_record;
    std::string resolved = parts.found_line.substr(10, parts.found_line.rfind(", ") - 10);
    switch (fault.call) {
    case CALL_FIND_FIRST:
    case CALL_FIND_NEXT:
        if (fault.call == CALL_FIND_NEXT && fault.error == win::ERROR_NO_MORE_FILES) return false;
        if (fault.call == CALL_FIND_FIRST &&
            (fault.error == win::ERROR_FILE_NOT_FOUND || fault.error == win::ERROR_PATH_NOT_FOUND)) {
            *expected = {parts.filter_line + "filespec: " + resolved + ", 0 found\n", 0};
        } else {
            int error = fault.error == win::ERROR_ACCESS_DENIED ? EACCES : EIO;
            *expected = {parts.filter_line + "filespec: " + resolved + ", " + std::strerror(error) + "\n",
                         error};
        }
        return true;
    case CALL_FULL_PATH:
    case CALL_CURRENT_DIRECTORY:
        *expected = {parts.filter_line + scenario.spec + ": 0x80\n", 1};
        return true;
    case CALL_STAT:
        *expected = {parts.filter_line + std::string(STATION) + ": 0x80\n", 1};
        return true;
    case CALL_OPEN: {
        std::size_t index = std::size_t(fault.nth - 1);
        std::string mark = parts.segments[index].substr(0, 4);
        *expected = {with_segment(parts, index,
                                  file_failure(mark, fault.error, record.struck_path,
                                               bare_name(record.struck_path))),
                     0};
        return true;
    }
    case CALL_READ: {
        std::size_t index = std::size_t(record.struck_file);
        std::string name = bare_name(record.opened[index]);
        std::string mark = parts.segments[index].substr(0, 4);
        *expected = {with_segment(parts, index, file_failure(mark, fault.error, name, name)), 0};
        return true;
    }
    case CALL_CLOSE:
    default:
        *expected = clean;
        return true;
    }
}

// Returns the outcome of a listing that ended after its first `count`
// entries: that of a clean run over a folder that holds only those.
Outcome listing_ended_after(const Scenario& scenario, const std::vector<std::string>& delivered,
                            int count) {
    std::vector<std::string> first(delivered.begin(),
                                   delivered.begin() + std::min<std::size_t>(std::size_t(count),
                                                                             delivered.size()));
    std::vector<StationFile> kept;
    for (const StationFile& file : scenario.files)
        if (std::find(first.begin(), first.end(), file.name) != first.end()) kept.push_back(file);
    write_station(kept);
    Outcome outcome = run(scenario, Fault{CALL_FIND_FIRST, 0, 0, false});
    write_station(scenario.files);
    return outcome;
}

struct FaultErrors {
    FaultyCall call;
    std::vector<Fault> variants;  // nth left 0, filled in by the loop
};

std::vector<FaultErrors> fault_errors() {
    auto errors = [](FaultyCall call, std::vector<unsigned> values) {
        FaultErrors each{call, {}};
        for (unsigned value : values) each.variants.push_back({call, 0, value, false});
        return each;
    };
    FaultErrors full_path{CALL_FULL_PATH, {{CALL_FULL_PATH, 0, 0, false}, {CALL_FULL_PATH, 0, 0, true}}};
    FaultErrors current{CALL_CURRENT_DIRECTORY,
                        {{CALL_CURRENT_DIRECTORY, 0, 0, false}, {CALL_CURRENT_DIRECTORY, 0, 0, true}}};
    return {
        errors(CALL_FIND_FIRST, {win::ERROR_FILE_NOT_FOUND, win::ERROR_PATH_NOT_FOUND,
                                 win::ERROR_ACCESS_DENIED, win::ERROR_NO_MORE_FILES}),
        // ERROR_GEN_FAILURE stands for any other failure of the device.
        errors(CALL_FIND_NEXT,
               {win::ERROR_NO_MORE_FILES, win::ERROR_ACCESS_DENIED, win::ERROR_GEN_FAILURE}),
        full_path,
        current,
        errors(CALL_STAT, {ENOENT}),
        errors(CALL_OPEN, {ENOENT, EACCES, EMFILE}),
        errors(CALL_READ, {EIO}),
        errors(CALL_CLOSE, {EIO}),
    };
}

std::string describe(const Scenario& scenario, const Fault& fault) {
    return std::string(scenario.title) + ": " + faulty_call_name(fault.call) + " fails at use " +
           std::to_string(fault.nth) + (fault.size_needed ? " with the size needed" : " with error ") +
           (fault.size_needed ? "" : std::to_string(fault.error));
}

TEST(FaultInjection, EveryCallFailsAtEveryUse) {
    int injected = 0;
    for (const Scenario& scenario : scenarios()) {
        write_station(scenario.files);
        if (scenario.from_current_folder) {
            ASSERT_TRUE(win::SetCurrentDirectoryA(STATION));
        }
        Outcome clean = run(scenario, Fault{CALL_FIND_FIRST, 0, 0, false});
        FaultyRecord clean_record = faulty_record;
        ASSERT_EQ(clean.status, 0) << scenario.title << "\n" << clean.output;
        ASSERT_EQ(clean.output.find("error: "), std::string::npos) << scenario.title << "\n" << clean.output;
        CleanParts parts = cut(clean.output);
        ASSERT_FALSE(parts.segments.empty()) << scenario.title;
        ASSERT_EQ(parts.segments.size(), clean_record.opened.size()) << scenario.title;

        for (const FaultErrors& kind : fault_errors()) {
            int uses = clean_record.calls[kind.call];
            for (int nth = 1; nth <= uses; ++nth) {
                for (Fault fault : kind.variants) {
                    fault.nth = nth;
                    Outcome got = run(scenario, fault);
                    ++injected;
                    const std::string what = describe(scenario, fault);
                    ASSERT_TRUE(faulty_record.struck) << what;
                    Outcome expected;
                    if (!defined_outcome(scenario, clean, parts, fault, &expected))
                        expected = listing_ended_after(scenario, clean_record.delivered, nth);
                    EXPECT_EQ(got.output, expected.output) << what;
                    EXPECT_EQ(got.status, expected.status) << what;
                    bool silent_by_design = fault.call == CALL_CLOSE ||
                                            (fault.call == CALL_FIND_NEXT &&
                                             fault.error == win::ERROR_NO_MORE_FILES) ||
                                            (fault.call == CALL_FIND_FIRST &&
                                             (fault.error == win::ERROR_FILE_NOT_FOUND ||
                                              fault.error == win::ERROR_PATH_NOT_FOUND));
                    if (!silent_by_design) {
                        EXPECT_TRUE(got.status != 0 || got.output.find("\nerror: ") != std::string::npos)
                            << what << ": reported as a clean success\n" << got.output;
                    }
                }
            }
        }
    }
    clear_station();
    std::printf("%d failures injected\n", injected);
    EXPECT_GT(injected, 0);
}

}  // namespace
