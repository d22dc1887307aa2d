// The quick path's stages one by one: the masks of a line, its line end,
// the ends of its tokens, the places of the tokens read (by rank, and as a
// kept layout) against a plain scan of the line, the month, the scalar
// conversions against strtod, and the keys of the compared values against
// the values they stand for. The stages that differ from one instance to
// another run on each instance the processor has.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "awkward_tokens.h"
#include "support/instance_tests.h"
#include "stats/extremes.h"
#include "stats/quick_line_stages.h"

namespace {

// A line with its slack, as the reader holds it: cleared bytes after it.
struct HeldLine {
    char text[LONGEST_QUICK_LINE + 300] = {};
    explicit HeldLine(const std::string& line) { std::memcpy(text, line.data(), line.size()); }
};

bool blank(char c) { return c == ' ' || c == '\t'; }

// The blanks of `line` before its first control byte at `length`, one mask
// a word, and every byte from there on as a blank.
std::vector<Word> blanks_of(const std::string& line, std::size_t length) {
    std::vector<Word> masks(LINE_MASKS, 0);
    for (std::size_t i = 0; i < LINE_BYTES; ++i)
        if (i >= length || blank(line[i])) masks[i / WORD_BITS] |= Word(1) << (i % WORD_BITS);
    return masks;
}

std::size_t first_control(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (static_cast<unsigned char>(line[i]) < 0x20 && line[i] != '\t') return i;
    return line.size();
}

// The stages of each instance the processor has.
QUICK_INSTANCE_TEST_SUITE(InstanceStages);

// The stages of `instance`, which the harness has found here.
const InstanceEntryPoints& stages_of(QuickPathInstance instance) {
    const InstanceEntryPoints* code = instance_entry_points(instance);
    if (!code) std::abort();
    return *code;
}

TEST_P(InstanceStages, ClassifyLine) {
    const InstanceEntryPoints& entry_points = stages_of(GetParam());
    std::mt19937 random(12);
    const char alphabet[] = {'1',  '.',  ' ',    ' ',    '-',    'x',    '\t',   '\r',
                             '\n', '\0', '\x1a', '\x80', '\x0b', '\x1f', '\x20', '\x21'};
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        std::size_t length = random() % 300;
        // Mostly long runs without a control byte, so that every vector is reached.
        for (std::size_t i = 0; i < length; ++i)
            line += random() % 40 ? "12 .-\t"[random() % 6] : alphabet[random() % sizeof alphabet];
        // Now and then more waiting than a whole line's masks.
        std::size_t waiting = line.empty() ? 0 : random() % (line.size() + 1);
        if (round % 3 == 0) waiting = line.size();
        HeldLine held(line.substr(0, waiting));
        std::string seen(held.text, waiting);
        std::size_t control = first_control(seen);
        Word masks[LINE_MASKS] = {};
        std::size_t got = entry_points.classify_line(held.text, waiting, masks);
        // A line that ends in what was read: its length and its blanks,
        // with the bytes from its end on as blanks.
        if (control < waiting && control < LINE_BYTES) {
            ASSERT_EQ(got, control) << round;
            std::vector<Word> expected_masks = blanks_of(seen, control);
            for (std::size_t mask = 0; mask <= control / WORD_BITS; ++mask)
                ASSERT_EQ(masks[mask], expected_masks[mask]) << round << " mask " << mask;
        } else {
            // No line end among the bytes read, or none soon enough:
            // nothing before them, or before the masks' end, is one.
            ASSERT_GE(got, std::min(waiting, LINE_BYTES)) << round;
        }
    }
}

// A line of every length up to the masks' end with its line end at every
// offset, with more than a line's masks waiting and fewer: the offset and
// the last mask are found however the line falls in the vectors.
TEST_P(InstanceStages, ClassifyLineEndAtEveryOffset) {
    const InstanceEntryPoints& entry_points = stages_of(GetParam());
    for (std::size_t length = 0; length < LINE_BYTES; ++length) {
        std::string line(length, '7');
        for (std::size_t i = 3; i < length; i += 5) line[i] = i % 2 ? ' ' : '\t';
        line += "\r\n";
        for (std::size_t waiting : {line.size(), std::size_t(LINE_BYTES + 10)}) {
            HeldLine held(line);
            Word masks[LINE_MASKS] = {};
            ASSERT_EQ(entry_points.classify_line(held.text, waiting, masks), length);
            std::vector<Word> expected = blanks_of(line, length);
            for (std::size_t mask = 0; mask <= length / WORD_BITS; ++mask)
                ASSERT_EQ(masks[mask], expected[mask]) << length << " mask " << mask;
        }
    }
}

