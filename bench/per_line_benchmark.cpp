// The per-line path in nanoseconds: one data line parsed into the record
// and offered to the extremes, an empty line the same way, and the same
// data lines offered by the quick path, as the reader holds them with
// their CR LF, in single blanks and in right-aligned columns.
#include <benchmark/benchmark.h>

#include <cstring>

#include "stats/data_line.h"
#include "stats/observation.h"
#include "stats/quick_line.h"

namespace {

const char* const LINES[] = {
    "1 5 2023 0 0 6.9 72 1.3 1013.0 1.9 4.5 199 0.0 0.0 0.0 0.0 6.9",
    "1 5 2023 0 1 6.8 73 1.4 1013.0 2.2 5.0 209 0.0 0.0 0.0 0.0 6.8",
    "14 7 2023 13 27 28.4 41 13.9 1009.6 3.4 7.7 264 0.0 0.0 12.6 0.0 28.5",
    "30 6 2023 21 27 14.2 97 13.6 1002.4 0.9 2.0 35 0.1 41.4 88.3 295.8 14.2",
    "2 1 2024 5 59 -7.5 88 -9.9 1031.2 0.0 0.4 348 0.0 0.0 0.0 0.0 -7.5",
    "19 11 2023 23 0 3.1 95 2.1 998.7 5.6 11.3 102 0.2 6.4 71.9 0.0 3.1",
    "8 3 2024 10 45 9.6 66 2.9 1019.8 2.5 5.4 180 0.0 0.0 23.1 140.2 9.6",
    "25 8 2023 16 12 24.9 52 14.3 1012.2 4.1 9.0 251 0.0 0.0 4.8 0.0 25.6",
};

// The same lines in right-aligned columns of fixed width.
const char* const RIGHT_ALIGNED_LINES[] = {
    " 1  5 2023  0  0    6.9  72    1.3 1013.0   1.9   4.5 199   0.0   0.0    0.0     0.0    6.9",
    " 1  5 2023  0  1    6.8  73    1.4 1013.0   2.2   5.0 209   0.0   0.0    0.0     0.0    6.8",
    "14  7 2023 13 27   28.4  41   13.9 1009.6   3.4   7.7 264   0.0   0.0   12.6     0.0   28.5",
    "30  6 2023 21 27   14.2  97   13.6 1002.4   0.9   2.0  35   0.1  41.4   88.3   295.8   14.2",
    " 2  1 2024  5 59   -7.5  88   -9.9 1031.2   0.0   0.4 348   0.0   0.0    0.0     0.0   -7.5",
    "19 11 2023 23  0    3.1  95    2.1  998.7   5.6  11.3 102   0.2   6.4   71.9     0.0    3.1",
    " 8  3 2024 10 45    9.6  66    2.9 1019.8   2.5   5.4 180   0.0   0.0   23.1   140.2    9.6",
    "25  8 2023 16 12   24.9  52   14.3 1012.2   4.1   9.0 251   0.0   0.0    4.8     0.0   25.6",
};

void parse_and_offer_one_line(benchmark::State& state) {
    char lines[8][260];
    for (int i = 0; i < 8; ++i) std::strcpy(lines[i], LINES[i]);
    reset_extremes();
    std::size_t next = 0;
    for (auto _ : state) {
        parse_data_line(lines[next], &current_observation);
        update_extremes(current_observation);
        benchmark::DoNotOptimize(current_observation);
        next = (next + 1) & 7;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(parse_and_offer_one_line);

// An empty line, as a card that lost power leaves a run of them.
void parse_and_offer_empty_line(benchmark::State& state) {
    char line[260] = {};
    reset_extremes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(line);
        parse_data_line(line, &current_observation);
        update_extremes(current_observation);
        benchmark::DoNotOptimize(current_observation);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(parse_and_offer_empty_line);

// Offers the eight `texts` by the quick path in turn.
void offer_lines(benchmark::State& state, const char* const* texts) {
    // Each line with its CR LF and the cleared slack the reader keeps.
    char lines[8][400] = {};
    std::size_t lengths[8];
    for (int i = 0; i < 8; ++i) {
        lengths[i] = std::strlen(texts[i]);
        std::memcpy(lines[i], texts[i], lengths[i]);
        std::memcpy(lines[i] + lengths[i], "\r\n", 2);
    }
    reset_extremes();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(offer_quick_line(lines[next], lengths[next] + 2));
        // A line that changed a slot had its CR cleared for the full parse.
        lines[next][lengths[next]] = '\r';
        next = (next + 1) & 7;
    }
    state.SetItemsProcessed(state.iterations());
}

void offer_one_quick_line(benchmark::State& state) { offer_lines(state, LINES); }

BENCHMARK(offer_one_quick_line);

void offer_one_right_aligned_line(benchmark::State& state) {
    offer_lines(state, RIGHT_ALIGNED_LINES);
}

BENCHMARK(offer_one_right_aligned_line);

}  // namespace

BENCHMARK_MAIN();
