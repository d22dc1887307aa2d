// The quick path's stages one by one: the masks of a line, its line end,
// doubled blanks, token places by rank and by table against a plain scan
// of the line, the scalar conversions against strtod, and the vector keys
// against the values they stand for.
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

// The blanks of `line` before its first control byte, one mask a block.
std::vector<std::uint64_t> blanks_of(const std::string& line, std::size_t length) {
    std::vector<std::uint64_t> masks(LINE_MASKS, 0);
    for (std::size_t i = 0; i < length && i < 64 * LINE_MASKS; ++i)
        if (line[i] == ' ') masks[i / 64] |= std::uint64_t(1) << (i % 64);
    return masks;
}

std::size_t first_control(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (static_cast<unsigned char>(line[i]) < 0x20) return i;
    return line.size();
}

__attribute__((target("avx2,bmi,bmi2,popcnt"))) std::size_t classify_line_avx2(const char* text,
                                                                               std::size_t waiting,
                                                                               std::uint64_t* blanks) {
    return classify_line<true>(text, waiting, blanks);
}

TEST(QuickLineStages, ClassifyLine) {
    std::mt19937 random(12);
    const char alphabet[] = {'1', '.', ' ', ' ', '-', 'x', '\t', '\r', '\n', '\0', '\x1a', '\x80'};
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        std::size_t length = random() % 300;
        // Mostly long runs without a control byte, so that every block is reached.
        for (std::size_t i = 0; i < length; ++i)
            line += random() % 40 ? "12 .-"[random() % 5] : alphabet[random() % sizeof alphabet];
        std::size_t waiting = line.empty() ? 0 : random() % (line.size() + 1);
        HeldLine held(line.substr(0, waiting));
        std::string seen(held.text, waiting);
        std::size_t control = first_control(seen);
        for (bool avx2 : {false, true}) {
            if (avx2 && !processor_has_avx2()) continue;
            std::uint64_t masks[LINE_MASKS] = {};
            std::size_t got = avx2 ? classify_line_avx2(held.text, waiting, masks)
                                   : classify_line<false>(held.text, waiting, masks);
            // A line that ends in what was read: its length and its blanks.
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
        {"12 3\r\n", 4, 6, 6},   {"12 3\n", 4, 5, 5},   {"12 3\r\n", 4, 5, 0},  {"12 3\r\r\n", 4, 7, 0},
        {"12 3\r", 4, 5, 0},     {"12 3\n", 4, 4, 0},   {"\r\n", 0, 2, 0},      {"12 3\t\n", 4, 6, 0},
        {"12 3\0\n", 4, 6, 0},   {"12 3\x1a\n", 4, 6, 0},
    };
    for (const Case& c : cases) {
        HeldLine held(std::string(c.text, c.length + 2));
        EXPECT_EQ(with_line_end(held.text, c.length, c.waiting), c.taken) << c.text;
    }
    // The longest line taken, and one more.
    for (std::size_t length : {LONGEST_QUICK_LINE, LONGEST_QUICK_LINE + 1}) {
        HeldLine held(std::string(length, '1') + "\r\n");
        EXPECT_EQ(with_line_end(held.text, length, length + 2), length == LONGEST_QUICK_LINE ? length + 2 : 0);
    }
}

TEST(QuickLineStages, FollowsBlank) {
    EXPECT_EQ(follows_blank(0b1001, 0), 0b10010u);
    EXPECT_EQ(follows_blank(0b1001, 1), 0b10011u);
    EXPECT_EQ(follows_blank(std::uint64_t(1) << 63, 0), 0u);
    EXPECT_EQ(carried_blank(std::uint64_t(1) << 63), 1u);
    EXPECT_EQ(carried_blank(~std::uint64_t(0) >> 1), 0u);
}

