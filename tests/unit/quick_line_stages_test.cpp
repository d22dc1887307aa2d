// The quick path's stages one by one: the masks of a line, its line end,
// the edges of its tokens, token places by rank and from a list against a
// plain scan of the line, the scalar conversions against strtod, and the
// vector keys against the values they stand for.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "awkward_tokens.h"
#include "stats/quick_line_stages.h"

namespace {

// A line with its slack, as the reader holds it: cleared bytes after it.
struct HeldLine {
    char text[LONGEST_QUICK_LINE + 200] = {};
    explicit HeldLine(const std::string& line) { std::memcpy(text, line.data(), line.size()); }
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The blanks of `line` before its first control byte at `length`, one mask
// a block, and every byte from there on as a blank.
std::vector<std::uint64_t> blanks_of(const std::string& line, std::size_t length) {
    std::vector<std::uint64_t> masks(LINE_MASKS, 0);
    for (std::size_t i = 0; i < 64 * LINE_MASKS; ++i)
        if (i >= length || is_blank(line[i])) masks[i / 64] |= std::uint64_t(1) << (i % 64);
    return masks;
}

std::size_t first_control(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (static_cast<unsigned char>(line[i]) < 0x20 && line[i] != '\t') return i;
    return line.size();
}

__attribute__((target("avx2,bmi,bmi2,popcnt"))) std::size_t classify_line_avx2(
    const char* text, std::size_t waiting, std::uint64_t* blanks) {
    return classify_line<true>(text, waiting, blanks);
}

TEST(QuickLineStages, ClassifyLine) {
    std::mt19937 random(12);
    const char alphabet[] = {'1',  '.',  ' ',  ' ',    '-',    'x',   '\t',
                             '\r', '\n', '\0', '\x1a', '\x80', '\x0b'};
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        std::size_t length = random() % 300;
        // Mostly long runs without a control byte, so that every block is reached.
        for (std::size_t i = 0; i < length; ++i)
            line += random() % 40 ? "12 .-\t"[random() % 6] : alphabet[random() % sizeof alphabet];
        std::size_t waiting = line.empty() ? 0 : random() % (line.size() + 1);
        HeldLine held(line.substr(0, waiting));
        std::string seen(held.text, waiting);
        std::size_t control = first_control(seen);
        for (bool avx2 : {false, true}) {
            if (avx2 && !processor_has_avx2()) continue;
            std::uint64_t masks[LINE_MASKS] = {};
            std::size_t got = avx2 ? classify_line_avx2(held.text, waiting, masks)
                                   : classify_line<false>(held.text, waiting, masks);
            // A line that ends in what was read: its length and its blanks,
            // with the bytes from its end on as blanks.
            if (control < waiting && control < 64 * LINE_MASKS) {
                ASSERT_EQ(got, control) << (avx2 ? "AVX2 " : "SSE2 ") << round;
                std::vector<std::uint64_t> expected_masks = blanks_of(seen, control);
                for (std::size_t mask = 0; mask <= control / 64; ++mask)
                    ASSERT_EQ(masks[mask], expected_masks[mask]) << round << " mask " << mask;
            } else {
                // No line end among the bytes read, or none soon enough:
                // nothing before them, or before the masks' end, is one.
                ASSERT_GE(got, std::min(waiting, 64 * LINE_MASKS)) << round;
            }
        }
    }
}

TEST(QuickLineStages, WithLineEnd) {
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
        EXPECT_EQ(with_line_end(held.text, c.length, c.waiting), c.taken) << c.text;
    }
    // The longest line taken, and one more.
    for (std::size_t length : {LONGEST_QUICK_LINE, LONGEST_QUICK_LINE + 1}) {
        HeldLine held(std::string(length, '1') + "\r\n");
        EXPECT_EQ(with_line_end(held.text, length, length + 2),
                  length == LONGEST_QUICK_LINE ? length + 2 : 0);
    }
}

TEST(QuickLineStages, FollowsBlank) {
    EXPECT_EQ(follows_blank(0b1001, 0), 0b10010u);
    EXPECT_EQ(follows_blank(0b1001, 1), 0b10011u);
    EXPECT_EQ(follows_blank(std::uint64_t(1) << 63, 0), 0u);
    EXPECT_EQ(carried_blank(std::uint64_t(1) << 63), 1u);
    EXPECT_EQ(carried_blank(~std::uint64_t(0) >> 1), 0u);
}

