// The reference reading of log lines, the simplest one, to hold the exact
// path against: the pieces that text mode and fgets make of a file, and a
// data line read with strtod and a saturating atoi, column by column as
// the format reads.
#ifndef STALVIK_TESTS_REFERENCE_LINE_H
#define STALVIK_TESTS_REFERENCE_LINE_H

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "stats/observation.h"

inline const char* reference_next_token(const char* p) {
    while (*p && *p != ' ' && *p != '\t') ++p;
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

inline std::int32_t reference_atoi(const char* p) {
    long long value = std::strtoll(p, nullptr, 10);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : std::int32_t(value);
}

inline ObservationRecord reference_parse(const char* line) {
    ObservationRecord r;
    std::memset(&r, 0, sizeof r);
    const char* p = line[0] == ' ' ? line + 1 : line;
    for (std::uint32_t* field : {&r.day, &r.month, &r.year, &r.hour, &r.minute}) {
        *field = std::uint32_t(reference_atoi(p));
        p = reference_next_token(p);
    }
    r.temperature = std::strtod(p, nullptr);
    p = reference_next_token(p);
    r.humidity = reference_atoi(p);
    p = reference_next_token(p);
    for (double* field : {&r.dewpoint, &r.barometer, &r.windspeed, &r.gustspeed}) {
        *field = std::strtod(p, nullptr);
        p = reference_next_token(p);
    }
    r.direction = reference_atoi(p);
    p = reference_next_token(p);
    for (double* field : {&r.rainlastmin, &r.dailyrain, &r.monthlyrain}) {
        *field = std::strtod(p, nullptr);
        p = reference_next_token(p);
    }
    if (r.month <= 6) r.yearlyrain = std::strtod(p, nullptr);
    p = reference_next_token(p);
    r.heatindex = std::strtod(p, nullptr);
    return r;
}

// The pieces of `content` as text mode and fgets with `capacity` make them,
// one character at a time.
inline std::vector<std::string> reference_pieces(const std::string& content,
                                                 std::size_t capacity = 260) {
    std::string text;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\x1a') break;
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
        text += content[i];
    }
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        piece += c;
        if (c == '\n' || piece.size() == capacity - 1) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

#endif
