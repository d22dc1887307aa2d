// Writes a weather station's monthly log files, as a station program does:
// one file a month named MYYYYlg.txt, a header line, then one line every
// few minutes, with CR LF line ends. The weather is made up but has the
// shape of the real thing: yearly and daily temperature cycles, gusty wind,
// rain events with daily, monthly and yearly totals. The same seed gives
// the same files, and the same weather in every shape.
//
// The shape is how the values are laid out, as station programs write them:
//   single         one blank between values (the default)
//   right-aligned  right-aligned columns of fixed width, one blank apart,
//                  so a day below 10 starts the line with a blank
//   tabs           one tab between values
//   imperial       right-aligned, in Fahrenheit, inches of mercury, miles
//                  an hour and inches of rain with two decimals
//   mixed          each line single, right-aligned or tabs at random, and
//                  ended with LF or CR LF at random; the values are those of
//                  the other metric shapes
//
// The weather is steady (the default) or light-wind: a light, gusty wind
// whose vane reads anywhere from 0 to 359 from one line to the next and
// whose gusts go from below 1 to above 10, and a temperature whose day
// crosses -10, 0 and 10. Then the widths of the direction, the gust and the
// temperature change from line to line, and with them the places of the
// values after them, as a station's logs have them in a calm month.
//
//   generate_logs FOLDER [--from YEAR MONTH] [--months N] [--step MINUTES]
//                 [--seed N] [--shape SHAPE] [--weather steady|light-wind]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum Shape { SINGLE, RIGHT_ALIGNED, TABS, IMPERIAL, MIXED };

const char* const SHAPE_NAMES[] = {"single", "right-aligned", "tabs", "imperial", "mixed"};

enum Kind { STEADY, LIGHT_WIND };

const char* const KIND_NAMES[] = {"steady", "light-wind"};

struct Options {
    const char* folder;
    int first_year;
    int first_month;
    int months;
    int step_minutes;
    std::uint64_t seed;
    Shape shape;
    Kind weather;
};

std::uint64_t random_state;
// The layout's own choices, apart from the weather's, so that every shape
// has the same weather.
std::uint64_t layout_state;

