// The quick path at the edges of its fixed sizes, on each side, against the
// exact path: each token it reads (the month, the four compared values and
// the yearly rain) with its start and its end at, just below and just above
// the end of each mask of a line and of
// the longest quick line; and the values at the edges of what a key stands
// for and a lane holds. Each test runs with every instance and with none.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/instance_tests.h"
#include "support/whole_file.h"
#include "stats/data_line.h"
#include "stats/quick_line_stages.h"

namespace {

EACH_INSTANCE_TEST_SUITE(QuickLineBounds);
// Which of those lines the quick instances take.
QUICK_INSTANCE_TEST_SUITE(QuickLineBoundsTaken);

// The places in a line where a fixed size of the quick path ends: each
// mask of the line's blanks, and the longest quick line.
std::vector<std::size_t> size_bounds() {
    std::vector<std::size_t> bounds;
    for (std::size_t end = WORD_BITS; end <= LINE_BYTES; end += WORD_BITS) bounds.push_back(end);
    bounds.push_back(LONGEST_QUICK_LINE);
    return bounds;
}

// The tokens that the quick path reads, and the heat index, the last,
// whose end is the line's.
const std::size_t PLACED_COLUMNS[] = {COLUMN_MONTH,     COLUMN_TEMPERATURE, COLUMN_WINDSPEED,
                                      COLUMN_GUSTSPEED, COLUMN_DAILYRAIN,   COLUMN_YEARLYRAIN,
                                      COLUMN_HEATINDEX};

using Values = std::vector<std::string>;

// The lines of a file, one value changed from each to the next, most of
// them a byte wider or narrower, so that a token's start or its end moves
// while the other stays: at 14:30 in May; a minute later with the yearly
// rain higher alone, a decimal longer (310.6 to 310.65); the temperature
// higher; the wind; the gust, in June written "06" (the yearly rain still
// read); the daily rain and the yearly rain, in July (no longer read); the
// temperature lowest.
constexpr std::size_t LINES = 7;
Values line_values(std::size_t k) {
    Values values = {"5",   "5",   "2023", "14",  "30",  "24.5", "61",    "16.4", "998.7",
                     "3.1", "7.4", "225",  "0.0", "1.2", "10.4", "310.6", "25.1"};
    values[COLUMN_MINUTE] = std::to_string(30 + k);
    if (k >= 1) values[COLUMN_YEARLYRAIN] = "310.65";
    if (k >= 2) values[COLUMN_TEMPERATURE] = "24.55";
    if (k >= 3) values[COLUMN_WINDSPEED] = "3.15";
    if (k >= 4) values[COLUMN_GUSTSPEED] = "7.45";
    if (k >= 4) values[COLUMN_MONTH] = "06";
    if (k >= 5) values[COLUMN_DAILYRAIN] = "1.25";
    if (k >= 5) values[COLUMN_MONTH] = "7";
    if (k >= 5) values[COLUMN_YEARLYRAIN] = "310.7";
    if (k >= 6) values[COLUMN_TEMPERATURE] = "14.5";
    return values;
}

// The line of `values`, one blank apart but for the run of blanks before
// column `column`, so long that the column's token starts at `start`;
// empty when the tokens before it end too late for that.
std::string line_placing(const Values& values, std::size_t column, std::size_t start) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i == column) {
            if (line.size() + 1 > start) return "";
            line += std::string(start - line.size(), ' ');
        } else if (i) {
            line += ' ';
        }
        line += values[i];
    }
    return line;
}

// The line of `values`, one blank apart.
std::string joined(const Values& values) {
    std::string line;
    for (const std::string& value : values) line += (line.empty() ? "" : " ") + value;
    return line;
}

// Compares the quick path of `instance` with the exact path on `lines`, a
// whole file; says where the first slot differs.
void expect_as_exact_path(QuickPathInstance instance, const std::string& lines) {
    const ExtremesTable quick = extremes_of_file(WHOLE_FILE_HEADER + lines);
    use_quick_path_instance(QUICK_PATH_NONE);
    const ExtremesTable exact = extremes_of_file(WHOLE_FILE_HEADER + lines);
    ASSERT_TRUE(use_instance_if_here(instance));
    const ObservationRecord* quick_slots = &quick.max_temperature;
    const ObservationRecord* exact_slots = &exact.max_temperature;
    static const char* const SLOTS[] = {"max temperature", "min temperature", "max wind",
                                        "max gust",        "max daily rain",  "max yearly rain"};
    for (int slot = 0; slot < 6; ++slot)
        ASSERT_EQ(std::memcmp(&quick_slots[slot], &exact_slots[slot], sizeof(ObservationRecord)), 0)
            << SLOTS[slot] << " of the lines\n"
            << lines;
}