TEST(QuickLineStages, BytesWithLineEnd) {
    struct Case {
        const char* text;
        std::size_t length, waiting, taken;
    } const cases[] = {
        {"12 3\r\n", 4, 6, 6},   {"12 3\n", 4, 5, 5},     {"12 3\r\n", 4, 5, 0},
        {"12 3\r\r\n", 4, 7, 0}, {"12 3\r", 4, 5, 0},     {"12 3\n", 4, 4, 0},
        {"\r\n", 0, 2, 2},       {"\n", 0, 1, 1},         {"\r\n", 0, 1, 0},
        {"12 3\0\n", 4, 6, 0},   {"12 3\x1a\n", 4, 6, 0}, {"12 3\v\n", 4, 6, 0},
    };
    for (const Case& c : cases) {
        HeldLine held(std::string(c.text, c.length + 2));
        EXPECT_EQ(bytes_with_line_end(held.text, c.length, c.waiting), c.taken) << c.text;
    }
    // The longest line taken, and one more.
    for (std::size_t length : {LONGEST_QUICK_LINE, LONGEST_QUICK_LINE + 1}) {
        HeldLine held(std::string(length, '1') + "\r\n");
        EXPECT_EQ(bytes_with_line_end(held.text, length, length + 2),
                  length == LONGEST_QUICK_LINE ? length + 2 : 0);
    }
}

TEST(QuickLineStages, FollowsBlank) {
    const Word high = Word(1) << (WORD_BITS - 1);
    EXPECT_EQ(follows_blank(0b1001, 0), Word(0b10010));
    EXPECT_EQ(follows_blank(0b1001, 1), Word(0b10011));
    EXPECT_EQ(follows_blank(high, 0), Word(0));
    EXPECT_EQ(carried_blank(high), Word(1));
    EXPECT_EQ(carried_blank(~Word(0) >> 1), Word(0));
}

TEST(QuickLineStages, EndsToken) {
    // Blanks at 0, 2, 4 and 5 (or 2, 4 and 5): tokens at 1, 3 and from 6
    // on end at 2, 4 and past the mask. The byte at 0 ends a token only when
    // the byte before the mask is a token's.
    EXPECT_EQ(ends_token(0b0110100, 1), Word(0b0010100));
    EXPECT_EQ(ends_token(0b0110101, 1), Word(0b0010100));
    EXPECT_EQ(ends_token(0b0110101, 0), Word(0b0010101));
    EXPECT_EQ(ends_token(~Word(0), 1), Word(0));
    EXPECT_EQ(ends_token(~Word(0), 0), Word(1));
    EXPECT_EQ(ends_token(0, 0), Word(0));
}

// The tokens of a line: the runs of bytes that are not blanks, after one
// leading space, as a plain scan finds them, [start, end).
struct Scanned {
    std::size_t start, end;
};
std::vector<Scanned> scanned_tokens(const std::string& line) {
    std::vector<Scanned> tokens;
    std::size_t i = !line.empty() && line[0] == ' ' ? 1 : 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i == line.size()) break;
        std::size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        tokens.push_back({start, i});
    }
    return tokens;
}

// Every end of a line of up to all its masks of random blanks, tokens
// between them, against the plain scan; the bit carried across masks too,
// and no ends in the kept masks past the line's.
TEST(QuickLineStages, TokenEndsAgainstAScan) {
    std::mt19937 random(16);
    for (int round = 0; round < 5000; ++round) {
        std::size_t length = random() % LINE_BYTES;
        std::string line;
        unsigned density = 1 + unsigned(random() % 6);
        for (std::size_t i = 0; i < length; ++i)
            line += random() % density == 0 ? (random() % 2 ? ' ' : '\t') : '7';
        std::vector<Word> masks = blanks_of(line, length);
        std::size_t mask_count = length / WORD_BITS + 1;
        Word expected[LINE_MASKS > RANKED_WORDS ? LINE_MASKS : RANKED_WORDS] = {};
        for (Scanned token : scanned_tokens(line))
            expected[token.end / WORD_BITS] |= Word(1) << (token.end % WORD_BITS);
        Word ends[LINE_MASKS > RANKED_WORDS ? LINE_MASKS : RANKED_WORDS];
        std::memset(ends, 0x5A, sizeof ends);
        find_ends(masks.data(), mask_count, ends);
        for (std::size_t mask = 0; mask < mask_count || mask < RANKED_WORDS; ++mask)
            ASSERT_EQ(ends[mask], expected[mask])
                << round << " mask " << mask << " \"" << line << '"';
        // The start of each token, from the masks.
        for (Scanned token : scanned_tokens(line)) {
            if (token.start == 0) continue;
            ASSERT_EQ(token_start(masks.data(), token.end), token.start) << round << " " << line;
        }
    }
}

