// Any text as a data line: into the record, then into the extremes. The
// record must be the plain reading's to the byte, gaps and spare included,
// and the extremes must keep their invariants.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/fuzz_text.h"

#include "stats/observation.h"
#include "support/plain_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool reset = false;
    if (!reset) {
        reset_extremes();
        reset = true;
    }
    char line[LINE_BUFFER_SIZE];
    fuzz_text(data, size, line, sizeof line);

    ObservationRecord record;
    std::memset(&record, 0x5A, sizeof record);
    parse_data_line(line, &record);
    ObservationRecord plain = plain_parse(line);
    if (std::memcmp(&record, &plain, sizeof record) != 0) std::abort();

    update_extremes(record);
    const double maxima[] = {extremes.max_temperature.temperature, extremes.max_wind_average.windspeed,
                             extremes.max_gust.gustspeed, extremes.max_daily_rain.dailyrain,
                             extremes.max_yearly_rain.yearlyrain};
    for (double value : maxima)
        if (!(value >= 0.0)) std::abort();
    double minimum = extremes.min_temperature.temperature;
    if (!(minimum > 1.0 && minimum <= 1000.0)) std::abort();
    return 0;
}