// Each token read, with its start or its end at a place in the first
// line, and in the lines after it where the first has it (as a station
// writes values left-aligned) or its end there (right-aligned): the lines
// of a file one after another, the fourth moved a byte on, and whether
// each is as long as a quick line may be.
struct PlacedLines {
    std::vector<std::string> lines;
    bool quick;
};

PlacedLines lines_placing(std::size_t column, std::size_t place, bool at_end, bool keep_end) {
    PlacedLines placed = {{}, true};
    const std::size_t first_width = line_values(0)[column].size();
    const std::size_t first_start = at_end ? place - first_width : place;
    for (std::size_t k = 0; k < LINES; ++k) {
        const Values values = line_values(k);
        const std::size_t width = values[column].size();
        const std::size_t start =
            (keep_end ? first_start + first_width - width : first_start) + (k == 3);
        std::string line = line_placing(values, column, start);
        if (line.empty()) return {{}, false};
        if (line.size() > LONGEST_QUICK_LINE) placed.quick = false;
        placed.lines.push_back(line + "\r\n");
    }
    return placed;
}

// Calls `check` with the lines placed for each token read and the heat
// index, its start or its end just below, at and just above each end of a
// size.
template <typename Check>
void for_each_placing(Check check) {
    for (std::size_t bound : size_bounds())
        for (std::size_t place = bound - 1; place <= bound + 1; ++place)
            for (std::size_t column : PLACED_COLUMNS)
                for (bool at_end : {false, true})
                    for (bool keep_end : {false, true})
                        check(lines_placing(column, place, at_end, keep_end));
}

// Yearly rain totals around the six digits before the point that a station
// writes, the most the quick path converts.
const char* const YEARLY_RAIN_WIDTHS[] = {"99999.99",  "999999.9",  "999999.99",
                                          "1000000.0", "9999999.9", "-999999.99",
                                          "999998.99", "0.01",      "-0.01"};

}  // namespace

// The example that once got through: a May log whose first line's yearly
// rain ends at byte 128, where the kept layouts of the last lines once
// ended, then the same
// line a minute later with a higher yearly rain, a decimal longer.
TEST_P(QuickLineBounds, YearlyRainEndingWhereTheKeptMasksEnd) {
    const PlacedLines placed =
        lines_placing(COLUMN_YEARLYRAIN, 128, true, false);
    ASSERT_EQ(placed.lines.size(), LINES);
    ASSERT_EQ(placed.lines[0].find(" 25.1"), 128u);
    const std::string lines = placed.lines[0] + placed.lines[1];
    expect_as_exact_path(GetParam(), lines);
    EXPECT_EQ(extremes_of_file(WHOLE_FILE_HEADER + lines).max_yearly_rain.minute, 31u);
}

// Every token read with its start, then its end, just below, at and just
// above each end of a size, in files of the lines one after another: one
// value changed at a time, most a byte wider or narrower, the layout moved
// a byte, and back.
TEST_P(QuickLineBounds, TokensReadAtTheEdgesOfEachSize) {
    std::size_t files = 0;
    for_each_placing([&files](const PlacedLines& placed) {
        std::string lines;
        for (const std::string& line : placed.lines) {
            lines += line;
            if (lines.size() == line.size()) continue;
            expect_as_exact_path(GetParam(), lines);
            ++files;
        }
    });
    // Most placings can be made; only the tokens after the month cannot
    // start as early as the first ends of a mask.
    EXPECT_GT(files, size_bounds().size() * 3 * 7 * 4 * (LINES - 1) / 2);
}

// The same lines, each offered alone: taken whole when it is no longer
// than a quick line may be, else left to the exact path.
TEST_P(QuickLineBoundsTaken, TokensReadAtTheEdgesWhereTheLineIsQuick) {
    for_each_placing([](const PlacedLines& placed) {
        for (const std::string& line : placed.lines) {
            char buffer[LINE_BYTES + 400] = {};
            std::memcpy(buffer, line.data(), line.size());
            reset_extremes();
            const bool quick = line.size() - 2 <= LONGEST_QUICK_LINE;
            EXPECT_EQ(offer_quick_line(buffer, line.size()), quick ? line.size() : 0u) << line;
        }
    });
}

// `hundredths` as a decimal of two decimals, or of one where it ends in 0
// and `one_decimal`.
std::string decimal_of(std::int64_t hundredths, bool one_decimal) {
    std::string text =
        std::to_string(hundredths / 100) + "." + std::to_string(hundredths / 10 % 10);
    if (!(one_decimal && hundredths % 10 == 0)) text += std::to_string(hundredths % 10);
    return text;
}