TEST(QuickLineStages, MovesColumns) {
    struct Case {
        const char* text;
        bool moves;
    } const cases[] = {{"5 8", false},  {" 5 8", false},  {"  5 8", true},
                       {"\t5 8", true}, {" \t5 8", true}, {"5  8", false},
                       {"5\t8", false}, {"5", false},     {" 5", false}};
    for (const Case& c : cases) {
        std::string line = c.text;
        std::vector<Word> masks = blanks_of(line, line.size());
        EXPECT_EQ(moves_columns(c.text, masks[0]), c.moves) << '"' << c.text << '"';
    }
}

// The ranks of the ends read: those of the month, the temperature, the
// wind, the gust, the daily rain and the yearly rain.
TEST(QuickLineStages, RanksOfTheEndsRead) {
    Word expected = 0;
    for (std::size_t column : {COLUMN_MONTH, COLUMN_TEMPERATURE, COLUMN_WINDSPEED, COLUMN_GUSTSPEED,
                               COLUMN_DAILYRAIN, COLUMN_YEARLYRAIN})
        expected |= Word(1) << column;
    EXPECT_EQ(ENDS_READ, expected);
    EXPECT_EQ(unsigned(__builtin_popcountll(ENDS_READ)), ENDS_READ_COUNT);
    EXPECT_EQ(TOKENS_READ, unsigned(COLUMN_YEARLYRAIN + 1));
}

void expect_places(const TokenPlaces& places, const std::vector<Scanned>& expected,
                   const std::string& line) {
    EXPECT_EQ(places.month, expected[COLUMN_MONTH].end) << line;
    EXPECT_EQ(places.temperature, expected[COLUMN_TEMPERATURE].end) << line;
    EXPECT_EQ(places.windspeed, expected[COLUMN_WINDSPEED].end) << line;
    EXPECT_EQ(places.gustspeed, expected[COLUMN_GUSTSPEED].end) << line;
    EXPECT_EQ(places.dailyrain, expected[COLUMN_DAILYRAIN].end) << line;
    EXPECT_EQ(places.yearlyrain, expected[COLUMN_YEARLYRAIN].end) << line;
}

// Returns a line of `columns` tokens of digits up to `widest` wide, runs
// of blanks up to `run` long between them, perhaps one leading space and
// perhaps trailing blanks.
std::string line_of_tokens(std::mt19937& random, std::size_t columns, std::size_t widest,
                           std::size_t run) {
    std::string line = random() % 4 == 0 ? " " : "";
    for (std::size_t column = 0; column < columns; ++column) {
        if (column)
            for (std::size_t blanks = 1 + random() % run; blanks > 0; --blanks)
                line += random() % 4 ? ' ' : '\t';
        line += std::string(1 + random() % widest, char('0' + column % 10));
    }
    if (random() % 4 == 0) line += random() % 2 ? " " : " \t ";
    return line;
}

