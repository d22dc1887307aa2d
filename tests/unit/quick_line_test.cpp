// The quick path against the exact path it stands
// for (every piece parsed with parse_data_line and offered with
// update_extremes): the extremes table must come out the same to the byte,
// with each instance of the quick path the processor runs, over station lines, awkward
// tokens in every column, random bytes and reads cut at every offset.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "awkward_tokens.h"
#include "support/fake_platform.h"
#include "support/instance_tests.h"
#include "platform/platform.h"
#include "stats/data_line.h"
#include "stats/observation.h"
#include "stats/reader.h"
#include "stats/quick_line.h"
#include "stats/text_reader.h"

namespace {

TextReader reader;

// Returns the extremes after the exact path read `content` from a reset
// table, in reads of at most `block` bytes.
ExtremesTable exact_extremes(const std::string& content, std::size_t block) {
    fake_file(content, block);
    reset_extremes();
    open_text_reader(&reader, win::_open("C:\\x", 0));
    char line[LINE_BUFFER_SIZE];
    while (read_text_piece(&reader, line, sizeof line) >= 0) {
        trim_line_end(line);
        parse_data_line(line, &current_observation);
        update_extremes(current_observation);
    }
    restore_platform();
    return extremes;
}

// The same by offer_data_lines.
ExtremesTable quick_extremes(const std::string& content, std::size_t block) {
    fake_file(content, block);
    reset_extremes();
    open_text_reader(&reader, win::_open("C:\\x", 0));
    offer_data_lines(&reader);
    restore_platform();
    return extremes;
}

const char* const SLOT_NAMES[] = {"max temperature", "min temperature", "max wind",
                                  "max gust",        "max daily rain",  "max yearly rain"};

// Compares the two paths on `content`; names the first slot that differs.
void expect_same_extremes(const std::string& content, std::size_t block = 1 << 16) {
    ExtremesTable exact = exact_extremes(content, block);
    ExtremesTable quick = quick_extremes(content, block);
    const ObservationRecord* exact_slots = &exact.max_temperature;
    const ObservationRecord* quick_slots = &quick.max_temperature;
    for (int slot = 0; slot < 6; ++slot) {
        ASSERT_EQ(std::memcmp(&exact_slots[slot], &quick_slots[slot], sizeof(ObservationRecord)), 0)
            << SLOT_NAMES[slot] << ", block " << block << ", content \"" << content.substr(0, 400)
            << "\"";
    }
}

// The two paths agree with every instance, and with none.
EACH_INSTANCE_TEST_SUITE(QuickLine);

// Which lines the quick instances take.
QUICK_INSTANCE_TEST_SUITE(QuickInstance);

// A decimal as stations write it, one or two digits after the point.
std::string decimal(std::mt19937& random, int whole_most, bool negative_too) {
    int whole = int(random() % unsigned(whole_most + 1));
    std::string text = (negative_too && random() % 4 == 0 ? "-" : "") + std::to_string(whole) + ".";
    text += std::to_string(random() % 10);
    if (random() % 8 == 0) text += std::to_string(random() % 10);
    return text;
}

// A run of `most` blanks at most, spaces and tabs in any mix.
std::string blank_run(std::mt19937& random, unsigned most) {
    std::string run;
    for (unsigned length = 1 + unsigned(random() % most); length > 0; --length)
        run += random() % 3 == 0 ? '\t' : ' ';
    return run;
}

// The values of a line laid out as stations write them, or near it: one
// blank apart, right-aligned columns of `width` or a random one, tabs, or
// runs of blanks of every length; each line perhaps with one leading space
// or, now and then, two blanks or a tab, and with trailing blanks.
std::string laid_out(std::mt19937& random, const std::vector<std::string>& values) {
    std::string line;
    unsigned shape = unsigned(random() % 6);
    std::size_t width = 1 + random() % 8;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string& value = values[i];
        switch (shape) {
        case 0:
        case 1: line += (i ? " " : "") + value; break;
        case 2:
            // Right-aligned; the day's column takes one leading space.
            if (i == 0 && value.size() < 2) line += " ";
            else if (i)
                line += std::string(1 + (value.size() < width ? width - value.size() : 0), ' ');
            line += value;
            break;
        case 3: line += (i ? "\t" : "") + value; break;
        default: line += (i ? blank_run(random, 6) : "") + value;
        }
    }
    switch (random() % 16) {
    case 0: line = "  " + line; break;
    case 1: line = "\t" + line; break;
    case 2: line = " \t" + line; break;
    case 3:
    case 4: line = " " + line; break;
    }
    if (random() % 6 == 0) line += blank_run(random, 5);
    return line;
}