TEST(QuickLineStages, StartsAndEndsToken) {
    // Blanks at 0, 2, 4 and 5 (or 2, 4 and 5): tokens at 1, 3 and from 6
    // on. The byte at 0 ends a token only when the byte before the mask is
    // a token's, and starts one only when that is a blank and itself is not.
    EXPECT_EQ(starts_token(0b0110101, 0), 0b1001010u);
    EXPECT_EQ(starts_token(0b0110100, 1), 0b1001001u);
    EXPECT_EQ(starts_token(0b0110100, 0), 0b1001000u);
    EXPECT_EQ(ends_token(0b0110100, 1), 0b0010100u);
    EXPECT_EQ(ends_token(0b0110101, 1), 0b0010100u);
    EXPECT_EQ(ends_token(0b0110101, 0), 0b0010101u);
    EXPECT_EQ(ends_token(~std::uint64_t(0), 1), 0u);
    EXPECT_EQ(ends_token(~std::uint64_t(0), 0), 1u);
    EXPECT_EQ(ends_token(0, 0), 0u);
    EXPECT_EQ(starts_token(~std::uint64_t(0), 0), 0u);
    EXPECT_EQ(starts_token(0, 1), 1u);
    EXPECT_EQ(token_edges(0b0110100, 1), starts_token(0b0110100, 1) | ends_token(0b0110100, 1));
}

// The tokens of a line: the runs of bytes that are not blanks, after one
// leading space, as a plain scan finds them.
std::vector<TokenPlace> scanned_tokens(const std::string& line) {
    std::vector<TokenPlace> tokens;
    std::size_t i = !line.empty() && line[0] == ' ' ? 1 : 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        if (i == line.size()) break;
        std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        tokens.push_back({start, i});
    }
    return tokens;
}