// A doubled blank at every place of up to four masks, the pair split
// across two masks too, and single blanks everywhere, which pass.
TEST(QuickLineStages, HasDoubledBlank) {
    for (std::size_t masks = 1; masks <= LINE_MASKS; ++masks) {
        std::uint64_t single[LINE_MASKS] = {};
        for (std::size_t mask = 0; mask < masks; ++mask) single[mask] = 0x5555555555555555ull;
        EXPECT_FALSE(has_doubled_blank<false>(single, masks));
        if (masks <= 2) {
            EXPECT_FALSE(has_doubled_blank<true>(single, masks));
        }
        for (std::size_t place = 0; place + 1 < 64 * masks; ++place) {
            std::uint64_t blanks[LINE_MASKS] = {};
            blanks[place / 64] |= std::uint64_t(1) << (place % 64);
            blanks[(place + 1) / 64] |= std::uint64_t(1) << ((place + 1) % 64);
            EXPECT_TRUE(has_doubled_blank<false>(blanks, masks)) << masks << " " << place;
            if (masks <= 2) {
                EXPECT_TRUE(has_doubled_blank<true>(blanks, masks)) << masks << " " << place;
            }
        }
    }
}

TEST(QuickLineStages, EndsToken) {
    // Blanks at 0, 2, 4 and 5: the one at 5 follows a blank, and the one
    // at 0 a token only when the mask before ends in one.
    EXPECT_EQ(ends_token(0b0110100, 0), 0b0010100u);
    EXPECT_EQ(ends_token(0b0110101, 0), 0b0010100u);
    EXPECT_EQ(ends_token(0b0110101, 1), 0b0010101u);
    EXPECT_EQ(ends_token(~std::uint64_t(0), 0), 0u);
    EXPECT_EQ(ends_token(~std::uint64_t(0), 1), 1u);
    EXPECT_EQ(ends_token(0, 1), 0u);
}

TEST(QuickLineStages, TakeLeadingBlank) {
    std::uint64_t with_lead[LINE_MASKS] = {0b101, 1};
    EXPECT_EQ(take_leading_blank(with_lead), 1u);
    EXPECT_EQ(with_lead[0], 0b100u);
    EXPECT_EQ(with_lead[1], 1u);
    std::uint64_t without[LINE_MASKS] = {0b100, 0};
    EXPECT_EQ(take_leading_blank(without), 0u);
    EXPECT_EQ(without[0], 0b100u);
}

// The separators' ranks of each column read: the one before the token and
// the one after it.
TEST(QuickLineStages, RankMasks) {
    const std::size_t read[] = {COLUMN_MONTH, COLUMN_TEMPERATURE, COLUMN_WINDSPEED, COLUMN_GUSTSPEED,
                                COLUMN_DAILYRAIN};
    std::uint64_t expected = 0;
    for (std::size_t column : read) expected |= std::uint64_t(3) << (column - 1);
    EXPECT_EQ(RANKS_READ, expected | std::uint64_t(1) << (COLUMN_YEARLYRAIN - 1));
    EXPECT_EQ(RANK_AFTER_YEARLY_RAIN, unsigned(COLUMN_YEARLYRAIN));
    std::uint64_t vector = std::uint64_t(3) << (COLUMN_MONTH - 1);
    for (std::size_t column : {COLUMN_TEMPERATURE, COLUMN_WINDSPEED, COLUMN_GUSTSPEED, COLUMN_DAILYRAIN})
        vector |= std::uint64_t(1) << column;
    EXPECT_EQ(RANKS_OF_VECTOR_PATH, vector | std::uint64_t(1) << (COLUMN_YEARLYRAIN - 1));
}

// The tokens of a line of single blanks, as a plain scan finds them.
std::vector<TokenPlace> scanned_tokens(const std::string& line) {
    std::vector<TokenPlace> tokens;
    std::size_t start = line[0] == ' ' ? 1 : 0;
    for (std::size_t i = start;; ++i) {
        if (i == line.size() || line[i] == ' ') {
            tokens.push_back({start, i});
            start = i + 1;
            if (i == line.size()) break;
        }
    }
    return tokens;
}