// A station line; values near the slots' edges (1.0 for the minimum, ties
// and tenths apart) come often, so that slots change all along. Now and
// then the temperature in Fahrenheit, above 99.9.
std::string station_line(std::mt19937& random) {
    static const char* const MONTHS[] = {"1", "6", "7", "12", "06", "0", "13", "5", "8"};
    static const char* const EDGES[] = {"1.0", "1.1", "0.9", "-0.0", "0.0", "1.00", "1.01"};
    std::string temperature = random() % 5 == 0    ? EDGES[random() % 7]
                              : random() % 10 == 0 ? decimal(random, 120, true)
                                                   : decimal(random, 45, true);
    std::vector<std::string> values = {std::to_string(1 + random() % 31),
                                       MONTHS[random() % 9],
                                       "2023",
                                       std::to_string(random() % 24),
                                       std::to_string(random() % 60),
                                       temperature,
                                       std::to_string(random() % 101),
                                       decimal(random, 30, true),
                                       decimal(random, 1100, false),
                                       decimal(random, 30, false),
                                       decimal(random, 40, false),
                                       std::to_string(random() % 360),
                                       decimal(random, 3, false),
                                       decimal(random, 90, false),
                                       decimal(random, 300, false),
                                       decimal(random, 2000, false),
                                       decimal(random, 45, true)};
    // Now and then a column missing with its blanks left doubled, which
    // moves every later value one column on for the full parse.
    std::string line;
    if (random() % 25 == 0) {
        line = random() % 10 == 0 ? " " : "";
        for (const std::string& value : values) line += value + " ";
        line.pop_back();
        std::size_t blank = 0;
        for (unsigned skip = 1 + random() % 15; skip > 0; --skip) blank = line.find(' ', blank + 1);
        std::size_t next = line.find(' ', blank + 1);
        if (next != std::string::npos) line.replace(blank + 1, next - blank, " ");
    } else {
        // Now and then fewer values, or more.
        if (random() % 20 == 0) values.resize(random() % values.size());
        else if (random() % 20 == 0) values.push_back("7");
        line = laid_out(random, values);
    }
    // Now and then an empty line, a line of blanks or a stretch of NULs
    // before it, as a card that lost power leaves.
    switch (random() % 40) {
    case 0: line = "\r\n" + line; break;
    case 1: line = blank_run(random, 8) + "\n" + line; break;
    case 2: line = std::string(1 + random() % 600, '\0') + "\n" + line; break;
    }
    return line + (random() % 3 == 0 ? "\n" : "\r\n");
}

std::string station_lines(std::mt19937& random, int count) {
    std::string content;
    for (int i = 0; i < count; ++i) content += station_line(random);
    return content;
}

TEST_P(QuickLine, StationLines) {
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        expect_same_extremes(station_lines(random, 1 + int(random() % 60)));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// A Ctrl-Z ends the file: the lines after it are never offered, and no
// read is made past the one that brought it, so a read that would fail
// there is never met. The lines after it would change every slot.
TEST_P(QuickLine, NothingIsReadAfterACtrlZ) {
    std::mt19937 random(26);
    const std::string before = station_lines(random, 40);
    const std::string wet =
        "9 2 2023 0 0 60.0 50 10.0 1000.0 90.0 99.0 0 0.0 300.0 300.0 3000.0 60.0\r\n";
    std::string long_after;
    while (long_after.size() < 2 * TEXT_READER_BUFFER_SIZE) long_after += wet;
    for (const std::string& after : {wet, long_after}) {
        for (std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(30)}) {
            for (std::size_t block : {std::size_t(7), std::size_t(4096), std::size_t(1) << 16}) {
                SCOPED_TRACE("after the Ctrl-Z " + std::to_string(after.size()) + " bytes, cut " +
                             std::to_string(cut) + ", blocks of " + std::to_string(block));
                const std::string kept = before + after.substr(0, cut);
                ExtremesTable exact = exact_extremes(kept, block);
                fake_file(kept + "\x1a" + after, block, EIO);
                reset_extremes();
                open_text_reader(&reader, win::_open("C:\\x", 0));
                offer_data_lines(&reader);
                restore_platform();
                EXPECT_EQ(reader.read_error, 0);
                EXPECT_EQ(std::memcmp(&exact, &extremes, sizeof exact), 0);
            }
        }
    }
}

// The quick path follows the table through a reset: after a run whose
// slots ended high but for the temperature, which stayed at its start,
// lower values count again.
TEST_P(QuickLine, BoundsFollowTheTableThroughAReset) {
    expect_same_extremes("1 8 2023 0 0 -5.0 50 1.0 1000.0 50.0 60.0 0 0.0 70.0 0.0 0.0 -5.0\r\n");
    expect_same_extremes("2 8 2023 0 0 -4.0 50 1.0 1000.0 5.0 6.0 0 0.0 7.0 0.0 0.0 -4.0\r\n");
}

// Lines that set the slots between the values of the base line below, or
// above them (yearly rain of March included), so that a value misread by
// either path changes what the line does to a slot.
const char* const SETUPS[] = {
    "",
    "1 3 2023 0 0 40.0 50 10.0 1000.0 50.0 60.0 0 0.0 100.0 100.0 100.0 40.0\r\n"
    "2 3 2023 0 0 5.5 50 10.0 1000.0 0.0 0.0 0 0.0 0.0 0.0 0.0 5.5\r\n",
    "1 3 2023 0 0 24.5 50 10.0 1000.0 3.1 7.4 0 0.0 1.2 100.0 1500.0 40.0\r\n",
};