// Lines of 16 tokens or more, of every width up to the longest line taken,
// with runs of spaces and tabs between them: the places by rank are those
// of the scan, in every mask.
TEST_P(InstanceStages, EndsByRank) {
    const InstanceEntryPoints& entry_points = stages_of(GetParam());
    std::mt19937 random(17);
    int past_the_first_mask = 0;
    for (int round = 0; round < 20000; ++round) {
        std::size_t widest = 1 + random() % 14, run = 1 + random() % (round % 3 ? 1 : 5);
        std::string line = line_of_tokens(random, COLUMN_COUNT - 1 + random() % 3, widest, run);
        if (line.size() > LONGEST_QUICK_LINE) continue;
        std::vector<Scanned> expected = scanned_tokens(line);
        std::vector<Word> masks = blanks_of(line, line.size());
        std::size_t mask_count = line.size() / WORD_BITS + 1;
        Word ends[LINE_MASKS > RANKED_WORDS ? LINE_MASKS : RANKED_WORDS];
        find_ends(masks.data(), mask_count, ends);
        TokenPlaces places;
        ASSERT_EQ(entry_points.ends_by_rank(ends, mask_count, &places), ENDS_FOUND) << line;
        expect_places(places, expected, line);
        past_the_first_mask += places.yearlyrain >= WORD_BITS;
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(past_the_first_mask, 1000);
}

// However many blanks stand between them, a line of fewer tokens than
// are read is told from one of none and from one of enough.
TEST_P(InstanceStages, TokensCountedByRank) {
    const InstanceEntryPoints& entry_points = stages_of(GetParam());
    for (std::size_t tokens = 0; tokens <= 40; ++tokens) {
        for (const char* blank : {" ", "\t", "  \t ", "                                   "}) {
            std::string line = tokens ? "1" : "";
            for (std::size_t t = 1; t < tokens; ++t) line += std::string(blank) + "1";
            if (line.size() > LONGEST_QUICK_LINE) continue;
            std::vector<Word> masks = blanks_of(line, line.size());
            std::size_t mask_count = line.size() / WORD_BITS + 1;
            Word ends[LINE_MASKS > RANKED_WORDS ? LINE_MASKS : RANKED_WORDS];
            find_ends(masks.data(), mask_count, ends);
            TokenPlaces places;
            EXPECT_EQ(entry_points.ends_by_rank(ends, mask_count, &places), tokens == 0 ? NO_TOKEN
                                                                            : tokens < TOKENS_READ
                                                                                ? TOO_FEW_TOKENS
                                                                                : ENDS_FOUND)
                << tokens << " tokens, \"" << line << '"';
        }
    }
}

// Returns a line of 18 tokens of one digit, one blank apart, whose gust
// ends at byte `gust_end` and whose yearly rain ends `rains_after` bytes
// after it: the blanks before the month and the direction stretch to place
// them.
std::string line_with_ends_at(std::size_t gust_end, std::size_t rains_after) {
    // Ten tokens and blanks up to the gust's, with the run after the day
    // stretched; the gust's own token then ends at `gust_end`.
    std::string line = "1" + std::string(gust_end - 21, ' ');
    for (std::size_t column = 1; column <= COLUMN_GUSTSPEED; ++column) line += " 2";
    // The daily rain's end three tokens after the gust's, the yearly rain's
    // five; the run before the direction stretched.
    line += std::string(rains_after - 10, ' ');
    for (std::size_t column = COLUMN_DIRECTION; column < COLUMN_COUNT + 1; ++column) line += " 3";
    return line;
}

// The places of the tokens read in one pass are those of the scan and of
// ends_by_rank, on lines of every width up to the longest taken and with
// every run of blanks; on lines whose gust ends at each byte of the first
// mask and past it, with its rains up to the 64 bytes after it and past
// them; and the lines of few tokens or none are told as ends_by_rank tells
// them.
TEST_P(InstanceStages, PlacesOfTokens) {
    const InstanceEntryPoints& entry_points = stages_of(GetParam());
    std::vector<std::string> lines;
    std::mt19937 random(19);
    for (int round = 0; round < 20000; ++round) {
        std::size_t widest = 1 + random() % 10, run = 1 + random() % (round % 3 ? 1 : 6);
        lines.push_back(line_of_tokens(random, COLUMN_COUNT - 3 + random() % 6, widest, run));
    }
    for (std::size_t gust_end = 21; gust_end < 80; ++gust_end)
        for (std::size_t rains_after = 10; rains_after < 80; ++rains_after) {
            lines.push_back(line_with_ends_at(gust_end, rains_after));
            const std::vector<Scanned> scanned = scanned_tokens(lines.back());
            ASSERT_EQ(scanned[COLUMN_GUSTSPEED].end, gust_end);
            ASSERT_EQ(scanned[COLUMN_YEARLYRAIN].end, gust_end + rains_after);
        }
    for (std::size_t tokens = 0; tokens <= TOKENS_READ; ++tokens) {
        std::string line = tokens ? "1" : "  ";
        for (std::size_t t = 1; t < tokens; ++t) line += " 1";
        lines.push_back(line);
    }
    int one_pass = 0;
    for (const std::string& line : lines) {
        if (line.size() > LONGEST_QUICK_LINE) continue;
        std::vector<Word> masks = blanks_of(line, line.size());
        std::size_t mask_count = line.size() / WORD_BITS + 1;
        Word ends[LINE_MASKS > RANKED_WORDS ? LINE_MASKS : RANKED_WORDS];
        find_ends(masks.data(), mask_count, ends);
        TokenPlaces by_rank = {}, places = {};
        const EndsFound expected = entry_points.ends_by_rank(ends, mask_count, &by_rank);
        ASSERT_EQ(entry_points.places_of_tokens(ends, mask_count, &places), expected) << line;
        if (expected != ENDS_FOUND) continue;
        std::vector<Scanned> scanned = scanned_tokens(line);
        expect_places(places, scanned, line);
        if (::testing::Test::HasFailure()) return;
        one_pass += places.gustspeed < 64 && places.yearlyrain - places.gustspeed <= 64;
    }
    EXPECT_GT(one_pass, 10000);
}

// Every token the conversion takes gives strtod's value to the bit, and
// it refuses what strtod would read otherwise or a station does not write.
TEST(QuickLineStages, TokenStationDecimal) {
    std::vector<std::string> tokens(AWKWARD_TOKENS, AWKWARD_TOKENS + AWKWARD_TOKEN_COUNT);
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        std::string token = random() % 3 == 0 ? "-" : "";
        token += std::to_string(random() % 10000000).substr(0, 1 + random() % 7);
        token += "." + std::to_string(random() % 100).substr(0, 1 + random() % 2);
        tokens.push_back(token);
    }
    const char* const refused[] = {"1",    "1.",   ".5",  "-.5", "1.234", "1234567.5", "1e5",
                                   "+1.5", "1..5", "x.5", "1.x", "--1.5", "1.5-"};
    for (const char* token : refused) tokens.push_back(token);
    for (const std::string& token : tokens) {
        if (token.empty()) continue;
        // Eight bytes and more before the token, as before a yearly rain.
        const std::string line = "1234567 9 " + token + " ";
        HeldLine held(line);
        const std::size_t end = line.size() - 1;
        double value;
        bool taken = token_station_decimal(held.text + 10, held.text + end, &value);
        std::size_t point = token.find('.');
        std::size_t digits_before = point - (token[0] == '-');
        bool shaped = point != std::string::npos && digits_before >= 1 && digits_before <= 6 &&
                      token.size() - point - 1 >= 1 && token.size() - point - 1 <= 2 &&
                      token.find_first_not_of("0123456789", token[0] == '-') == point &&
                      token.find_first_not_of("0123456789", point + 1) == std::string::npos;
        EXPECT_EQ(taken, shaped) << '"' << token << '"';
        if (taken) {
            double expected = std::strtod(token.c_str(), nullptr);
            EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << '"' << token << '"';
        }
        // The cache gives the same, the second time from itself.
        if (token.find_first_of(" \t") != std::string::npos) continue;
        DecimalCache cache = {0, 0, 0.0};
        std::vector<Word> masks = blanks_of(line, line.size());
        for (int time = 0; time < 2; ++time) {
            double cached;
            bool cache_taken = cached_decimal_before(&cache, held.text, masks.data(), end, &cached);
            EXPECT_EQ(cache_taken, taken) << '"' << token << '"';
            if (taken) {
                EXPECT_EQ(std::memcmp(&cached, &value, sizeof value), 0) << '"' << token << '"';
            }
        }
    }
}