// Every edge of a line of up to four masks of random blanks, tokens
// between them, against the plain scan; the bit carried across masks too.
TEST(QuickLineStages, TokenEdgesAgainstAScan) {
    std::mt19937 random(16);
    for (int round = 0; round < 5000; ++round) {
        std::size_t length = random() % (64 * LINE_MASKS);
        std::string line;
        unsigned density = 1 + unsigned(random() % 6);
        for (std::size_t i = 0; i < length; ++i)
            line += random() % density == 0 ? (random() % 2 ? ' ' : '\t') : '7';
        // A second leading blank is where the exact path moves columns;
        // the edges do not skip it: it is no token.
        std::vector<std::uint64_t> masks = blanks_of(line, length);
        std::uint64_t expected[LINE_MASKS] = {};
        std::size_t from = !line.empty() && line[0] == ' ' ? 1 : 0;
        for (TokenPlace token : scanned_tokens(line)) {
            expected[token.start / 64] |= std::uint64_t(1) << (token.start % 64);
            expected[token.end / 64] |= std::uint64_t(1) << (token.end % 64);
        }
        (void)from;
        std::uint64_t carried = BLANK_BEFORE_LINE;
        for (std::size_t mask = 0; mask < LINE_MASKS; ++mask) {
            ASSERT_EQ(token_edges(masks[mask], carried), expected[mask])
                << round << " mask " << mask << " \"" << line << '"';
            carried = carried_blank(masks[mask]);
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
        std::vector<std::uint64_t> masks = blanks_of(line, line.size());
        EXPECT_EQ(moves_columns(c.text, masks[0]), c.moves) << '"' << c.text << '"';
    }
}

// The edges' ranks of each column read: its start and its end.
TEST(QuickLineStages, EdgeRanks) {
    const std::size_t read[] = {COLUMN_MONTH,     COLUMN_TEMPERATURE, COLUMN_WINDSPEED,
                                COLUMN_GUSTSPEED, COLUMN_DAILYRAIN,   COLUMN_YEARLYRAIN};
    std::uint64_t expected = 0;
    for (std::size_t column : read) expected |= std::uint64_t(3) << (2 * column);
    EXPECT_EQ(EDGES_OF_READ_TOKENS, expected);
    EXPECT_EQ(EDGES_READ, 2u * (COLUMN_YEARLYRAIN + 1));
    std::uint64_t vector = std::uint64_t(3) << (2 * COLUMN_MONTH) | std::uint64_t(3)
                                                                        << (2 * COLUMN_YEARLYRAIN);
    for (std::size_t column :
         {COLUMN_TEMPERATURE, COLUMN_WINDSPEED, COLUMN_GUSTSPEED, COLUMN_DAILYRAIN})
        vector |= std::uint64_t(1) << (2 * column + 1);
    EXPECT_EQ(EDGES_OF_VECTOR_PATH, vector);
    EXPECT_EQ(EARLY_EDGES | LATE_EDGES, vector);
}

// Edges wanted past those of the first mask are looked for in the second,
// by the ranks left; a first mask of 64 edges leaves none to look for.
__attribute__((target("bmi,bmi2,popcnt"))) void expect_wanted_edges() {
    const std::uint64_t all = ~std::uint64_t(0);
    WantedEdges full = wanted_edges(all, all, all);
    EXPECT_EQ(full.first, all);
    EXPECT_EQ(full.second, 0u);
    // Two edges in the first mask: ranks 4 and 5 are the second's 2 and 3.
    WantedEdges split = wanted_edges(0x30, 0x5, 0x3C);
    EXPECT_EQ(split.first, 0u);
    EXPECT_EQ(split.second, 0x30u);
}

TEST(QuickLineStages, WantedEdges) {
    if (!processor_has_avx2()) GTEST_SKIP() << "no AVX2";
    expect_wanted_edges();
}

void expect_same_place(TokenPlace got, TokenPlace expected, const char* what,
                       const std::string& line) {
    EXPECT_EQ(got.start, expected.start) << what << " \"" << line << '"';
    EXPECT_EQ(got.end, expected.end) << what << " \"" << line << '"';
}

void expect_read_tokens(const ReadTokens& got, const std::vector<TokenPlace>& expected,
                        const std::string& line) {
    expect_same_place(got.month, expected[COLUMN_MONTH], "month", line);
    expect_same_place(got.temperature, expected[COLUMN_TEMPERATURE], "temperature", line);
    expect_same_place(got.windspeed, expected[COLUMN_WINDSPEED], "wind", line);
    expect_same_place(got.gustspeed, expected[COLUMN_GUSTSPEED], "gust", line);
    expect_same_place(got.dailyrain, expected[COLUMN_DAILYRAIN], "daily rain", line);
    expect_same_place(got.yearlyrain, expected[COLUMN_YEARLYRAIN], "yearly rain", line);
}

void expect_vector_places(const VectorPlaces& places, const std::vector<TokenPlace>& expected,
                          const std::string& line) {
    expect_same_place(places.month, expected[COLUMN_MONTH], "month", line);
    expect_same_place(places.yearlyrain, expected[COLUMN_YEARLYRAIN], "yearly rain", line);
    EXPECT_EQ(places.temperature_end, expected[COLUMN_TEMPERATURE].end) << line;
    EXPECT_EQ(places.windspeed_end, expected[COLUMN_WINDSPEED].end) << line;
    EXPECT_EQ(places.gustspeed_end, expected[COLUMN_GUSTSPEED].end) << line;
    EXPECT_EQ(places.dailyrain_end, expected[COLUMN_DAILYRAIN].end) << line;
}

// Returns whether the places were found where most lines have them.
__attribute__((target("avx2,bmi,bmi2,popcnt"))) bool expect_places_by_rank(
    std::uint64_t first, std::uint64_t second, const std::vector<TokenPlace>& expected,
    const std::string& line) {
    expect_read_tokens(read_tokens_by_rank(first, second), expected, line);
    expect_vector_places(read_vector_places_by_rank(first, second), expected, line);
    VectorPlaces places;
    if (!vector_places_where_most_are(first, second, &places)) return false;
    expect_vector_places(places, expected, line);
    return true;
}

// Lines of 16 tokens or more, of every width up to the longest line taken,
// with runs of spaces and tabs between them, a leading blank or not and
// trailing blanks or not: the places from the list always, and by rank
// where the line has two masks at most, where most lines have them too.
TEST(QuickLineStages, TokenPlacesByRankAndFromList) {
    std::mt19937 random(17);
    int by_rank = 0, where_most_are = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string line = random() % 4 == 0 ? " " : "";
        std::size_t widest = 1 + random() % 14, run = 1 + random() % (round % 3 ? 1 : 5);
        std::size_t columns = COLUMN_COUNT - 1 + random() % 3;
        for (std::size_t column = 0; column < columns; ++column) {
            if (column)
                for (std::size_t blanks = 1 + random() % run; blanks > 0; --blanks)
                    line += random() % 4 ? ' ' : '\t';
            line += std::string(1 + random() % widest, char('0' + column % 10));
        }
        if (random() % 4 == 0) line += random() % 2 ? " " : " \t ";
        if (line.size() > LONGEST_QUICK_LINE) continue;
        std::vector<TokenPlace> expected = scanned_tokens(line);
        ASSERT_EQ(expected.size(), columns);
        std::vector<std::uint64_t> masks = blanks_of(line, line.size());
        std::size_t mask_count = line.size() / CLASS_BLOCK + 1;

        EdgeList list;
        ASSERT_EQ(list_token_edges(masks.data(), mask_count, &list), TOKENS_READ) << line;
        expect_read_tokens(read_tokens_from_list(list), expected, line);

        if (processor_has_avx2() && mask_count <= 2) {
            std::uint64_t first = token_edges(masks[0], BLANK_BEFORE_LINE);
            std::uint64_t second = token_edges(mask_count == 2 ? masks[1] : ~std::uint64_t(0),
                                               carried_blank(masks[0]));
            where_most_are += expect_places_by_rank(first, second, expected, line);
            ++by_rank;
        }
        if (::testing::Test::HasFailure()) return;
    }
    if (processor_has_avx2()) {
        EXPECT_GT(by_rank, 1000);
        EXPECT_GT(where_most_are, 500);
        EXPECT_LT(where_most_are, by_rank);
    }
}

