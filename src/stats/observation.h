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
// Returns whether a line with these values would change any slot but the
// yearly rain's, by the same rules as update_extremes.
bool could_change_extremes(double temperature, double windspeed, double gustspeed, double dailyrain);
// Prints the report: an empty line, six lines and an empty line.
void print_extremes();

// Prints the next spinner mark at the start of the console line.
void advance_spinner();
// Returns the position of the next token after the one at `position`, or of
// the terminating NUL.
const char* next_token(const char* position);
// Removes every trailing CR and LF of `text` in place.
void trim_line_end(char* text);
// The same for a text of `length` characters.
void trim_line_end_at(char* text, std::size_t length);
// Returns 0 when the header line names the 17 columns, else the code (1 to
// 17) of the first column word that does not match.
std::uint32_t test_header(const char* line);
// Fills `record` (cleared first) from one data line.
void parse_data_line(const char* line, ObservationRecord* record);
// Reads one log file of the directory prefix; returns 0 when it was read or
// its header was rejected, else the errno value of a failed open or first
// read.
int process_log_file(const char* name);

#endif
