// Fuzz input as text: the bytes that fit, NUL-terminated.
#ifndef STALVIK_TESTS_FUZZ_TEXT_H
#define STALVIK_TESTS_FUZZ_TEXT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies at most `capacity` - 1 bytes of `data` into `text` and ends it;
// returns the length of the text up to its first NUL.
inline std::size_t fuzz_text(const std::uint8_t* data, std::size_t size, char* text,
                             std::size_t capacity) {
    std::size_t length = size < capacity - 1 ? size : capacity - 1;
    std::memcpy(text, data, length);
    text[length] = '\0';
    return std::strlen(text);
}

#endif