// Compared values at the edges of what a key stands for (HIGHEST_HUNDREDTHS)
// and a lane holds (seven bytes and the blank before them), one line after
// another in every order, each of the four in its column; and yearly rain
// totals at the edge of the six digits a station writes.
TEST_P(QuickLineBounds, ValuesAtTheEdgesOfAKeyAndALane) {
    std::vector<std::string> compared = {"99999.9",  "999.99", "-999.99", "-9999.9",
                                         "-9999.99", "0.00",   "0.01",    "0.99",
                                         "1.0",      "1.00",   "1.01",    "0.9"};
    for (std::int64_t off : {-11, -10, -2, -1, 0, 1, 2, 9})
        for (bool one_decimal : {false, true})
            compared.push_back(decimal_of(HIGHEST_HUNDREDTHS + off, one_decimal));
    const std::size_t COMPARED_COLUMNS[] = {COLUMN_TEMPERATURE, COLUMN_WINDSPEED, COLUMN_GUSTSPEED,
                                            COLUMN_DAILYRAIN};
    for (std::size_t column : COMPARED_COLUMNS)
        for (const std::string& first : compared)
            for (const std::string& second : compared) {
                Values values = line_values(0);
                values[column] = first;
                std::string lines = joined(values) + "\r\n";
                values = line_values(1);
                values[column] = second;
                lines += joined(values) + "\r\n";
                expect_as_exact_path(GetParam(), lines);
                if (::testing::Test::HasFatalFailure()) return;
            }
    for (const char* first : YEARLY_RAIN_WIDTHS)
        for (const char* second : YEARLY_RAIN_WIDTHS) {
            Values values = line_values(0);
            values[COLUMN_YEARLYRAIN] = first;
            std::string lines = joined(values) + "\r\n";
            values = line_values(1);
            values[COLUMN_YEARLYRAIN] = second;
            lines += joined(values) + "\r\n";
            expect_as_exact_path(GetParam(), lines);
            if (::testing::Test::HasFatalFailure()) return;
        }
}

// Lines whose yearly rain has six digits before its point, the most a
// station writes, are taken; seven go to the exact path. So do months of
// three digits, whose last two would make a month of the first half-year.
TEST_P(QuickLineBoundsTaken, YearlyRainAndMonthAtTheirWidest) {
    for (const char* yearly : YEARLY_RAIN_WIDTHS) {
        Values values = line_values(0);
        values[COLUMN_YEARLYRAIN] = yearly;
        const std::string line = joined(values) + "\r\n";
        char buffer[LINE_BYTES + 400] = {};
        std::memcpy(buffer, line.data(), line.size());
        reset_extremes();
        const std::size_t digits = std::string(yearly).find('.') - (yearly[0] == '-');
        EXPECT_EQ(offer_quick_line(buffer, line.size()), digits <= 6 ? line.size() : 0u) << line;
    }
    for (const char* month : {"6", "06", "106", "006", "7", "07", "107"}) {
        Values values = line_values(0);
        values[COLUMN_MONTH] = month;
        const std::string line = joined(values) + "\r\n";
        char buffer[LINE_BYTES + 400] = {};
        std::memcpy(buffer, line.data(), line.size());
        reset_extremes();
        EXPECT_EQ(offer_quick_line(buffer, line.size()), std::strlen(month) <= 2 ? line.size() : 0u)
            << line;
        const std::string higher = joined(line_values(1)).replace(2, 1, month) + "\r\n";
        expect_as_exact_path(GetParam(), line + higher);
    }
}

// The most hundredths of a token that a lane holds: seven bytes and the
// blank before it, so four digits, a point and two.
std::int64_t most_hundredths_in_a_lane() {
    std::int64_t most = 1;
    for (std::size_t digit = 0; digit < LANE_BYTES - 2; ++digit) most *= 10;
    return most - 1;
}

// The keys are exact up to the most hundredths a lane holds, which a key
// must stand for: a token's key passes the key of a bound just when its
// value is above the bound, and stays under the minimum's just when its
// value is below, for the tokens and bounds around that most.
TEST(QuickLineBoundsKeys, ExactAroundTheMostHundredthsOfALane) {
    const std::int64_t most = most_hundredths_in_a_lane();
    EXPECT_EQ(HIGHEST_HUNDREDTHS, most);
    for (std::int64_t token = most - 3; token <= most; ++token)
        for (std::int64_t bound = most - 4; bound <= most + 2; ++bound) {
            const double value = value_of_hundredths(token), limit = value_of_hundredths(bound);
            EXPECT_EQ(key_of_hundredths(token) > key_to_pass(limit), value > limit)
                << token << " against " << bound;
            EXPECT_EQ(key_of_hundredths(token) < key_to_stay_under(limit), value < limit)
                << token << " against " << bound;
        }
}