// The list counts the tokens up to those read: a line of fewer is told by
// its count, however many blanks stand between them.
TEST(QuickLineStages, TokenCountFromList) {
    for (std::size_t tokens = 0; tokens <= 40; ++tokens) {
        for (const char* blank : {" ", "\t", "  \t "}) {
            std::string line = tokens ? "1" : "";
            for (std::size_t t = 1; t < tokens; ++t) line += std::string(blank) + "1";
            std::vector<std::uint64_t> masks = blanks_of(line, line.size());
            EdgeList list;
            EXPECT_EQ(list_token_edges(masks.data(), line.size() / CLASS_BLOCK + 1, &list),
                      std::min<std::size_t>(tokens, TOKENS_READ))
                << line;
        }
    }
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
        HeldLine held("  " + token + " ");
        const char* start = held.text + 2;
        const char* end = start + token.size();
        double value;
        bool taken = token_station_decimal(start, end, &value);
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
        DecimalCache cache = {0, 0.0};
        for (int time = 0; time < 2; ++time) {
            double cached;
            bool cache_taken = cached_decimal(&cache, start, end, &cached);
            EXPECT_EQ(cache_taken, taken) << '"' << token << '"';
            if (taken) {
                EXPECT_EQ(std::memcmp(&cached, &value, sizeof value), 0) << '"' << token << '"';
            }
        }
    }
}

// A cache holds one token's value and is not fooled by another of the
// same first bytes.
TEST(QuickLineStages, CachedDecimalTellsTokensApart) {
    DecimalCache cache = {0, 0.0};
    const char* const tokens[] = {"12.5", "12.50", "12.5", "1.25", "12.6", "0.0", "0.0", "-0.0"};
    for (const char* token : tokens) {
        HeldLine held(std::string("  ") + token + " 99.9");
        double value;
        ASSERT_TRUE(
            cached_decimal(&cache, held.text + 2, held.text + 2 + std::strlen(token), &value));
        double expected = std::strtod(token, nullptr);
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << token;
    }
}