// A cache holds one token's value and is not fooled by another that ends
// with the same bytes, by the same token behind other bytes, nor by one of
// eight bytes or more, whose bytes before its end do not tell it: such a
// token, then a longer one with the same last eight bytes.
TEST(QuickLineStages, CachedDecimalTellsTokensApart) {
    DecimalCache cache = {0, 0, 0.0};
    const char* const lines[] = {
        "9 12.5 ",      "9 12.50 ",      "9\t12.5 ",    "99 12.5 ",    "9 1.25 ",      "9 12.6 ",
        "9 0.0 ",       "9 0.0 ",        "9 -0.0 ",     "9 123456.5 ", "9 1123456.5 ", "9 23456.5 ",
        "9 9123456.5 ", "999 23456.5 ",  "99999 12.5 ", "9  12.5 ",    "9 12.5 ",      "9 2.5 ",
        "9 123456.75 ", "9 1123456.75 ", "9 12345.75 ", "99 12345.75 "};
    for (const char* text : lines) {
        // Eight bytes and more before the token, as before a yearly rain.
        std::string line = std::string("1234567 ") + text;
        HeldLine held(line);
        std::vector<Word> masks = blanks_of(line, line.size());
        const std::size_t end = line.size() - 1;
        const std::size_t start = line.find_last_of(" \t", end - 1) + 1;
        double value;
        bool expected_taken = token_station_decimal(held.text + start, held.text + end, &value);
        double cached;
        ASSERT_EQ(cached_decimal_before(&cache, held.text, masks.data(), end, &cached),
                  expected_taken)
            << text;
        if (expected_taken) {
            EXPECT_EQ(std::memcmp(&cached, &value, sizeof value), 0) << text;
        }
    }
}