void expect_same_place(TokenPlace got, TokenPlace expected, const char* what, const std::string& line) {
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

__attribute__((target("avx2,bmi,bmi2,popcnt"))) void expect_places_by_rank(
    const std::uint64_t* blanks, const std::vector<TokenPlace>& expected, const std::string& line) {
    expect_read_tokens(read_tokens_by_rank(blanks[0], blanks[1]), expected, line);
    VectorPlaces places = read_vector_places_by_rank(blanks[0], blanks[1]);
    expect_same_place(places.month, expected[COLUMN_MONTH], "month", line);
    expect_same_place(places.yearlyrain, expected[COLUMN_YEARLYRAIN], "yearly rain", line);
    EXPECT_EQ(places.temperature_end, expected[COLUMN_TEMPERATURE].end) << line;
    EXPECT_EQ(places.windspeed_end, expected[COLUMN_WINDSPEED].end) << line;
    EXPECT_EQ(places.gustspeed_end, expected[COLUMN_GUSTSPEED].end) << line;
    EXPECT_EQ(places.dailyrain_end, expected[COLUMN_DAILYRAIN].end) << line;
}

// Lines of 17 tokens of every width up to the longest line taken, with a
// leading blank or not and an empty last token or not: the places by
// table always, and by rank where the first mask holds the separator
// before the yearly rain.
TEST(QuickLineStages, TokenPlacesByRankAndByTable) {
    std::mt19937 random(17);
    int by_rank = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string line = random() % 4 == 0 ? " " : "";
        std::size_t widest = 1 + random() % 14;
        for (std::size_t column = 0; column < COLUMN_COUNT; ++column) {
            if (column) line += ' ';
            std::size_t width = 1 + random() % widest;
            if (column == COLUMN_COUNT - 1 && random() % 8 == 0) width = 0;
            line += std::string(width, char('0' + column % 10));
        }
        if (line.size() > LONGEST_QUICK_LINE) continue;
        std::vector<TokenPlace> expected = scanned_tokens(line);
        ASSERT_EQ(expected.size(), COLUMN_COUNT);
        std::vector<std::uint64_t> masks = blanks_of(line, line.size());
        std::uint64_t blanks[LINE_MASKS];
        std::copy(masks.begin(), masks.end(), blanks);
        std::size_t lead = take_leading_blank(blanks);
        ASSERT_EQ(lead, line[0] == ' ' ? 1u : 0u);

        std::uint8_t starts[TOKEN_STARTS_ROOM];
        ASSERT_EQ(token_starts_by_table(blanks, line.size(), lead, starts), COLUMN_COUNT) << line;
        expect_read_tokens(read_tokens_by_table(starts), expected, line);

        if (processor_has_avx2() && line.size() < 2 * CLASS_BLOCK &&
            unsigned(__builtin_popcountll(blanks[0])) >= RANK_AFTER_YEARLY_RAIN) {
            expect_places_by_rank(blanks, expected, line);
            ++by_rank;
        }
        if (::testing::Test::HasFailure()) return;
    }
    if (processor_has_avx2()) {
        EXPECT_GT(by_rank, 1000);
    }
}

// The table counts every token, however many: a line of fewer or more
// than 17 is told by its count.
TEST(QuickLineStages, TokenCountByTable) {
    for (std::size_t tokens = 1; tokens <= 40; ++tokens) {
        std::string line = "1";
        for (std::size_t t = 1; t < tokens; ++t) line += " 1";
        std::vector<std::uint64_t> masks = blanks_of(line, line.size());
        std::uint64_t blanks[LINE_MASKS];
        std::copy(masks.begin(), masks.end(), blanks);
        std::uint8_t starts[TOKEN_STARTS_ROOM];
        EXPECT_EQ(token_starts_by_table(blanks, line.size(), take_leading_blank(blanks), starts), tokens);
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
    const char* const refused[] = {"1", "1.", ".5", "-.5", "1.234", "1234567.5", "1e5", "+1.5", "1..5", "x.5",
                                   "1.x", "--1.5", "1.5-"};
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
        ASSERT_TRUE(cached_decimal(&cache, held.text + 2, held.text + 2 + std::strlen(token), &value));
        double expected = std::strtod(token, nullptr);
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << token;
    }
}

