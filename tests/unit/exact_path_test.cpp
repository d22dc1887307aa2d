// The exact path against the reference: data lines parsed by
// parse_data_line against the C runtime's strtod and a saturating atoi,
// column by column as the log format reads, and lines cut in place against
// lines copied and trimmed.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "awkward_tokens.h"
#include "support/fake_platform.h"
#include "platform/platform.h"
#include "stats/data_line.h"
#include "stats/observation.h"
#include "stats/text_reader.h"
#include "support/reference_line.h"

namespace {

void expect_same_parse(const std::string& line) {
    ObservationRecord exact;
    parse_data_line(line.c_str(), &exact);
    ObservationRecord reference = reference_parse(line.c_str());
    ASSERT_EQ(std::memcmp(&exact, &reference, sizeof exact), 0) << '"' << line << '"';
}

TEST(ExactPath, AwkwardTokensInEveryColumn) {
    const std::string base =
        "5 8 2023 14 30 24.5 61 16.4 998.7 3.1 7.4 225 0.0 1.2 10.4 310.6 25.1";
    for (int column = 0; column < 17; ++column) {
        for (const char* token : AWKWARD_TOKENS) {
            std::vector<std::string> columns;
            const char* p = base.c_str();
            for (int c = 0; c < 17; ++c) {
                const char* end = p;
                while (*end && *end != ' ') ++end;
                columns.push_back(std::string(p, end));
                p = *end ? end + 1 : end;
            }
            for (int month : {3, 8}) {
                columns[1] = std::to_string(month);
                if (column != 1) columns[std::size_t(column)] = token;
                else columns[1] = token;
                std::string line;
                for (const std::string& c : columns) line += (line.empty() ? "" : " ") + c;
                expect_same_parse(line);
                if (HasFatalFailure()) return;
            }
        }
    }
}

TEST(ExactPath, RandomLines) {
    std::mt19937 random(1977);
    const char* const separators[] = {" ", " ", " ", "  ", "\t", " \t "};
    const char* const leads[] = {"", "", "", " ", "  ", "\t"};
    for (int round = 0; round < 100000; ++round) {
        std::string line = leads[random() % 6];
        int count = int(random() % 20);
        for (int t = 0; t < count; ++t) {
            if (t) line += separators[random() % 6];
            switch (random() % 3) {
            case 0: line += AWKWARD_TOKENS[random() % AWKWARD_TOKEN_COUNT]; break;
            case 1: {
                int whole = int(random() % 3000) - 1000;
                line += std::to_string(whole) + "." + std::to_string(random() % 10);
                break;
            }
            default: line += std::to_string(random() % 2100);
            }
        }
        if (random() % 4 == 0) line += separators[random() % 6];
        expect_same_parse(line);
        if (HasFatalFailure()) return;
    }
}

// The lines that reach the parser when pieces are cut in place, and the
// same lines copied into the line buffer and trimmed.
TEST(ExactPath, PiecesInPlaceAsCopiedAndTrimmed) {
    std::mt19937 random(31337);
    const char alphabet[] = {'1', '2', '.', ' ', '\t', '\r', '\n', '\r', '\n', '\0', 'x'};
    TextReader copied;
    TextReader in_place;
    for (int round = 0; round < 2000; ++round) {
        std::string content;
        std::size_t length = random() % 3000;
        for (std::size_t i = 0; i < length; ++i) content += alphabet[random() % sizeof alphabet];
        if (round % 7 == 0) content += std::string(300 + random() % 400, '9');

        fake_file(content, 1 + random() % 700);
        open_text_reader(&copied, win::_open("C:\\x", 0));
        std::vector<std::string> expected;
        char line[260];
        while (read_text_piece(&copied, line, sizeof line) >= 0) {
            trim_line_end(line);
            expected.push_back(line);
        }
        open_text_reader(&in_place, win::_open("C:\\x", 0));
        std::vector<std::string> got;
        std::size_t raw;
        bool holds_nul;
        while (char* piece = take_text_piece(&in_place, &raw, &holds_nul)) {
            trim_line_end_at(piece, holds_nul ? std::strlen(piece) : raw);
            got.push_back(piece);
        }
        restore_platform();
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

}  // namespace
