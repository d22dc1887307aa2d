// The text-mode reader: CR LF as LF, a lone CR kept, Ctrl-Z ending the
// file, and lines cut in pieces of at most 259 characters, whatever the
// sizes of the blocks that the file is read in.
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "platform/platform.h"
#include "stats/text_reader.h"
#include "support/reference_line.h"

namespace {

using Pieces = std::vector<std::string>;

TextReader reader;

// Returns the pieces of `content` read in blocks of `block` bytes; a read
// after the content fails with `read_error` when that is not 0.
Pieces read_pieces(const std::string& content, std::size_t block, std::size_t capacity = 260,
                   int read_error = 0) {
    fake_file(content, block, read_error);
    open_text_reader(&reader, win::_open("C:\\x", 0));
    Pieces pieces;
    std::vector<char> line(capacity + 1, '#');
    for (int length; (length = read_text_piece(&reader, line.data(), capacity)) >= 0;) {
        EXPECT_LE(std::size_t(length), capacity - 1);
        EXPECT_EQ(line[std::size_t(length)], '\0');
        pieces.push_back(std::string(line.data(), std::size_t(length)));
    }
    restore_platform();
    EXPECT_EQ(reader.read_error, read_error);
    return pieces;
}

Pieces model_pieces(const std::string& content, std::size_t capacity = 260) {
    return reference_pieces(content, capacity);
}

struct ReaderCase {
    const char* title;
    std::string content;
    Pieces pieces;
};

const std::string LONG_300 = std::string(300, '7');
const std::string EXACT_259 = std::string(259, '5');

const std::vector<ReaderCase> READER_CASES = {
    {"empty", "", {}},
    {"CR LF lines", "a b\r\nc d\r\n", {"a b\n", "c d\n"}},
    {"LF lines", "a\nb\n", {"a\n", "b\n"}},
    {"no line end at the end", "a\r\nb", {"a\n", "b"}},
    {"lone CR stays", "a\rb\r\n", {"a\rb\n"}},
    {"CR at the end stays", "a\r", {"a\r"}},
    {"CR CR LF", "a\r\r\n", {"a\r\n"}},
    {"CR only line ends", "a\rb\rc\r", {"a\rb\rc\r"}},
    {"Ctrl-Z ends the file", "a\r\nb\x1a\r\nc\r\n", {"a\n", "b"}},
    {"Ctrl-Z first",
     "\x1a"
     "abc",
     {}},
    {"CR before Ctrl-Z", "a\r\x1a\n", {"a\r"}},
    {"NUL bytes are characters", std::string("a\0b\r\n", 5), {std::string("a\0b\n", 4)}},
    {"empty lines", "\r\n\r\n\n", {"\n", "\n", "\n"}},
    {"300 characters", LONG_300 + "\r\n", {std::string(259, '7'), std::string(41, '7') + "\n"}},
    {"259 characters and a line end", EXACT_259 + "\r\n", {EXACT_259, "\n"}},
    {"258 characters and a line end",
     std::string(258, '4') + "\r\n",
     {std::string(258, '4') + "\n"}},
    {"pieces counted after translation",
     std::string(258, '3') + "\r\nx",
     {std::string(258, '3') + "\n", "x"}},
};

TEST(TextReader, CasesInEveryBlockSize) {
    for (const ReaderCase& c : READER_CASES) {
        for (std::size_t block : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7),
                                  std::size_t(259), std::size_t(4096), std::size_t(1) << 16}) {
            EXPECT_EQ(read_pieces(c.content, block), c.pieces)
                << c.title << ", blocks of " << block;
        }
        EXPECT_EQ(model_pieces(c.content), c.pieces) << c.title << " (model)";
    }
}