TEST(QuickLineStages, MonthBefore) {
    struct Case {
        const char* token;
        bool taken;
        unsigned month;
    } const cases[] = {{"1", true, 1},   {"6", true, 6},   {"06", true, 6},   {"12", true, 12},
                       {"0", true, 0},   {"99", true, 99}, {"006", false, 0}, {"-1", false, 0},
                       {"1x", false, 0}, {"x1", false, 0}, {"+6", false, 0},  {":", false, 0},
                       {"/", false, 0}};
    for (const Case& c : cases) {
        for (const char* before : {"9 ", "9\t", "19 \t"}) {
            std::string line = std::string(before) + c.token + " ";
            HeldLine held(line);
            unsigned month = 1000;
            EXPECT_EQ(month_before(held.text, line.size() - 1, &month), c.taken)
                << '"' << line << '"';
            if (c.taken) {
                EXPECT_EQ(month, c.month) << c.token;
            }
        }
    }
}

// The key of a token as the lanes make it: a second decimal, '0', after
// one, then the eight bytes that end with it, each before it made '0', the
// first byte highest.
std::int64_t key_of_token(std::string token) {
    if (token.size() >= 2 && token[token.size() - 2] == '.') token += '0';
    std::string lane = std::string(8 - token.size(), '0') + token;
    std::int64_t key = 0;
    for (char c : lane) key = key << 8 | static_cast<unsigned char>(c);
    return key;
}

// Hundredths as the token a station writes, without leading zeros: with
// two decimals, or with one when `short_form` and the second is 0.
std::string token_of_hundredths(std::int64_t hundredths, bool short_form = false) {
    std::string text =
        std::to_string(hundredths / 100) + "." + std::to_string(hundredths / 10 % 10);
    if (!(short_form && hundredths % 10 == 0)) text += std::to_string(hundredths % 10);
    return text;
}

// The keys are in the order of the values, a token of one decimal keyed as
// the same value of two; a minus puts a key below every key without one;
// every key lies between the bounds past every key, less than 2^63 from
// either.
TEST(QuickLineStages, KeysInTheOrderOfTheValues) {
    std::mt19937 random(8);
    for (int i = 0; i < 100000; ++i) {
        std::int64_t a = std::int64_t(random() % (HIGHEST_HUNDREDTHS + 1));
        if (i % 2) a -= a % 10;
        std::int64_t b = i % 3 ? std::int64_t(random() % (HIGHEST_HUNDREDTHS + 1))
                               : a + 1 - std::int64_t(random() % 3);
        if (b < 0 || b > HIGHEST_HUNDREDTHS) continue;
        ASSERT_EQ(key_of_token(token_of_hundredths(a)), key_of_hundredths(a)) << a;
        ASSERT_EQ(key_of_token(token_of_hundredths(a, true)), key_of_hundredths(a)) << a;
        ASSERT_EQ(key_of_hundredths(a) < key_of_hundredths(b), a < b) << a << " " << b;
        ASSERT_EQ(value_of_hundredths(a) < value_of_hundredths(b), a < b) << a << " " << b;
        ASSERT_EQ(value_of_hundredths(a),
                  std::strtod(token_of_hundredths(a, true).c_str(), nullptr))
            << a;
        ASSERT_GT(key_of_hundredths(a), BELOW_EVERY_KEY);
        ASSERT_LT(key_of_hundredths(a), ABOVE_EVERY_KEY);
        if (a < 1000000) {
            const std::int64_t negative = key_of_token("-" + token_of_hundredths(a));
            ASSERT_LT(negative, key_of_hundredths(b)) << a << " " << b;
            ASSERT_LT(key_of_token("-" + token_of_hundredths(a, true)), key_of_hundredths(b))
                << a << " " << b;
            ASSERT_GT(negative, BELOW_EVERY_KEY);
        }
    }
}

