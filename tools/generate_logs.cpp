// Writes a weather station's monthly log files, as a station program does:
// one file a month named MYYYYlg.txt, a header line, then one line every
// few minutes, with CR LF line ends. The weather is made up but has the
// shape of the real thing: yearly and daily temperature cycles, gusty wind,
// rain events with daily, monthly and yearly totals. The same seed gives
// the same files.
//
//   generate_logs FOLDER [--from YEAR MONTH] [--months N] [--step MINUTES]
//                 [--seed N]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    const char* folder;
    int first_year;
    int first_month;
    int months;
    int step_minutes;
    std::uint64_t seed;
};

std::uint64_t random_state;

// Returns the next number of a splitmix64 sequence.
std::uint64_t next_random() {
    std::uint64_t z = (random_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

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
    double rain_rate;      // mm a minute while it rains
    int rain_minutes_left;
    double daily_rain;
    double monthly_rain;
    double yearly_rain;
};

const double PI = 3.14159265358979323846;

bool write_month(const Options& options, int year, int month, Weather* weather) {
    std::string path = std::string(options.folder) + "/" + std::to_string(month) +
                       std::to_string(year) + "lg.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    std::fputs("day month year hour minute temperature humidity dewpoint barometer windspeed "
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
            weather->temperature_noise =
                weather->temperature_noise * std::pow(0.995, step) + 0.08 * std::sqrt(step) * gaussian();
            double temperature = 9.0 + 10.0 * season + 5.0 * std::cos(hour_angle) +
                                 weather->temperature_noise * 3.0;

            weather->barometer += 0.03 * std::sqrt(step) * gaussian() +
                                  (1013.0 - weather->barometer) * 0.0005 * step;
            weather->wind = std::fabs(weather->wind * std::pow(0.99, step) +
                                      0.25 * std::sqrt(step) * gaussian() + 0.01 * step);
            double gust = weather->wind * (1.3 + 0.6 * uniform()) + 1.5 * uniform();
            weather->direction += 8.0 * gaussian();
            while (weather->direction < 0) weather->direction += 360;
            while (weather->direction >= 360) weather->direction -= 360;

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
            double humidity_target = weather->rain_minutes_left > 0 ? 97 : 75 - 15 * std::cos(hour_angle);
            weather->humidity += (humidity_target - weather->humidity) * 0.02 * step + gaussian();
            if (weather->humidity > 100) weather->humidity = 100;
            if (weather->humidity < 15) weather->humidity = 15;
            double dewpoint = temperature - (100 - weather->humidity) / 5.0;
            double heat_index = temperature > 27 ? temperature + (weather->humidity - 40) * 0.1
                                                 : temperature;

            std::fprintf(file,
                         "%d %d %d %d %d %.1f %d %.1f %.1f %.1f %.1f %d %.1f %.1f %.1f %.1f %.1f\r\n",
                         day, month, year, minute_of_day / 60, minute_of_day % 60, temperature,
                         int(weather->humidity), dewpoint, weather->barometer, weather->wind, gust,
                         int(weather->direction), rain_last_minute, weather->daily_rain,
                         weather->monthly_rain, weather->yearly_rain, heat_index);
        }
    }
    return std::fclose(file) == 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: generate_logs FOLDER [--from YEAR MONTH] [--months N] [--step MINUTES] "
                 "[--seed N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    Options options = {argv[1], 2015, 1, 120, 1, 1};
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
        } else {
            return usage();
        }
    }
    if (options.step_minutes < 1 || options.first_month < 1 || options.first_month > 12)
        return usage();
    random_state = options.seed;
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
