// Only on Windows: the reader against the C runtime's own text mode, fopen
// with "rt" and fgets, over the same random files.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "stats/text_reader.h"

namespace {

using Pieces = std::vector<std::string>;

const char TEMPORARY_FILE[] = "stalvik-text-mode.tmp";

Pieces runtime_pieces(int capacity) {
    Pieces pieces;
    std::FILE* file = std::fopen(TEMPORARY_FILE, "rt");
    EXPECT_NE(file, nullptr);
    if (!file) return pieces;
    std::vector<char> line(std::size_t(capacity) + 1);
    while (std::fgets(line.data(), capacity, file)) pieces.push_back(line.data());
    std::fclose(file);
    return pieces;
}

TextReader reader;

Pieces reader_pieces(int capacity) {
    Pieces pieces;
    int fd = win::_open(TEMPORARY_FILE, win::OPEN_READ_BINARY);
    EXPECT_GE(fd, 0);
    if (fd < 0) return pieces;
    open_text_reader(&reader, fd);
    std::vector<char> line(std::size_t(capacity) + 1);
    while (read_text_piece(&reader, line.data(), std::size_t(capacity)) >= 0)
        pieces.push_back(std::string(line.data()));
    win::_close(fd);
    return pieces;
}

TEST(TextModeRuntime, RandomFilesReadAsFgetsReadsThem) {
    std::mt19937 random(77);
    // No NUL bytes: fgets gives no length, so pieces are compared as strings.
    const char alphabet[] = {'a', ' ', '7', '\r', '\n', '\r', '\n', '\x1a', '.'};
    for (int round = 0; round < 300; ++round) {
        std::string content;
        std::size_t length = random() % 9000;
        bool with_ctrl_z = round % 5 == 0;
        for (std::size_t i = 0; i < length; ++i) {
            char c = alphabet[random() % sizeof alphabet];
            if (c == '\x1a' && !with_ctrl_z) c = 'z';
            content += c;
        }
        std::FILE* file = std::fopen(TEMPORARY_FILE, "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        int capacity = round % 2 ? 260 : 2 + int(random() % 300);
        ASSERT_EQ(reader_pieces(capacity), runtime_pieces(capacity))
            << "round " << round << ", capacity " << capacity;
    }
    std::remove(TEMPORARY_FILE);
}

}  // namespace