// Returns the next number of the splitmix64 sequence in `state`.
std::uint64_t next_of(std::uint64_t* state) {
    std::uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Returns the next number of the weather's sequence.
std::uint64_t next_random() { return next_of(&random_state); }

// Returns a uniform number in [0, 1).
double uniform() { return double(next_random() >> 11) / 9007199254740992.0; }

// Returns a roughly normal number with mean 0 and deviation 1.
double gaussian() { return uniform() + uniform() + uniform() + uniform() - 2.0; }

int days_in_month(int year, int month) {
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return DAYS[month - 1] + (month == 2 && leap ? 1 : 0);
}

int day_of_year(int year, int month, int day) {
    int days = day;
    for (int m = 1; m < month; ++m) days += days_in_month(year, m);
    return days;
}

// The weather as it drifts from line to line.
struct Weather {
    double temperature_noise;
    double humidity;
    double barometer;
    double wind;
    double direction;
    double rain_rate;  // mm a minute while it rains
    int rain_minutes_left;
    double daily_rain;
    double monthly_rain;
    double yearly_rain;
};

const double PI = 3.14159265358979323846;

// The values of one log line, in the log's column order.
struct Line {
    int day, month, year, hour, minute;
    double temperature;
    int humidity;
    double dewpoint, barometer, wind, gust;
    int direction;
    double rain_last_minute, daily_rain, monthly_rain, yearly_rain, heat_index;
};

double fahrenheit(double celsius) { return celsius * 1.8 + 32.0; }
double inches(double millimetres) { return millimetres / 25.4; }

// Writes `line` in `shape`; a mixed line takes one of the metric layouts
// and one of the two line ends.
void write_line(std::FILE* file, Shape shape, const Line& v) {
    const char* end = "\r\n";
    if (shape == MIXED) {
        std::uint64_t roll = next_of(&layout_state);
        shape = Shape(roll % 3);
        if (roll >> 32 & 1) end = "\n";
    }
    switch (shape) {
    case SINGLE:
        std::fprintf(file,
                     "%d %d %d %d %d %.1f %d %.1f %.1f %.1f %.1f %d %.1f %.1f %.1f %.1f %.1f%s",
                     v.day, v.month, v.year, v.hour, v.minute, v.temperature, v.humidity,
                     v.dewpoint, v.barometer, v.wind, v.gust, v.direction, v.rain_last_minute,
                     v.daily_rain, v.monthly_rain, v.yearly_rain, v.heat_index, end);
        break;
    case TABS:
        std::fprintf(file,
                     "%d\t%d\t%d\t%d\t%d\t%.1f\t%d\t%.1f\t%.1f\t%.1f\t%.1f\t%d\t%.1f\t%.1f\t%.1f\t%"
                     ".1f\t%.1f%s",
                     v.day, v.month, v.year, v.hour, v.minute, v.temperature, v.humidity,
                     v.dewpoint, v.barometer, v.wind, v.gust, v.direction, v.rain_last_minute,
                     v.daily_rain, v.monthly_rain, v.yearly_rain, v.heat_index, end);
        break;
    case RIGHT_ALIGNED:
        std::fprintf(file,
                     "%2d %2d %4d %2d %2d %6.1f %3d %6.1f %6.1f %5.1f %5.1f %3d %5.1f %5.1f %6.1f "
                     "%7.1f %6.1f%s",
                     v.day, v.month, v.year, v.hour, v.minute, v.temperature, v.humidity,
                     v.dewpoint, v.barometer, v.wind, v.gust, v.direction, v.rain_last_minute,
                     v.daily_rain, v.monthly_rain, v.yearly_rain, v.heat_index, end);
        break;
    case IMPERIAL:
        std::fprintf(file,
                     "%2d %2d %4d %2d %2d %6.1f %3d %6.1f %6.2f %5.1f %5.1f %3d %5.2f %5.2f %6.2f "
                     "%6.2f %6.1f%s",
                     v.day, v.month, v.year, v.hour, v.minute, fahrenheit(v.temperature),
                     v.humidity, fahrenheit(v.dewpoint), v.barometer / 33.8639, v.wind * 2.23694,
                     v.gust * 2.23694, v.direction, inches(v.rain_last_minute),
                     inches(v.daily_rain), inches(v.monthly_rain), inches(v.yearly_rain),
                     fahrenheit(v.heat_index), end);
        break;
    case MIXED: break;
    }
}

bool write_month(const Options& options, int year, int month, Weather* weather) {
    std::string path =
        std::string(options.folder) + "/" + std::to_string(month) + std::to_string(year) + "lg.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    std::fputs(
        "day month year hour minute temperature humidity dewpoint barometer windspeed "
        "gustspeed direction rainlastmin dailyrain monthlyrain yearlyrain heatindex\r\n",
        file);
    if (month == 1) weather->yearly_rain = 0;
    weather->monthly_rain = 0;
    const double step = options.step_minutes;
    for (int day = 1; day <= days_in_month(year, month); ++day) {
        weather->daily_rain = 0;
        double season = std::cos(2 * PI * (day_of_year(year, month, day) - 200) / 365.25);
        for (int minute_of_day = 0; minute_of_day < 1440; minute_of_day += options.step_minutes) {
            double hour_angle = 2 * PI * (minute_of_day / 60.0 - 15.0) / 24.0;
            weather->temperature_noise = weather->temperature_noise * std::pow(0.995, step) +
                                         0.08 * std::sqrt(step) * gaussian();
            double temperature =
                9.0 + 10.0 * season + 5.0 * std::cos(hour_angle) + weather->temperature_noise * 3.0;
            // A cold clear day: from below -10 at dawn to above 10 after noon.
            if (options.weather == LIGHT_WIND)
                temperature = 1.0 + 12.0 * std::cos(hour_angle) + weather->temperature_noise * 3.0;

            weather->barometer +=
                0.03 * std::sqrt(step) * gaussian() + (1013.0 - weather->barometer) * 0.0005 * step;
            weather->wind = std::fabs(weather->wind * std::pow(0.99, step) +
                                      0.25 * std::sqrt(step) * gaussian() + 0.01 * step);
            double gust = weather->wind * (1.3 + 0.6 * uniform()) + 1.5 * uniform();
            weather->direction += 8.0 * gaussian();
            while (weather->direction < 0) weather->direction += 360;
            while (weather->direction >= 360) weather->direction -= 360;
            if (options.weather == LIGHT_WIND) {
                // A wind of a few metres a second at most, gusts of up to
                // some 13 and a vane that follows no direction.
                if (weather->wind > 4.0) weather->wind = std::fabs(8.0 - weather->wind);
                gust = weather->wind + 11.0 * uniform() * uniform() + 0.5 * uniform();
                weather->direction = 360.0 * uniform();
            }

            double rain_last_minute = 0;
            if (weather->rain_minutes_left <= 0 && uniform() < 0.0006 * step) {
                weather->rain_minutes_left = 20 + int(uniform() * 300);
                weather->rain_rate = 0.005 + uniform() * uniform() * 0.15;
            }
            if (weather->rain_minutes_left > 0) {
                rain_last_minute = weather->rain_rate * (0.5 + uniform());
                double fallen = rain_last_minute * step;
                weather->daily_rain += fallen;
                weather->monthly_rain += fallen;
                weather->yearly_rain += fallen;
                weather->rain_minutes_left -= options.step_minutes;
            }
            double humidity_target =
                weather->rain_minutes_left > 0 ? 97 : 75 - 15 * std::cos(hour_angle);
            weather->humidity += (humidity_target - weather->humidity) * 0.02 * step + gaussian();
            if (weather->humidity > 100) weather->humidity = 100;
            if (weather->humidity < 15) weather->humidity = 15;
            double dewpoint = temperature - (100 - weather->humidity) / 5.0;
            double heat_index =
                temperature > 27 ? temperature + (weather->humidity - 40) * 0.1 : temperature;

            const Line line = {day,
                               month,
                               year,
                               minute_of_day / 60,
                               minute_of_day % 60,
                               temperature,
                               int(weather->humidity),
                               dewpoint,
                               weather->barometer,
                               weather->wind,
                               gust,
                               int(weather->direction),
                               rain_last_minute,
                               weather->daily_rain,
                               weather->monthly_rain,
                               weather->yearly_rain,
                               heat_index};
            write_line(file, options.shape, line);
        }
    }
    return std::fclose(file) == 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: generate_logs FOLDER [--from YEAR MONTH] [--months N] [--step MINUTES] "
                 "[--seed N] [--shape single|right-aligned|tabs|imperial|mixed] "
                 "[--weather steady|light-wind]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    Options options = {argv[1], 2015, 1, 120, 1, 1, SINGLE, STEADY};
    for (int i = 2; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--from" && i + 2 < argc) {
            options.first_year = std::atoi(argv[++i]);
            options.first_month = std::atoi(argv[++i]);
        } else if (option == "--months" && i + 1 < argc) {
            options.months = std::atoi(argv[++i]);
        } else if (option == "--step" && i + 1 < argc) {
            options.step_minutes = std::atoi(argv[++i]);
        } else if (option == "--seed" && i + 1 < argc) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (option == "--shape" && i + 1 < argc) {
            std::string name = argv[++i];
            int shape = 0;
            while (shape <= MIXED && name != SHAPE_NAMES[shape]) ++shape;
            if (shape > MIXED) return usage();
            options.shape = Shape(shape);
        } else if (option == "--weather" && i + 1 < argc) {
            std::string name = argv[++i];
            int kind = 0;
            while (kind <= LIGHT_WIND && name != KIND_NAMES[kind]) ++kind;
            if (kind > LIGHT_WIND) return usage();
            options.weather = Kind(kind);
        } else {
            return usage();
        }
    }
    if (options.step_minutes < 1 || options.first_month < 1 || options.first_month > 12)
        return usage();
    random_state = options.seed;
    layout_state = ~options.seed;
    Weather weather = {0, 70, 1013, 2, 200, 0, 0, 0, 0, 0};
    int year = options.first_year;
    int month = options.first_month;
    for (int m = 0; m < options.months; ++m) {
        if (!write_month(options, year, month, &weather)) return 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return 0;
}
