// The plain way to compute the six extremes, as a careful programmer first
// writes it: C runtime streams, fgets of 260 bytes, atoi and strtod, the
// same six rules. The benchmark runs it beside stalvik on the same files,
// in the order given, and checks that both print the same report.
//
//   reference_scan FILE...
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Line {
    unsigned day, month, year, hour, minute;
    double temperature, windspeed, gustspeed, dailyrain, yearlyrain;
};

Line max_temperature, min_temperature, max_wind, max_gust, max_daily_rain, max_yearly_rain;

const char* const WORDS[17] = {
    "day",         "month",     "year",        "hour",       "minute",    "temperature",
    "humidity",    "dewpoint",  "barometer",   "windspeed",  "gustspeed", "direction",
    "rainlastmin", "dailyrain", "monthlyrain", "yearlyrain", "heatindex"};

const char* skip_token(const char* p) {
    while (*p && *p != ' ' && *p != '\t') ++p;
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

void trim(char* line) {
    size_t n = strlen(line);
    while (n && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
}

bool header_ok(const char* line) {
    const char* p = line;
    for (int i = 0; i < 17; ++i) {
        if (i) p = skip_token(p);
        if (strncmp(p, WORDS[i], strlen(WORDS[i])) != 0) return false;
    }
    return true;
}

void scan(const char* path) {
    FILE* file = fopen(path, "rt");
    if (!file) {
        perror(path);
        return;
    }
    char line[260];
    if (!fgets(line, sizeof line, file)) {
        fclose(file);
        return;
    }
    trim(line);
    if (!header_ok(line)) {
        fclose(file);
        return;
    }
    while (fgets(line, sizeof line, file)) {
        trim(line);
        const char* p = line[0] == ' ' ? line + 1 : line;
        double values[17] = {};
        for (int column = 0; column < 17; ++column) {
            if (column) p = skip_token(p);
            bool integer = column < 5 || column == 6 || column == 11;
            if (column == 15 && unsigned(values[1]) > 6) continue;
            values[column] = integer ? double(atoi(p)) : strtod(p, nullptr);
        }
        Line l = {unsigned(int(values[0])),
                  unsigned(int(values[1])),
                  unsigned(int(values[2])),
                  unsigned(int(values[3])),
                  unsigned(int(values[4])),
                  values[5],
                  values[9],
                  values[10],
                  values[13],
                  values[15]};
        if (l.temperature > max_temperature.temperature) max_temperature = l;
        if (l.temperature > 1.0 && min_temperature.temperature > l.temperature) min_temperature = l;
        if (l.windspeed > max_wind.windspeed) max_wind = l;
        if (l.gustspeed > max_gust.gustspeed) max_gust = l;
        if (l.dailyrain > max_daily_rain.dailyrain) max_daily_rain = l;
        if (l.yearlyrain > max_yearly_rain.yearlyrain) max_yearly_rain = l;
    }
    fclose(file);
}

void print(const char* label, const char* format, const Line& l, double value) {
    printf("%02u/%02u/%04u, %02u:%02u  ", l.month, l.day, l.year, l.hour, l.minute);
    printf(format, label, value);
}

}  // namespace

int main(int argc, char** argv) {
    min_temperature.temperature = 1000.0;
    for (int i = 1; i < argc; ++i) scan(argv[i]);
    puts("");
    print("Max Temp:", "%-18s%5.1f\n", max_temperature, max_temperature.temperature);
    print("Min Temp:", "%-18s%5.1f\n", min_temperature, min_temperature.temperature);
    print("Max Wind Average:", "%-18s%5.1f\n", max_wind, max_wind.windspeed);
    print("Max Wind Gust:", "%-18s%5.1f\n", max_gust, max_gust.gustspeed);
    print("Max Daily Rain:", "%-18s%6.2f\n", max_daily_rain, max_daily_rain.dailyrain);
    print("Yearly Rain:", "%-18s%6.2f\n", max_yearly_rain, max_yearly_rain.yearlyrain);
    puts("");
    return 0;
}
