// Log reading and statistics: the record of one log line, the table of the
// six extremes, the reader of a log file and the report.
#ifndef STALVIK_OBSERVATION_H
#define STALVIK_OBSERVATION_H

#include <cstddef>
#include <cstdint>

// One parsed data line in a fixed 128-byte slot. Gaps and the spare tail
// are cleared with the rest, so every byte of a copy is defined.
struct ObservationRecord {
    std::uint32_t day;
    std::uint32_t month;
    std::uint32_t year;
    std::uint32_t hour;
    std::uint32_t minute;
    std::uint32_t gap_after_minute;
    double temperature;
    std::int32_t humidity;
    std::uint32_t gap_after_humidity;
    double dewpoint;
    double barometer;
    double windspeed;
    double gustspeed;
    std::int32_t direction;
    std::uint32_t gap_after_direction;
    double rainlastmin;
    double dailyrain;
    double monthlyrain;
    double yearlyrain;
    double heatindex;
    std::uint8_t spare[8];
};

static_assert(sizeof(ObservationRecord) == 128, "a record fills one 128-byte slot");
static_assert(offsetof(ObservationRecord, day) == 0, "layout");
static_assert(offsetof(ObservationRecord, month) == 4, "layout");
static_assert(offsetof(ObservationRecord, year) == 8, "layout");
static_assert(offsetof(ObservationRecord, hour) == 12, "layout");
static_assert(offsetof(ObservationRecord, minute) == 16, "layout");
static_assert(offsetof(ObservationRecord, temperature) == 24, "layout");
static_assert(offsetof(ObservationRecord, humidity) == 32, "layout");
static_assert(offsetof(ObservationRecord, dewpoint) == 40, "layout");
static_assert(offsetof(ObservationRecord, barometer) == 48, "layout");
static_assert(offsetof(ObservationRecord, windspeed) == 56, "layout");
static_assert(offsetof(ObservationRecord, gustspeed) == 64, "layout");
static_assert(offsetof(ObservationRecord, direction) == 72, "layout");
static_assert(offsetof(ObservationRecord, rainlastmin) == 80, "layout");
static_assert(offsetof(ObservationRecord, dailyrain) == 88, "layout");
static_assert(offsetof(ObservationRecord, monthlyrain) == 96, "layout");
static_assert(offsetof(ObservationRecord, yearlyrain) == 104, "layout");
static_assert(offsetof(ObservationRecord, heatindex) == 112, "layout");
static_assert(offsetof(ObservationRecord, spare) == 120, "layout");

// The six extremes of the run, each a whole copy of the line it came from.
struct ExtremesTable {
    ObservationRecord max_temperature;
    ObservationRecord min_temperature;
    ObservationRecord max_wind_average;
    ObservationRecord max_gust;
    ObservationRecord max_daily_rain;
    ObservationRecord max_yearly_rain;
};

// The reader's line buffer holds one read of at most 259 characters.
constexpr int LINE_BUFFER_SIZE = 260;
// Capacity of every buffer that holds a path: the file specification, the
// directory prefix and the joined path of the file being read.
constexpr int PATH_BUFFER_SIZE = 1024;

// The last month of the year whose lines carry a yearly rain total.
constexpr std::uint32_t LAST_MONTH_WITH_YEARLY_RAIN = 6;

// Only temperatures above this count for the minimum.
constexpr double MIN_TEMPERATURE_FLOOR = 1.0;

extern ObservationRecord current_observation;
extern ExtremesTable extremes;
extern char directory_prefix[PATH_BUFFER_SIZE];
extern std::int32_t spinner_position;

// Puts all six slots into their reset state.
void reset_extremes();
// Offers one parsed line to the six rules; copies it into every slot whose
// extreme it beats strictly.
void update_extremes(const ObservationRecord& record);

// What the quick path needs of the six rules, so that it can pass over a
// line that changes no slot without naming a field of the table.

// The compared values of the slots that a line's values must pass: a value
// above one of the four maxima, or a temperature above the floor and below
// the minimum, changes that slot.
struct ExtremesBounds {
    double max_temperature, max_wind_average, max_gust, max_daily_rain;
    double min_temperature;
};
// Returns the bounds as the slots hold them now.
ExtremesBounds extremes_bounds();
// Returns whether a line with these values would change any slot but the
// yearly rain's, by the same rules as update_extremes.
bool could_change_extremes(double temperature, double windspeed, double gustspeed,
                           double dailyrain);
// Returns whether `yearlyrain` is above the yearly rain slot's value; when
// it is, that becomes the slot's value at once, and the rest of the slot
// must be settled from the same line before the table is read whole.
bool raise_yearly_rain(double yearlyrain);
// Makes the yearly rain slot the whole record of the data line `line`, the
// one whose value raise_yearly_rain took last, as update_extremes would
// have copied it.
void settle_yearly_rain(const char* line);
// Prints the report: an empty line, six lines and an empty line.
void print_extremes();

// Prints the next spinner mark at the start of the console line.
void advance_spinner();
struct TextReader;
// Offers every further line of `reader` to the extremes: the lines the
// quick path takes by it, the rest piece by piece by the exact path.
void offer_data_lines(TextReader* reader);
// Reads one log file of the directory prefix; returns 0 when it was read or
// its header was rejected, else the errno value of a failed open or first
// read.
int process_log_file(const char* name);

#endif