TEST(QuickLineStages, ShortMonth) {
    struct Case {
        const char* token;
        bool taken;
        unsigned month;
    } const cases[] = {{"1", true, 1},   {"6", true, 6},    {"06", true, 6},  {"12", true, 12},
                       {"0", true, 0},   {"99", true, 99},  {"006", false, 0}, {"-1", false, 0},
                       {"1x", false, 0}, {"x1", false, 0}, {"+6", false, 0}, {":", false, 0}};
    for (const Case& c : cases) {
        HeldLine held(std::string(c.token) + " ");
        unsigned month = 1000;
        EXPECT_EQ(short_month(held.text, held.text + std::strlen(c.token), &month), c.taken) << c.token;
        if (c.taken) {
            EXPECT_EQ(month, c.month) << c.token;
        }
    }
}

// The key of a token as the vector path makes it: the eight bytes that
// end with it, each before it made '0', the first byte highest.
std::int64_t key_of_token(const std::string& token) {
    std::string lane = std::string(8 - token.size(), '0') + token;
    std::int64_t key = 0;
    for (char c : lane) key = key << 8 | static_cast<unsigned char>(c);
    return key;
}

// Tenths as the token a station writes, without leading zeros.
std::string token_of_tenths(std::int64_t tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The keys are in the order of the values; a minus puts a key below every
// key without one.
TEST(QuickLineStages, KeysInTheOrderOfTheValues) {
    std::mt19937 random(8);
    for (int i = 0; i < 100000; ++i) {
        std::int64_t a = std::int64_t(random() % (HIGHEST_TENTHS + 1));
        std::int64_t b = i % 3 ? std::int64_t(random() % (HIGHEST_TENTHS + 1)) : a + 1 - std::int64_t(random() % 3);
        if (b < 0 || b > HIGHEST_TENTHS) continue;
        ASSERT_EQ(key_of_token(token_of_tenths(a)), key_of_tenths(a)) << a;
        ASSERT_EQ(key_of_tenths(a) < key_of_tenths(b), a < b) << a << " " << b;
        ASSERT_EQ(value_of_tenths(a) < value_of_tenths(b), a < b) << a << " " << b;
        if (a < 100000) {
            ASSERT_LT(key_of_token("-" + token_of_tenths(a)), key_of_tenths(b)) << a << " " << b;
        }
    }
}

// For every bound, a value's key passes key_to_pass exactly when the value
// is above the bound, and stays under key_to_stay_under exactly when it is
// below it: bounds the slots can hold (any double not below zero, the
// values of keys, those a tenth apart and between, 1000.0, huge ones),
// against tenths near the bound and anywhere.
TEST(QuickLineStages, KeyBoundsAgreeWithTheValues) {
    std::mt19937 random(9);
    std::vector<double> bounds = {0.0, 1.0, 1000.0, 0.05, 0.1, 0.15, 99999.9, 99999.95, 100000.0,
                                  1e300, 5e-324, 0.30000000000000004, 12345.6, 12345.65};
    for (int i = 0; i < 3000; ++i) {
        std::int64_t tenths = std::int64_t(random() % (HIGHEST_TENTHS + 1));
        bounds.push_back(value_of_tenths(tenths));
        bounds.push_back(std::nextafter(value_of_tenths(tenths), 0.0));
        bounds.push_back(std::nextafter(value_of_tenths(tenths), 1e9));
        bounds.push_back(double(random() % 100000000) / 1000.0);
    }
    for (double bound : bounds) {
        std::int64_t pass = key_to_pass(bound), under = key_to_stay_under(bound);
        std::int64_t near = bound * 10.0 < double(HIGHEST_TENTHS) ? std::int64_t(bound * 10.0) : HIGHEST_TENTHS;
        std::vector<std::int64_t> tried;
        for (std::int64_t t = near - 3; t <= near + 3; ++t) tried.push_back(t);
        for (int i = 0; i < 20; ++i) tried.push_back(std::int64_t(random() % (HIGHEST_TENTHS + 1)));
        tried.push_back(0);
        tried.push_back(HIGHEST_TENTHS);
        for (std::int64_t t : tried) {
            if (t < 0 || t > HIGHEST_TENTHS) continue;
            double value = value_of_tenths(t);
            std::int64_t key = key_of_tenths(t);
            ASSERT_EQ(key > pass, value > bound) << bound << " " << t;
            ASSERT_EQ(key < under, value < bound) << bound << " " << t;
        }
        // A negative value passes no bound the slots hold.
        ASSERT_FALSE(key_of_token("-0.0") > pass) << bound;
        ASSERT_FALSE(key_of_token("-9999.9") > pass) << bound;
    }
}

// Returns whether `token` is what the vector path compares: a minus
// perhaps, one to five digits, a point and one digit, in seven bytes.
bool vector_shaped(const std::string& token) {
    std::size_t first = token[0] == '-' ? 1 : 0;
    std::size_t point = token.find('.');
    return token.size() <= 7 && point != std::string::npos && point > first && point - first <= 5 &&
           point + 2 == token.size() && token.find_first_not_of("0123456789", first) == point &&
           token[point + 1] >= '0' && token[point + 1] <= '9';
}

__attribute__((target("avx2,bmi,bmi2,popcnt"))) int vector_compare(const char* line, const std::size_t* ends,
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
            token += std::to_string(random() % 100000).substr(0, 1 + random() % 5);
            return token + "." + std::to_string(random() % 100).substr(0, random() % 8 ? 1 : 2);
        }
        }
    };
    int compared = 0;
    for (int round = 0; round < 50000; ++round) {
        ExtremesBounds bounds;
        double* maxima[] = {&bounds.max_temperature, &bounds.max_wind_average, &bounds.max_gust,
                            &bounds.max_daily_rain};
        for (double* bound : maxima)
            *bound = random() % 4 ? double(random() % 100000) / 10.0 : double(random() % 1000000) / 1000.0;
        bounds.min_temperature = random() % 4 ? 1000.0 : 1.0 + double(random() % 10000) / 10.0;
        const VectorBounds vector = make_vector_bounds(bounds);

        std::string tokens[4];
        std::string line = "1234567";
        std::size_t ends[4];
        for (int lane = 0; lane < 4; ++lane) {
            tokens[lane] = decimal();
            if (tokens[lane].empty() || tokens[lane].find(' ') != std::string::npos) tokens[lane] = "0.0";
            line += " " + tokens[lane];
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
        double t = std::strtod(tokens[0].c_str(), nullptr), w = std::strtod(tokens[1].c_str(), nullptr),
               g = std::strtod(tokens[2].c_str(), nullptr), d = std::strtod(tokens[3].c_str(), nullptr);
        bool changes = t > bounds.max_temperature ||
                       (t > MIN_TEMPERATURE_FLOOR && bounds.min_temperature > t) || w > bounds.max_wind_average ||
                       g > bounds.max_gust || d > bounds.max_daily_rain;
        ASSERT_EQ(got, changes ? 1 : 0) << line << " against " << bounds.max_temperature << " "
                                        << bounds.min_temperature << " " << bounds.max_wind_average << " "
                                        << bounds.max_gust << " " << bounds.max_daily_rain;
        ++compared;
    }
    EXPECT_GT(compared, 5000);
}

}  // namespace