TEST(QuickLineStages, ShortMonth) {
    struct Case {
        const char* token;
        bool taken;
        unsigned month;
    } const cases[] = {{"1", true, 1},   {"6", true, 6},   {"06", true, 6},   {"12", true, 12},
                       {"0", true, 0},   {"99", true, 99}, {"006", false, 0}, {"-1", false, 0},
                       {"1x", false, 0}, {"x1", false, 0}, {"+6", false, 0},  {":", false, 0}};
    for (const Case& c : cases) {
        HeldLine held(std::string(c.token) + " ");
        unsigned month = 1000;
        EXPECT_EQ(short_month(held.text, held.text + std::strlen(c.token), &month), c.taken)
            << c.token;
        if (c.taken) {
            EXPECT_EQ(month, c.month) << c.token;
        }
    }
}

// The key of a token as the vector path makes it: a second decimal, '0',
// after one, then the eight bytes that end with it, each before it made
// '0', the first byte highest.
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
// the same value of two; a minus puts a key below every key without one.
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
        if (a < 1000000) {
            ASSERT_LT(key_of_token("-" + token_of_hundredths(a)), key_of_hundredths(b))
                << a << " " << b;
            ASSERT_LT(key_of_token("-" + token_of_hundredths(a, true)), key_of_hundredths(b))
                << a << " " << b;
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

// Returns whether `token` is what the vector path compares: a minus
// perhaps, one to five digits, a point and one or two digits, in seven
// bytes.
bool vector_shaped(const std::string& token) {
    std::size_t first = token[0] == '-' ? 1 : 0;
    std::size_t point = token.find('.');
    if (token.size() > 7 || point == std::string::npos || point <= first || point - first > 5)
        return false;
    std::size_t decimals = token.size() - point - 1;
    return (decimals == 1 || decimals == 2) &&
           token.find_first_not_of("0123456789", first) == point &&
           token.find_first_not_of("0123456789", point + 1) == std::string::npos;
}

__attribute__((target("avx2,bmi,bmi2,popcnt"))) int vector_compare(const char* line,
                                                                   const std::size_t* ends,
                                                                   const VectorBounds* bounds) {
    return vector_values_could_change(line, ends[0], ends[1], ends[2], ends[3], bounds);
}

// The four values compared as one vector against the same four by strtod
// and the rules of the extremes: the same answer for every token the
// vector path takes, -1 for every other, over bounds the slots can hold.
TEST(QuickLineStages, VectorComparison) {
    if (!processor_has_avx2()) GTEST_SKIP() << "no AVX2";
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
    int compared = 0;
    for (int round = 0; round < 50000; ++round) {
        ExtremesBounds bounds;
        double* maxima[] = {&bounds.max_temperature, &bounds.max_wind_average, &bounds.max_gust,
                            &bounds.max_daily_rain};
        for (double* bound : maxima)
            *bound = random() % 4 ? double(random() % 100000) / 10.0
                                  : double(random() % 1000000) / 1000.0;
        bounds.min_temperature = random() % 4 ? 1000.0 : 1.0 + double(random() % 10000) / 10.0;
        const VectorBounds vector = make_vector_bounds(bounds);

        std::string tokens[4];
        std::string line = "1234567";
        std::size_t ends[4];
        for (int lane = 0; lane < 4; ++lane) {
            tokens[lane] = decimal();
            if (tokens[lane].empty() || tokens[lane].find_first_of(" \t") != std::string::npos)
                tokens[lane] = "0.0";
            line += (random() % 3 ? " " : random() % 2 ? "\t" : " \t ") + tokens[lane];
            ends[lane] = line.size();
        }
        line += " ";
        HeldLine held(line);
        int got = vector_compare(held.text, ends, &vector);
        bool shaped = true;
        for (const std::string& token : tokens) shaped = shaped && vector_shaped(token);
        if (!shaped) {
            ASSERT_EQ(got, -1) << line;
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
        ASSERT_EQ(got, changes ? 1 : 0)
            << line << " against " << bounds.max_temperature << " " << bounds.min_temperature << " "
            << bounds.max_wind_average << " " << bounds.max_gust << " " << bounds.max_daily_rain;
        ++compared;
    }
    EXPECT_GT(compared, 5000);
}

}  // namespace