// For every bound, a value's key passes key_to_pass exactly when the value
// is above the bound, and stays under key_to_stay_under exactly when it is
// below it: bounds the slots can hold (any double not below zero, the
// values of keys, those a hundredth apart and between, 1000.0, huge ones),
// against hundredths near the bound and anywhere.
TEST(QuickLineStages, KeyBoundsAgreeWithTheValues) {
    std::mt19937 random(9);
    std::vector<double> bounds = {0.0,
                                  1.0,
                                  1000.0,
                                  0.05,
                                  0.1,
                                  0.15,
                                  99999.9,
                                  99999.95,
                                  99999.99,
                                  100000.0,
                                  1e300,
                                  5e-324,
                                  0.30000000000000004,
                                  12345.6,
                                  12345.65,
                                  0.005};
    for (int i = 0; i < 3000; ++i) {
        std::int64_t hundredths = std::int64_t(random() % (HIGHEST_HUNDREDTHS + 1));
        bounds.push_back(value_of_hundredths(hundredths));
        bounds.push_back(std::nextafter(value_of_hundredths(hundredths), 0.0));
        bounds.push_back(std::nextafter(value_of_hundredths(hundredths), 1e9));
        bounds.push_back(double(random() % 100000000) / 1000.0);
    }
    for (double bound : bounds) {
        std::int64_t pass = key_to_pass(bound), under = key_to_stay_under(bound);
        std::int64_t near = bound * 100.0 < double(HIGHEST_HUNDREDTHS) ? std::int64_t(bound * 100.0)
                                                                       : HIGHEST_HUNDREDTHS;
        std::vector<std::int64_t> tried;
        for (std::int64_t t = near - 3; t <= near + 3; ++t) tried.push_back(t);
        for (int i = 0; i < 20; ++i)
            tried.push_back(std::int64_t(random() % (HIGHEST_HUNDREDTHS + 1)));
        tried.push_back(0);
        tried.push_back(HIGHEST_HUNDREDTHS);
        for (std::int64_t t : tried) {
            if (t < 0 || t > HIGHEST_HUNDREDTHS) continue;
            double value = value_of_hundredths(t);
            std::int64_t key = key_of_hundredths(t);
            ASSERT_EQ(key > pass, value > bound) << bound << " " << t;
            ASSERT_EQ(key < under, value < bound) << bound << " " << t;
        }
        // A negative value passes no bound the slots hold.
        ASSERT_FALSE(key_of_token("-0.0") > pass) << bound;
        ASSERT_FALSE(key_of_token("-9999.9") > pass) << bound;
        ASSERT_FALSE(key_of_token("-999.99") > pass) << bound;
    }
}

// Returns whether `token` is what the lanes compare: a minus perhaps, one
// to five digits, a point and one or two digits, in seven bytes, six when
// of one decimal.
bool lane_shaped(const std::string& token) {
    std::size_t first = token[0] == '-' ? 1 : 0;
    std::size_t point = token.find('.');
    if (point == std::string::npos || point <= first || point - first > 5) return false;
    std::size_t decimals = token.size() - point - 1;
    if (token.size() + (decimals == 1) > 7) return false;
    return (decimals == 1 || decimals == 2) &&
           token.find_first_not_of("0123456789", first) == point &&
           token.find_first_not_of("0123456789", point + 1) == std::string::npos;
}

// The four values compared in lanes against the same four by strtod and
// the rules of the extremes: the same answer for every token the lanes
// take, NOT_IN_LANES for every other, over bounds the slots can hold.
TEST_P(InstanceStages, ValuesInLanes) {
    const InstanceEntryPoints& entry_points = stages_of(GetParam());
    std::mt19937 random(10);
    auto decimal = [&random]() {
        switch (random() % 6) {
        case 0: return std::string(AWKWARD_TOKENS[random() % AWKWARD_TOKEN_COUNT]);
        case 1: return std::string(random() % 2 ? "1.0" : "1.1");
        default: {
            std::string token = random() % 5 == 0 ? "-" : "";
            // Now and then a digit too many before the point or after it.
            token +=
                std::to_string(random() % 1000000).substr(0, 1 + random() % (random() % 8 ? 5 : 6));
            return token + "." +
                   std::to_string(100 + random() % 900)
                       .substr(0, random() % 8 ? 1 + random() % 2 : 3);
        }
        }
    };
    int compared = 0, refused = 0;
    for (int round = 0; round < 50000; ++round) {
        ExtremesBounds bounds;
        double* maxima[] = {&bounds.max_temperature, &bounds.max_wind_average, &bounds.max_gust,
                            &bounds.max_daily_rain};
        for (double* bound : maxima)
            *bound = random() % 4 ? double(random() % 100000) / 10.0
                                  : double(random() % 1000000) / 1000.0;
        bounds.min_temperature = random() % 4 ? 1000.0 : 1.0 + double(random() % 10000) / 10.0;
        const VectorBounds vector = make_vector_bounds(bounds);

        std::string tokens[VECTOR_VALUES];
        std::string line = "1234567 1";
        TokenPlaces places = {};
        std::size_t* ends[VECTOR_VALUES] = {&places.temperature, &places.windspeed,
                                            &places.gustspeed, &places.dailyrain};
        for (std::size_t lane = 0; lane < VECTOR_VALUES; ++lane) {
            // A token of a quick line holds no byte up to ' ': those are
            // blanks or end the line.
            tokens[lane] = decimal();
            bool low_byte = false;
            for (char c : tokens[lane]) low_byte = low_byte || static_cast<unsigned char>(c) <= ' ';
            if (tokens[lane].empty() || low_byte) tokens[lane] = "0.0";
            line += (random() % 3 ? " " : random() % 2 ? "\t" : " \t ") + tokens[lane];
            *ends[lane] = line.size();
        }
        line += random() % 2 ? " " : "\t";
        HeldLine held(line);
        ValuesVerdict got = entry_points.values_in_lanes(held.text, places, vector);
        bool shaped = true;
        for (const std::string& token : tokens) shaped = shaped && lane_shaped(token);
        if (!shaped) {
            ASSERT_EQ(got, NOT_IN_LANES) << line;
            ++refused;
            continue;
        }
        double t = std::strtod(tokens[0].c_str(), nullptr),
               w = std::strtod(tokens[1].c_str(), nullptr),
               g = std::strtod(tokens[2].c_str(), nullptr),
               d = std::strtod(tokens[3].c_str(), nullptr);
        bool changes = t > bounds.max_temperature ||
                       (t > MIN_TEMPERATURE_FLOOR && bounds.min_temperature > t) ||
                       w > bounds.max_wind_average || g > bounds.max_gust ||
                       d > bounds.max_daily_rain;
        ASSERT_EQ(got, changes ? MAY_CHANGE_A_SLOT : CHANGES_NO_SLOT)
            << line << " against " << bounds.max_temperature << " " << bounds.min_temperature << " "
            << bounds.max_wind_average << " " << bounds.max_gust << " " << bounds.max_daily_rain;
        ++compared;
    }
    EXPECT_GT(compared, 5000);
    EXPECT_GT(refused, 5000);
}