// Each awkward token in each column, one line at a time after each setup,
// and all lines of a column in one file among station lines.
TEST_P(QuickLine, AwkwardTokensInEveryColumn) {
    std::mt19937 random(7);
    const std::string base =
        "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1";
    std::vector<std::string> columns;
    for (std::size_t start = 0, end; start <= base.size(); start = end + 1) {
        end = base.find(' ', start);
        if (end == std::string::npos) end = base.size();
        columns.push_back(base.substr(start, end - start));
    }
    for (std::size_t column = 0; column < columns.size(); ++column) {
        std::string file;
        for (const char* token : AWKWARD_TOKENS) {
            for (const char* month : {"3", "8"}) {
                std::vector<std::string> changed = columns;
                changed[1] = month;
                changed[column] = token;
                std::string line;
                for (const std::string& c : changed) line += (line.empty() ? "" : " ") + c;
                line += "\r\n";
                for (const char* setup : SETUPS) {
                    expect_same_extremes(setup + line);
                    if (::testing::Test::HasFatalFailure()) return;
                }
                file += line + station_line(random);
            }
        }
        expect_same_extremes(file);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Bytes a line is made of, and the ones that must send it the exact way.
TEST_P(QuickLine, RandomBytes) {
    std::mt19937 random(99);
    const char alphabet[] = {'1',  '2',  '9',  '0',  '.',  '.', '-', ' ',    ' ',    ' ', ' ', '\t',
                             '\r', '\n', '\n', '\0', 0x1A, 'e', 'x', '\x80', '\xff', '+', '\f'};
    for (int round = 0; round < 3000; ++round) {
        std::string content;
        std::size_t length = random() % 400;
        for (std::size_t i = 0; i < length; ++i) {
            // Station lines with some bytes changed, and bare noise.
            if (round % 2 == 0 && random() % 3 != 0) content += station_line(random);
            else content += alphabet[random() % sizeof alphabet];
            if (content.size() > 600) break;
        }
        std::string changed = content;
        for (int flips = int(random() % 4); flips > 0 && !changed.empty(); --flips)
            changed[random() % changed.size()] = alphabet[random() % sizeof alphabet];
        expect_same_extremes(changed, 1 + random() % 300);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Reads of every size up to the content's, so that each line is cut at
// every offset; and the reader's whole buffer ending at every offset of a
// line.
TEST_P(QuickLine, LinesCutAtEveryOffsetOfARead) {
    std::mt19937 random(5);
    std::string content = station_lines(random, 6);
    for (std::size_t block = 1; block <= content.size(); ++block) {
        expect_same_extremes(content, block);
        if (::testing::Test::HasFatalFailure()) return;
    }
    std::string lines = station_lines(random, 1000);
    for (std::size_t shift = 0; shift < 90; ++shift) {
        std::string filler = std::string(TEXT_READER_BUFFER_SIZE - 75 + shift, 'x') + "\r\n";
        expect_same_extremes(filler + lines);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

struct LineCase {
    const char* title;
    const char* text;
    std::size_t waiting;  // 0 for the whole text
    std::size_t taken;    // what offer_quick_line returns
};

const char QUICK[] = "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1";
constexpr std::size_t QUICK_LENGTH = sizeof QUICK - 1;

// Which lines the quick path takes, and how many bytes of them.
const LineCase LINE_CASES[] = {
    {"quick line, CR LF, a line after it",
     "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\r\n1 2 3 4 5 6 7 8\n",
     0, QUICK_LENGTH + 2},
    {"two quick lines: one line at a time",
     "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n"
     "5 8 2023 14 31 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n",
     0, QUICK_LENGTH + 1},
    {"quick line, LF", "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0,
     QUICK_LENGTH + 1},
    {"one leading blank",
     " 5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0,
     QUICK_LENGTH + 2},
    {"two decimals and minus",
     "5 3 2023 14 30 -24.55 61 16.4 998.7 3.10 7.4 225 0.0 1.25 10.4 310.66 25.1\n", 0,
     QUICK_LENGTH + 6},
    {"month past June: yearly rain not read",
     "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 abc 25.1\n", 0,
     QUICK_LENGTH - 2 + 1},
    {"month up to June: yearly rain read",
     "5 6 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 abc 25.1\n", 0, 0},
    {"two leading blanks",
     "  5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0, 0},
    {"leading tab", "\t5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0,
     0},
    {"leading space and tab",
     " \t5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0, 0},
    {"doubled blank", "5 8 2023 14 30 24.5  61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0,
     QUICK_LENGTH + 2},
    {"tab", "5 8 2023 14 30 24.5\t61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0,
     QUICK_LENGTH + 1},
    {"runs of spaces and tabs around every value",
     " 5 \t8  2023\t\t14 \t 30   24.5\t61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1 \t\n", 0,
     QUICK_LENGTH + 11},
    {"right-aligned columns",
     " 5  8 2023 14 30   24.5  61   16.4  998.7   3.1   7.4 225   0.0   1.2   10.4   310.6   "
     "25.1\r\n",
     0, 93},
    {"right-aligned, imperial: three digits, two decimals",
     " 5  3 2023 14 30  101.3  61   61.5  29.49   6.9  16.6 225  0.00  0.05   0.41   12.23  "
     "102.1\r\n",
     0, 93},
    {"trailing blank after 17 tokens",
     "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1 \n", 0,
     QUICK_LENGTH + 2},
    {"trailing blank after 16: an empty last token",
     "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 \n", 0,
     QUICK_LENGTH - 4 + 1},
    {"doubled blank among 16 tokens",
     "5 8 2023 14 30 24.5  16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0, 0},
    {"leading and doubled blank among 16 tokens",
     " 5  2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0, 0},
    {"sixteen tokens: the last column, never read here, is missing",
     "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6\n", 0, QUICK_LENGTH - 4},
    {"sixteen tokens after a wide first one",
     "11111111111111111111111111111111111111111111111111 3 2 1 0 24.5 6 1.4 9.7 3.1 7.4 2 0.0 1.2 "
     "1.4 31.6\n",
     0, 101},
    {"fifteen tokens: the yearly rain is missing",
     "5 3 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4\n", 0, 0},
    {"eighteen tokens: the last is never read",
     "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1 1\n", 0,
     QUICK_LENGTH + 3},
    {"exponent", "5 8 2023 14 30 2e1 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0, 0},
    {"integer temperature", "5 8 2023 14 30 24 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n",
     0, 0},
    {"three decimals", "5 8 2023 14 30 24.5 61 16.4 998.7 3.125 7.4 225 0.0 1.2 10.4 310.6 25.1\n",
     0, 0},
    {"a value that only the conversion reads: five digits and one decimal",
     "5 8 2023 14 30 12345.6 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0,
     QUICK_LENGTH + 4},
    {"a minus in the middle of a value",
     "5 8 2023 14 30 2-4.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0, 0},
    {"a value without a digit before its point",
     "5 8 2023 14 30 24.5 61 16.4 998.7 .1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0, 0},
    {"seven digits",
     "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 1234567.4 225 0.0 1.2 10.4 310.6 25.1\n", 0, 0},
    {"month of three digits",
     "5 008 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n", 0, 0},
    {"lone CR inside", "5 8 2023 14 30 24.5 61\r16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\n",
     0, 0},
    {"CR CR LF", "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\r\r\n", 0,
     0},
    {"no line end read yet",
     "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\r\n", QUICK_LENGTH, 0},
    {"CR read, its LF not yet",
     "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1\r\n", QUICK_LENGTH + 1,
     0},
    {"empty line: nothing to convert", "\r\n", 0, 2},
    {"empty line, LF", "\n", 0, 1},
    {"blanks alone: nothing to convert", "  \t \r\n", 0, 6},
    {"a NUL", "\0\r\n", 3, 0},
    {"empty line, its LF not read yet", "\r\n", 1, 0},
};

TEST_P(QuickInstance, WhichLinesAreTaken) {
    for (const LineCase& c : LINE_CASES) {
        // The bytes after those waiting may be anything: here the rest
        // of the line, which has not been read.
        char text[400] = {};
        std::size_t length = std::strlen(c.text);
        std::memcpy(text, c.text, length);
        std::size_t waiting = c.waiting ? c.waiting : length;
        reset_extremes();
        EXPECT_EQ(offer_quick_line(text, waiting), c.taken) << c.title;
    }
}

// A doubled blank at every offset of the first two blocks, in a line of
// 16 tokens, so that the blanks' count alone would not tell it.
TEST_P(QuickInstance, DoubledBlankAtEveryOffset) {
    for (std::size_t width = 1; width < 120; ++width) {
        std::string line = std::string(width, '1') +
                           " 3 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 ";
        line.replace(line.find(" 61 "), 4, "  ");
        line += "25.1\r\n";
        char buffer[400] = {};
        std::memcpy(buffer, line.data(), line.size());
        EXPECT_EQ(offer_quick_line(buffer, line.size()), 0u) << line;
        expect_same_extremes(line);
    }
}

// A value in tenths as a station decimal: one to five digits before the
// point, now and then with a leading zero or a minus, and one after it.
std::string tenths_as_decimal(std::mt19937& random, unsigned tenths) {
    std::string text = std::to_string(tenths / 10);
    if (random() % 10 == 0 && text.size() < 5) text = "0" + text;
    if (random() % 10 == 0) text = "-" + text;
    return text + "." + std::to_string(tenths % 10);
}

// One compared value at a time changes from line to line, in walks that
// mostly climb, by one in a random digit, so that every digit of each
// width the quick path converts decides whether a line takes a slot; now
// and then a tie, a fall, a jump or the minimum's floor.
TEST_P(QuickLine, ComparedValuesOfEveryWidth) {
    std::mt19937 random(31);
    const char* const BEFORE[] = {"5 8 2023 14 30 ", "5 8 2023 14 30 0.5 61 16.4 998.7 ",
                                  "5 8 2023 14 30 0.5 61 16.4 998.7 0.1 ",
                                  "5 8 2023 14 30 0.5 61 16.4 998.7 0.1 0.2 225 0.0 "};
    const char* const AFTER[] = {" 61 16.4 998.7 0.1 0.2 225 0.0 0.0 10.4 310.6 25.1",
                                 " 0.2 225 0.0 0.0 10.4 310.6 25.1", " 225 0.0 0.0 10.4 310.6 25.1",
                                 " 10.4 310.6 25.1"};
    const unsigned STEPS[] = {1, 10, 100, 1000, 10000, 100000};
    for (int column = 0; column < 4; ++column) {
        for (int round = 0; round < 60; ++round) {
            std::string content;
            unsigned widest = 1 + unsigned(random() % 6);
            unsigned tenths = unsigned(random() % STEPS[widest - 1] * 10);
            for (int line = 0; line < 60; ++line) {
                std::string value;
                switch (random() % 8) {
                case 0: break;  // a tie
                case 1: tenths -= tenths / 3; break;
                case 2: tenths = unsigned(random() % 1000000); break;
                case 3: value = random() % 2 ? "1.0" : "1.1"; break;
                default: tenths += STEPS[random() % widest];
                }
                tenths %= 1000000;
                if (value.empty()) value = tenths_as_decimal(random, tenths);
                content += BEFORE[column] + value + AFTER[column] + "\r\n";
            }
            expect_same_extremes(content);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// A short line whose first token grows a character at a time, so that
// every blank around the values read passes from the first block of the
// line to the second: all of them in the first, the one after the yearly
// rain just past it, then the yearly rain's own, and so on. Each line is
// taken whole, and a second one, higher in every compared value, after it.
TEST_P(QuickInstance, BlanksAroundTheValuesInEitherBlock) {
    for (std::size_t width = 1; width < 80; ++width) {
        std::string day(width, '1');
        std::string line = day + " 3 2 1 0 24.5 6 1.4 9.7 3.1 7.4 2 0.0 1.2 1.4 31.6 2.1\r\n";
        std::string higher = day + " 4 2 1 0 25.5 6 1.4 9.7 3.2 7.5 2 0.0 1.3 1.4 31.7 2.1\r\n";
        char buffer[400] = {};
        std::memcpy(buffer, line.data(), line.size());
        reset_extremes();
        EXPECT_EQ(offer_quick_line(buffer, line.size()), line.size()) << line;
        expect_same_extremes(line + higher);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The longest line the quick path takes, and one character more, with the
// slots changed by both so that the whole record is compared.
TEST_P(QuickInstance, LongestQuickLine) {
    for (std::size_t extra = 0; extra < 4; ++extra) {
        std::string line = "5 3 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 ";
        line += std::string(LONGEST_QUICK_LINE - line.size() - 2 + extra, '7') + ".5";
        ASSERT_EQ(line.size(), LONGEST_QUICK_LINE + extra);
        std::string text = line + "\r\n";
        char buffer[LONGEST_QUICK_LINE + 200] = {};
        std::memcpy(buffer, text.data(), text.size());
        reset_extremes();
        EXPECT_EQ(offer_quick_line(buffer, text.size()), extra == 0 ? text.size() : 0u) << extra;
        expect_same_extremes(text + text);
    }
}

// The same line in each shape a station writes, and in runs of blanks of
// every length between and around the values, is taken whole by the quick
// path, and leaves the slots as the exact path does; so does a line that
// changes every slot after it. Two leading blanks or a leading tab send it
// the exact way.
TEST_P(QuickInstance, EveryShapeIsTaken) {
    const std::vector<std::string> low = {"5",   "3",    "2023",  "14",    "30",  "24.5",
                                          "61",  "16.4", "998.7", "3.1",   "7.4", "225",
                                          "0.0", "1.2",  "10.4",  "310.6", "25.1"};
    const std::vector<std::string> high = {"5",    "3",    "2023",  "14",     "31",   "101.35",
                                           "61",   "61.5", "29.49", "6.95",   "16.6", "225",
                                           "0.00", "1.25", "0.41",  "310.65", "102.1"};
    std::mt19937 random(18);
    for (int round = 0; round < 400; ++round) {
        std::string lines[2];
        for (int which = 0; which < 2; ++which) {
            const std::vector<std::string>& values = which ? high : low;
            std::string& line = lines[which];
            std::size_t width = 1 + random() % 9, run = 1 + random() % 9;
            for (std::size_t i = 0; i < values.size(); ++i) {
                switch (round % 4) {
                case 0: line += (i ? " " : "") + values[i]; break;
                case 1: line += (i ? "\t" : "") + values[i]; break;
                case 2:
                    // Right-aligned at `width`, the day's column too.
                    if (i || values[i].size() < width) {
                        std::size_t pad = values[i].size() < width ? width - values[i].size() : 0;
                        line += std::string(i ? pad + 1 : (pad ? 1 : 0), ' ');
                    }
                    line += values[i];
                    break;
                default: line += (i ? blank_run(random, unsigned(run)) : "") + values[i];
                }
            }
            if (random() % 2) line += blank_run(random, 6);
            line += random() % 2 ? "\r\n" : "\n";
        }
        for (const std::string& line : lines) {
            char buffer[400] = {};
            std::memcpy(buffer, line.data(), line.size());
            reset_extremes();
            EXPECT_EQ(offer_quick_line(buffer, line.size()), line.size()) << line;
            for (const char* lead : {"  ", "\t", " \t"}) {
                std::string shifted = lead + line;
                std::memcpy(buffer, shifted.data(), shifted.size());
                EXPECT_EQ(offer_quick_line(buffer, shifted.size()), 0u) << shifted;
                expect_same_extremes(shifted + lines[1]);
            }
        }
        expect_same_extremes(lines[0] + lines[1]);
        expect_same_extremes(lines[1] + lines[0] + lines[0]);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// A value in hundredths as a station decimal of two decimals or, when the
// last is 0, now and then of one: "2.50" and "2.5" are the same value.
std::string hundredths_as_decimal(std::mt19937& random, unsigned hundredths) {
    std::string text =
        std::to_string(hundredths / 100) + "." + std::to_string(hundredths / 10 % 10);
    if (hundredths % 10 || random() % 2) text += std::to_string(hundredths % 10);
    if (random() % 10 == 0) text = "-" + text;
    return text;
}

// As ComparedValuesOfEveryWidth, in hundredths, as imperial logs write
// rain: walks by one in a random digit, in right-aligned columns, so that
// every digit of both decimals decides whether a line takes a slot.
TEST_P(QuickLine, ComparedValuesOfTwoDecimals) {
    std::mt19937 random(32);
    const unsigned STEPS[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    for (int column = 0; column < 4; ++column) {
        for (int round = 0; round < 50; ++round) {
            std::string content;
            unsigned widest = 1 + unsigned(random() % 7);
            unsigned hundredths = unsigned(random() % STEPS[widest - 1] * 10);
            const std::string day = std::string(round % 3 == 0   ? 0
                                                : round % 3 == 1 ? 20
                                                                 : 45,
                                                '0') +
                                    " 5";
            for (int line = 0; line < 60; ++line) {
                switch (random() % 8) {
                case 0: break;  // a tie, perhaps written otherwise
                case 1: hundredths -= hundredths / 3; break;
                case 2: hundredths = unsigned(random() % 10000000); break;
                case 3: hundredths = random() % 2 ? 100 : 101; break;
                default: hundredths += STEPS[random() % widest];
                }
                hundredths %= 10000000;
                std::string values[4] = {"  0.50", "  0.10", "  0.20", "  0.00"};
                std::string value = hundredths_as_decimal(random, hundredths);
                values[column] = std::string(value.size() < 8 ? 8 - value.size() : 0, ' ') + value;
                // Every column around the compared ones a decimal too,
                // the minute's and the last minute's rain's included;
                // and a wide day's column now and then, which moves
                // the values past where most lines have them.
                content += day + "  3 2023 14 0.0 " + values[0] + " 61.0   16.4  998.7 " +
                           values[1] + " " + values[2] + " 22.5   0.01 " + values[3] +
                           "   10.4   310.6   25.1\r\n";
            }
            expect_same_extremes(content);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// A value of one decimal is compared as the same value of two: below a
// minimum of two decimals by a hundredth, it takes the slot; equal to a
// maximum, it does not.
TEST_P(QuickLine, OneDecimalAgainstTwo) {
    const char* const PAIRS[][2] = {{"5.51", "5.5"},   {"5.5", "5.50"}, {"5.49", "5.5"},
                                    {"-5.51", "5.5"},  {"1.01", "1.0"}, {"12.35", "12.3"},
                                    {"99.91", "99.9"}, {"0.01", "0.0"}};
    for (const auto& pair : PAIRS) {
        std::string content;
        for (const char* value : pair)
            for (int column = 0; column < 4; ++column) {
                std::string values[4] = {"20.0", "0.1", "0.2", "0.0"};
                values[column] = value;
                content += " 5  3 2023 14 30 " + values[0] + "  61   16.4  998.7 " + values[1] +
                           " " + values[2] + " 225   0.0 " + values[3] +
                           "   10.4   310.6   25.1\r\n";
            }
        expect_same_extremes(content);
        for (std::size_t block : {std::size_t(97), std::size_t(200)})
            expect_same_extremes(content, block);
    }
}

}  // namespace

// Lines past the masks that a kept layout covers are found by rank, as
// short ones: blanks alone are taken as the record of zeros, and a month
// or a yearly rain of another shape sends the line to the exact path.
TEST_P(QuickInstance, LinesPastTheKeptMasks) {
    const std::string blanks(200, ' ');
    for (const std::string& line : {blanks + "\n", blanks + "\t \r\n"}) {
        char buffer[400] = {};
        std::memcpy(buffer, line.data(), line.size());
        reset_extremes();
        EXPECT_EQ(offer_quick_line(buffer, line.size()), line.size()) << line.size();
    }
    const std::string wide(12, ' ');
    const char* const cases[][2] = {{"x", "3.0"}, {"123", "3.0"}, {"3", "3.0x"}, {"3", "3"}};
    for (const auto& c : cases) {
        std::string line = "1";
        const char* values[] = {c[0],   "2023", "0", "0",   "5.0",  "50",  "1.0", "1000.0",
                                "50.0", "60.0", "0", "0.0", "70.0", "0.0", c[1],  "-5.0"};
        for (const char* value : values) line += wide + value;
        line += "\r\n";
        ASSERT_GT(line.size(), 128u);
        char buffer[400] = {};
        std::memcpy(buffer, line.data(), line.size());
        reset_extremes();
        EXPECT_EQ(offer_quick_line(buffer, line.size()), 0u) << c[0] << " " << c[1];
        expect_same_extremes("1 3 2023 0 0 1.5 50 1.0 1000.0 5.0 6.0 0 0.0 7.0 0.0 1.0 1.5\r\n" +
                             line);
    }
}

// Each instance asked for is the one in use where it is here; else the
// first after it in the list that is, and the exact path alone is always
// here and takes no line.
TEST(QuickInstances, EachRequestGivesWhatIsHere) {
    std::vector<QuickPathInstance> here;
    for (const NamedInstance& entry : NAMED_INSTANCES)
        if (entry.instance != QUICK_PATH_NONE && use_instance_if_here(entry.instance))
            here.push_back(entry.instance);
    EXPECT_EQ(use_quick_path_instance(QUICK_PATH_BEST), here.empty() ? QUICK_PATH_NONE : here[0]);
    for (const NamedInstance& entry : NAMED_INSTANCES) {
        if (entry.instance == QUICK_PATH_NONE) continue;
        QuickPathInstance expected = QUICK_PATH_NONE;
        for (QuickPathInstance instance : here)
            if (instance >= entry.instance) {
                expected = instance;
                break;
            }
        EXPECT_EQ(use_quick_path_instance(entry.instance), expected) << entry.name;
    }
    EXPECT_EQ(use_quick_path_instance(QUICK_PATH_NONE), QUICK_PATH_NONE);
    char text[200] = {};
    std::memcpy(text, QUICK, QUICK_LENGTH);
    text[QUICK_LENGTH] = '\n';
    reset_extremes();
    EXPECT_EQ(offer_quick_line(text, QUICK_LENGTH + 1), 0u);
    EXPECT_EQ(offer_quick_lines(text, QUICK_LENGTH + 1), 0u);
}

// The list of instances (src/stats/quick_path_instances) against what the
// build compiles: the tests name its instances in its order, those it
// gives this build's processor are compiled in and take a quick line where
// the processor runs them (every processor of its kind, where the list
// says so), and no other is here.
TEST(QuickInstances, TheListIsWhatTheBuildCompiles) {
    std::istringstream list(STALVIK_INSTANCE_LIST_TEXT);
    std::string line;
    std::size_t listed = 0;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string name, field;
        fields >> name;
        bool compiled_here = false, runs_on_all = false;
        while (fields >> field) {
            compiled_here |= field == STALVIK_INSTANCE_PROCESSOR;
            runs_on_all |= field == std::string(STALVIK_INSTANCE_PROCESSOR) + "=all";
        }
        compiled_here |= runs_on_all;
        ASSERT_LT(listed + 1, std::size(NAMED_INSTANCES)) << name;
        const NamedInstance& entry = NAMED_INSTANCES[listed++];
        EXPECT_EQ(entry.name, name);
        if (!compiled_here) {
            EXPECT_FALSE(use_instance_if_here(entry.instance)) << name;
            continue;
        }
        if (!use_instance_if_here(entry.instance)) {
            EXPECT_FALSE(runs_on_all) << name << " runs on every processor of this kind";
            std::printf("not run: the %s instance's line: this processor has none\n", entry.name);
            continue;
        }
        char text[200] = {};
        std::memcpy(text, QUICK, QUICK_LENGTH);
        text[QUICK_LENGTH] = '\n';
        reset_extremes();
        EXPECT_EQ(offer_quick_line(text, QUICK_LENGTH + 1), QUICK_LENGTH + 1) << name;
    }
    EXPECT_GT(listed, 0u);
    ASSERT_EQ(listed + 1, std::size(NAMED_INSTANCES));
    EXPECT_EQ(NAMED_INSTANCES[listed].instance, QUICK_PATH_NONE);
    use_quick_path_instance(QUICK_PATH_BEST);
}

namespace {

// The bytes that offer_quick_line takes of each line of `content` in turn
// with the instance in use, from a reset table; a line it does not take
// goes by the exact path, up to its LF, so that the table is the same for
// the next.
std::vector<std::size_t> taken_line_by_line(const std::string& content) {
    std::vector<char> text(content.begin(), content.end());
    text.resize(content.size() + TEXT_READER_SLACK, '\0');
    std::vector<std::size_t> taken;
    reset_extremes();
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t raw = offer_quick_line(text.data() + at, content.size() - at);
        taken.push_back(raw);
        if (raw) {
            at += raw;
            continue;
        }
        std::size_t end = content.find('\n', at);
        end = end == std::string::npos ? content.size() : end + 1;
        std::string line =
            content.substr(at, std::min<std::size_t>(end - at, LINE_BUFFER_SIZE - 1));
        trim_line_end(&line[0]);
        parse_data_line(line.c_str(), &current_observation);
        update_extremes(current_observation);
        at = end;
    }
    return taken;
}

// Whether `token` is a station decimal: a minus perhaps, one to six
// digits, a point and one or two digits.
bool station_decimal(const std::string& token) {
    std::size_t at = token[0] == '-' ? 1 : 0;
    const std::size_t point = token.find('.');
    if (point == std::string::npos || point <= at || point - at > 6) return false;
    const std::size_t decimals = token.size() - point - 1;
    if (decimals < 1 || decimals > 2) return false;
    for (std::size_t i = at; i < token.size(); ++i)
        if (i != point && (token[i] < '0' || token[i] > '9')) return false;
    return true;
}

// The definition of a quick line at the top of quick_line.cpp, written
// plainly: the bytes that the line at `at` of `content` takes, its line
// end with it, when it is one, else 0.
std::size_t bytes_of_quick_line(const std::string& content, std::size_t at) {
    // Rule 1.
    std::size_t end = at;
    while (end < content.size() &&
           (static_cast<unsigned char>(content[end]) >= 0x20 || content[end] == '\t'))
        ++end;
    if (end >= content.size() || end - at > LONGEST_QUICK_LINE) return 0;
    std::size_t line_bytes = 0;
    if (content[end] == '\n') line_bytes = end - at + 1;
    if (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n')
        line_bytes = end - at + 2;
    if (!line_bytes) return 0;
    // Rule 2: a line without a token is taken; one with a second leading
    // blank or a leading tab is not.
    const std::string line = content.substr(at, end - at);
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        tokens.push_back(line.substr(start, i - start));
    }
    if (tokens.empty()) return line_bytes;
    const std::size_t first = line[0] == ' ' ? 1 : 0;
    if (line[first] == ' ' || line[first] == '\t') return 0;
    // Rules 3 to 6.
    if (tokens.size() < COLUMN_YEARLYRAIN + 1) return 0;
    const std::string& month = tokens[COLUMN_MONTH];
    if (month.size() > 2 || month.find_first_not_of("0123456789") != std::string::npos) return 0;
    if (std::stoi(month) <= int(LAST_MONTH_WITH_YEARLY_RAIN) &&
        !station_decimal(tokens[COLUMN_YEARLYRAIN]))
        return 0;
    for (std::size_t column :
         {COLUMN_TEMPERATURE, COLUMN_WINDSPEED, COLUMN_GUSTSPEED, COLUMN_DAILYRAIN})
        if (!station_decimal(tokens[column])) return 0;
    return line_bytes;
}

// What taken_line_by_line gives by the definition.
std::vector<std::size_t> defined_line_by_line(const std::string& content) {
    std::vector<std::size_t> taken;
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t line_bytes = bytes_of_quick_line(content, at);
        taken.push_back(line_bytes);
        if (line_bytes) {
            at += line_bytes;
            continue;
        }
        std::size_t end = content.find('\n', at);
        at = end == std::string::npos ? content.size() : end + 1;
    }
    return taken;
}

}  // namespace

// Every instance takes the lines that the definition of a quick line names,
// and so the same lines, not only to the same table: line by line, over
// station lines of every shape, awkward tokens in every column, changed
// bytes and the longest lines. Where the build has one instance (NEON on
// arm64), the definition is what it is held to.
TEST(QuickInstances, TakeTheSameLines) {
    const std::vector<QuickPathInstance> instances = instances_here(false);
    std::mt19937 random(41);
    std::vector<std::string> contents;
    for (int round = 0; round < 400; ++round) contents.push_back(station_lines(random, 40));
    const char alphabet[] = {'1', '9', '0', '.', '-', ' ', ' ', '\t', '\r', '\n', '\0', 'e', '+'};
    for (int round = 0; round < 400; ++round) {
        std::string content = station_lines(random, 20);
        for (int flips = 1 + int(random() % 6); flips > 0; --flips)
            content[random() % content.size()] = alphabet[random() % sizeof alphabet];
        contents.push_back(content);
    }
    const std::string base =
        "5 3 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1";
    for (const char* token : AWKWARD_TOKENS) {
        std::string content;
        for (std::size_t column = 0; column < COLUMN_COUNT; ++column) {
            std::string line;
            std::size_t start = 0;
            for (std::size_t c = 0; c < COLUMN_COUNT; ++c) {
                std::size_t end = base.find(' ', start);
                if (end == std::string::npos) end = base.size();
                line += (c ? " " : "") +
                        (c == column ? std::string(token) : base.substr(start, end - start));
                start = end + 1;
            }
            content += line + "\r\n" + std::string(1 + column * 13, ' ') + line + "\n";
        }
        contents.push_back(content);
    }
    for (const std::string& content : contents) {
        const std::vector<std::size_t> defined = defined_line_by_line(content);
        for (QuickPathInstance instance : instances) {
            ASSERT_TRUE(use_instance_if_here(instance));
            ASSERT_EQ(taken_line_by_line(content), defined)
                << instance_test_name({instance, 0}) << " \"" << content.substr(0, 300) << '"';
        }
    }
    use_quick_path_instance(QUICK_PATH_BEST);
}