TEST(TextReader, RandomStreamsAsTheModel) {
    std::mt19937 random(424242);
    const char alphabet[] = {'a', 'b', ' ', '1', '\r', '\n', '\r', '\n', '\0', '\x1a', '.'};
    for (int round = 0; round < 3000; ++round) {
        std::string content;
        std::size_t length = random() % 1200;
        bool with_ctrl_z = random() % 4 == 0;
        for (std::size_t i = 0; i < length; ++i) {
            char c = alphabet[random() % sizeof alphabet];
            if (c == '\x1a' && !with_ctrl_z) c = 'z';
            content += c;
        }
        std::size_t block = 1 + random() % 300;
        std::size_t capacity = 2 + random() % 300;
        ASSERT_EQ(read_pieces(content, block, capacity), model_pieces(content, capacity))
            << "round " << round << ", blocks of " << block << ", capacity " << capacity;
    }
}

// Catches a failed read taken for the end of the file, kept under another
// error number than its own, or the bytes before it handed out wrongly: a
// full piece read before the failure counts, a rest that it cut short
// does not, as fgets would not return it.
TEST(TextReader, AReadThatFails) {
    const ReaderCase cases[] = {
        {"nothing before it", "", {}},
        {"lines before it", "a\r\nb\n", {"a\n", "b\n"}},
        {"a rest cut short", "a\r\nbc", {"a\n"}},
        {"a CR cut short", "a\r\nb\r", {"a\n"}},
        {"a full piece before it", EXACT_259, {EXACT_259}},
        {"a full piece and a rest", LONG_300, {std::string(259, '7')}},
    };
    for (const ReaderCase& c : cases) {
        for (std::size_t block : {std::size_t(1), std::size_t(7), std::size_t(1) << 16}) {
            EXPECT_EQ(read_pieces(c.content, block, 260, EINVAL), c.pieces)
                << c.title << ", blocks of " << block;
        }
    }
}

// Catches a piece taken in place that is not terminated, or a terminator
// that a later read puts back in the wrong place: pieces taken and read in
// turn are the same as pieces read alone.
TEST(TextReader, PiecesTakenInPlaceAndReadInTurn) {
    const std::string content = "a\nbc\nde\r\nfg\n" + LONG_300 + "\nhi\r\njk";
    const Pieces expected = model_pieces(content);
    for (int pattern = 0; pattern < 8; ++pattern) {
        fake_file(content, 5);
        open_text_reader(&reader, win::_open("C:\\x", 0));
        Pieces got;
        for (std::size_t i = 0;; ++i) {
            // Bit i % 3 of the pattern: take in place, else read.
            if (pattern >> (i % 3) & 1) {
                std::size_t raw;
                bool holds_nul;
                char* piece = take_text_piece(&reader, &raw, &holds_nul);
                if (!piece) break;
                EXPECT_EQ(std::strlen(piece), raw) << "pattern " << pattern << ", piece " << i;
                std::string text(piece, raw);
                if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
                    text.replace(text.size() - 2, 2, "\n");
                got.push_back(text);
            } else {
                char line[260];
                int length = read_text_piece(&reader, line, sizeof line);
                if (length < 0) break;
                got.push_back(std::string(line, std::size_t(length)));
            }
        }
        restore_platform();
        EXPECT_EQ(got, expected) << "pattern " << pattern;
    }
}

// The bytes waiting are the file's as they stand, also right after a
// piece taken in place covered the first of them, with cleared bytes
// after them; a whole line skipped there is handed out as its piece.
TEST(TextReader, WaitingBytesAndLinesSkipped) {
    const std::string content = "ab\ncd\r\nef";
    fake_file(content, 1 << 16);
    open_text_reader(&reader, win::_open("C:\\x", 0));
    std::size_t raw;
    bool holds_nul;
    ASSERT_NE(take_text_piece(&reader, &raw, &holds_nul), nullptr);
    std::size_t waiting;
    const char* text = waiting_text(&reader, &waiting);
    EXPECT_EQ(std::string(text, waiting), "cd\r\nef");
    for (std::size_t i = 0; i < TEXT_READER_SLACK; ++i) EXPECT_EQ(text[waiting + i], '\0') << i;
    skip_text(&reader, 4);
    char line[260];
    EXPECT_EQ(read_text_piece(&reader, line, sizeof line), 2);
    EXPECT_STREQ(line, "ef");
    EXPECT_EQ(read_text_piece(&reader, line, sizeof line), -1);
    restore_platform();
}

