// The quick path for data lines. It answers to the exact path
// (parse_data_line, then update_extremes): for every line the quick path
// takes, the extremes table ends up the same to the byte as by the exact
// path. Its one algorithm is in quick_line_stages.h; each instance
// (quick_line_NAME.cpp, as quick_path_instances lists them) compiles it
// over its own vector operations, and every instance takes the same lines,
// these:
//
// A quick line is text waiting in the reader's buffer that is:
//  1. up to its first control byte (any byte below 0x20 but the tab), 0 to
//     LONGEST_QUICK_LINE characters, that control byte an LF or the CR of
//     a CR LF, all within the bytes read;
//  2. perhaps one space, then tokens with runs of blanks (spaces and tabs
//     in any mix) between them and after the last; a line without a token
//     is the record of zeros, which changes no slot, and is taken with
//     nothing to convert and nothing to offer;
//  3. 16 tokens or more, so that the yearly rain's is there; the heat
//     index and any token after it are never converted;
//  4. with a month of one or two digits;
//  5. up to June (LAST_MONTH_WITH_YEARLY_RAIN), with a yearly rain that is
//     a station decimal: a minus perhaps, one to six digits, a point and
//     one or two digits;
//  6. with a temperature, a wind, a gust and a daily rain that are station
//     decimals too.
// Every other line falls back to the exact path, which alone knows its
// rules: the pieces of lines longer than a piece or not yet read whole
// (1); lone CRs, NULs and Ctrl-Z, which trim, cut a piece or end the file
// (1); a second leading blank or a leading tab, which the exact path reads
// as columns moved on (2); missing columns up to the yearly rain, read as
// 0 (3); and any other number, which atoi and strtod read by their own
// rules (4 to 6).
//
// Tokens are found by their ends in the blanks' mask (stage 3): a token
// ends at the blank, or the line end, after its last byte. The exact
// path's next_token skips a token and every blank after it, so its column
// k is the token before the quick path's end k, however many blanks stand
// between tokens.
//
// Of a quick line only the month and the five compared values are read,
// and they are the values the exact path gives. A line whose values could
// change one of the five other slots is parsed whole by the exact path and
// offered to update_extremes. A line that only raises the yearly rain sets
// that slot's value at once and its whole record later (settle_pending),
// so every slot still holds the whole record the exact path would put
// there. The heat index, the last token, is never read: it changes no slot.
//
// The four compared values are compared without converting them, by keys
// (stage 5); why that is exact is argued in quick_line_stages.h, beside
// the keys.
#include "quick_line.h"

#include <cstdint>
#include <cstring>

#include "data_line.h"
#include "extremes.h"
#include "observation.h"
#include "quick_line_instance.h"

static_assert(TEXT_READER_SLACK + 1 >= 64, "the reader's slack holds a vector past the bytes read");

VectorBounds vector_bounds;
DecimalCache yearly_rain_cache = {0, 0, 0.0};

namespace {

// No instance: every line goes by the exact path.
std::size_t offer_no_quick_lines(char*, std::size_t) { return 0; }

// Called by a jump through them alone, with the arguments as they come: on
// 32-bit x86 without SSE2 the exact path's lines then take one or two
// instructions more than with no quick path at all (2524 to 2526 a line
// of right-aligned columns), where a flag for one line or many made it
// seven.
std::size_t (*offer_quick_line_in_use)(char*, std::size_t) = offer_no_quick_lines;
std::size_t (*offer_quick_lines_in_use)(char*, std::size_t) = offer_no_quick_lines;

// The instances this build compiles, in the list's order.
struct BuiltInstance {
    QuickPathInstance instance;
    const InstanceEntryPoints* entry_points;
};
#define STALVIK_BUILT_INSTANCE(NAME, name) {QUICK_PATH_##NAME, &NAME##_ENTRY_POINTS},
const BuiltInstance BUILT_INSTANCES[] = {STALVIK_EACH_BUILT_INSTANCE(STALVIK_BUILT_INSTANCE)};
#undef STALVIK_BUILT_INSTANCE

// The best instance, chosen once before the program starts.
const QuickPathInstance STARTING_INSTANCE = use_quick_path_instance(QUICK_PATH_BEST);

}  // namespace

// Kept out of the instances: few lines come here, and the instances' loops
// keep more in registers without them (AVX2 212 to 208; SSE2 the same).
__attribute__((noinline)) void offer_line_fully(const char* line) {
    parse_data_line(line, &current_observation);
    update_extremes(current_observation);
}

__attribute__((noinline)) void settle_pending(PendingYearlyRain* pending) {
    pending->line[pending->length] = '\0';
    settle_yearly_rain(pending->line);
    pending->line = nullptr;
}

const InstanceEntryPoints* instance_entry_points(QuickPathInstance instance) {
    for (const BuiltInstance& built : BUILT_INSTANCES)
        if (built.instance == instance) return built.entry_points;
    return nullptr;
}

QuickPathInstance use_quick_path_instance(QuickPathInstance wanted) {
    // The instances are in the list's order, the widest first, and
    // QUICK_PATH_NONE after them all.
    QuickPathInstance chosen = QUICK_PATH_NONE;
    const InstanceEntryPoints* entry_points = nullptr;
    for (const BuiltInstance& built : BUILT_INSTANCES) {
        if (wanted != QUICK_PATH_BEST && built.instance < wanted) continue;
        if (!processor_runs(built.instance)) continue;
        chosen = built.instance;
        entry_points = built.entry_points;
        break;
    }
    offer_quick_line_in_use = entry_points ? entry_points->offer_quick_line : offer_no_quick_lines;
    offer_quick_lines_in_use =
        entry_points ? entry_points->offer_quick_lines : offer_no_quick_lines;
    return chosen;
}

std::size_t offer_quick_line(char* text, std::size_t waiting) {
    return offer_quick_line_in_use(text, waiting);
}

std::size_t offer_quick_lines(char* text, std::size_t waiting) {
    return offer_quick_lines_in_use(text, waiting);
}