// What a lane refuses, the conversion takes when it is a station decimal:
// tokens longer than a lane holds, with the same verdict by the rules of
// the extremes, each value against its own slot.
TEST(QuickLineStages, ValuesByConversion) {
    const char* const lines[] = {
        "1234567 1 123456.5 1.0 2.0 3.0 ",  "1234567 1 1.0 -12345.6 2.0 3.0 ",
        "1234567 1 1.0 2.0 3.0 123456.75 ", "1234567 1 1.0 2.0 3.0 1.2.3 ",
        "1234567 1 99999.99 2.0 3.0 1.0 ",  "1234567 1 1.0 2.0 3.0 1234567.5 ",
        "1234567 1 12.5 5.0 20.0 3.0 ",     "1234567 1 12.5 20.0 5.0 3.0 ",
        "1234567 1 1.25 1.0 2.0 3.0 ",      "1234567 1 1.0 2.0 3.0 60.0 "};
    // Bounds that tell each value from the others: the wind's below the
    // gust's, and a minimum above the floor.
    ExtremesBounds bounds = {50.0, 10.0, 50.0, 50.0, 1.5};
    for (const char* text : lines) {
        std::string line = text;
        std::vector<Scanned> tokens = scanned_tokens(line);
        TokenPlaces places = {0, tokens[2].end, tokens[3].end, tokens[4].end, tokens[5].end, 0};
        HeldLine held(line);
        std::vector<Word> masks = blanks_of(line, line.size());
        double values[4];
        bool decimals = true;
        for (int value = 0; value < 4; ++value)
            decimals = decimals &&
                       token_station_decimal(held.text + tokens[2 + value].start,
                                             held.text + tokens[2 + value].end, &values[value]);
        ValuesVerdict expected =
            !decimals ? NOT_STATION_DECIMALS
            : (values[0] > bounds.max_temperature || values[1] > bounds.max_wind_average ||
               values[2] > bounds.max_gust || values[3] > bounds.max_daily_rain ||
               (values[0] > MIN_TEMPERATURE_FLOOR && bounds.min_temperature > values[0]))
                ? MAY_CHANGE_A_SLOT
                : CHANGES_NO_SLOT;
        reset_extremes();
        extremes.max_temperature.temperature = bounds.max_temperature;
        extremes.max_wind_average.windspeed = bounds.max_wind_average;
        extremes.max_gust.gustspeed = bounds.max_gust;
        extremes.max_daily_rain.dailyrain = bounds.max_daily_rain;
        extremes.min_temperature.temperature = bounds.min_temperature;
        EXPECT_EQ(values_by_conversion(held.text, masks.data(), places), expected) << text;
    }
    reset_extremes();
}

}  // namespace