// Returns the bytes that the line at `text` takes when, as a line that
// skip_text may hand out, it has no control byte before its LF or CR LF,
// all of it among the `waiting` bytes, and is one piece; else 0.
std::size_t line_to_skip(const char* text, std::size_t waiting) {
    for (std::size_t i = 0; i < waiting && i < TEXT_READER_LONGEST_PIECE; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') return i + 1;
        if (c == '\r' && i + 1 < waiting && text[i + 1] == '\n') return i + 2;
        if (c < 0x20) return 0;
    }
    return 0;
}

// Lines skipped where the bytes waiting begin with one, and pieces taken
// in place between them, give the pieces of the file, whatever comes
// after the lines skipped: a Ctrl-Z ends the file, with cleared bytes
// after it, and a NUL is found in its piece, though no bytes but those of
// pieces are searched for them. Control bytes come densely or sparsely,
// in reads of a few bytes or of the whole buffer.
TEST(TextReader, LinesSkippedAmongPiecesAsTheModel) {
    std::mt19937 random(977);
    const char alphabet[] = {'a', 'b', ' ', '1', '\r', '\n', '\r', '\n', '\0', '\x1a', '.'};
    const unsigned SPARSENESS[] = {3, 30, 300};
    for (int round = 0; round < 3000; ++round) {
        std::string content;
        std::size_t length = random() % 3000;
        unsigned sparseness = SPARSENESS[random() % 3];
        for (std::size_t i = 0; i < length; ++i) {
            // Mostly letters, so that lines to skip come often.
            char c = random() % sparseness ? 'x' : alphabet[random() % sizeof alphabet];
            if (c == '\x1a' && random() % 4) c = 'z';
            content += c;
        }
        std::size_t block = random() % 4 ? 1 + random() % 300 : TEXT_READER_BUFFER_SIZE;
        fake_file(content, block);
        open_text_reader(&reader, win::_open("C:\\x", 0));
        Pieces got;
        for (;;) {
            std::size_t waiting;
            const char* text = waiting_text(&reader, &waiting);
            for (std::size_t i = 0; waiting && i < TEXT_READER_SLACK; ++i)
                ASSERT_EQ(text[waiting + i], '\0') << "round " << round << ", piece " << got.size();
            std::size_t raw = line_to_skip(text, waiting);
            if (raw) {
                std::string line(text, raw);
                skip_text(&reader, raw);
                if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
                    line.replace(line.size() - 2, 2, "\n");
                got.push_back(line);
                continue;
            }
            bool holds_nul;
            char* piece = take_text_piece(&reader, &raw, &holds_nul);
            if (!piece) break;
            std::string text_of_piece(piece, raw);
            EXPECT_EQ(holds_nul, text_of_piece.find('\0') != std::string::npos)
                << "round " << round << ", piece " << got.size();
            if (text_of_piece.size() >= 2 &&
                text_of_piece.compare(text_of_piece.size() - 2, 2, "\r\n") == 0)
                text_of_piece.replace(text_of_piece.size() - 2, 2, "\n");
            got.push_back(text_of_piece);
        }
        restore_platform();
        ASSERT_EQ(got, model_pieces(content)) << "round " << round << ", blocks of " << block;
    }
}

TEST(TextReader, LongFileCrossesTheBuffer) {
    std::string content;
    for (int i = 0; i < 20000; ++i) content += std::to_string(i) + " 1 2 3\r\n";
    EXPECT_EQ(read_pieces(content, 1 << 16), model_pieces(content));
    EXPECT_EQ(read_pieces(content, 4093), model_pieces(content));
}

int fail_without_errno(int, void*, unsigned int) {
    errno = 0;
    return -1;
}

TEST(TextReader, AFailedReadWithoutAnErrorNumberIsStillAnError) {
    // Else the failure would pass for the end of the file.
    fake_file("");
    win::file_system.read_file = fail_without_errno;
    open_text_reader(&reader, win::_open("C:\\x", 0));
    char line[260];
    EXPECT_EQ(read_text_piece(&reader, line, sizeof line), -1);
    EXPECT_EQ(reader.read_error, EIO);
    restore_platform();
}

}  // namespace
