// Counts the data lines of log files whose layout neither of the two lines
// before it had: the layout is where the tokens end, up to the sixteenth
// (the yearly rain), as the quick path finds them in the blanks. Prints
// the data lines and those with a new layout, on one line.
//
//   new_layouts FILE...
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The ends of the first `wanted` tokens of `line`: each the place of the
// blank or line end after a token's last byte.
std::vector<unsigned> ends_of(const char* line, unsigned wanted) {
    std::vector<unsigned> ends;
    bool in_token = false;
    for (unsigned at = 0;; ++at) {
        const char c = line[at];
        const bool blank = c == ' ' || c == '\t' || c == '\0' || c == '\r' || c == '\n';
        if (blank && in_token) {
            ends.push_back(at);
            if (ends.size() == wanted) break;
        }
        in_token = !blank;
        if (c == '\0' || c == '\r' || c == '\n') break;
    }
    return ends;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long lines = 0, new_layouts = 0;
    std::vector<unsigned> last, before_last;
    char line[4096];
    for (int arg = 1; arg < argc; ++arg) {
        std::FILE* file = std::fopen(argv[arg], "rb");
        if (!file) {
            std::perror(argv[arg]);
            return 1;
        }
        bool header = true;
        while (std::fgets(line, sizeof line, file)) {
            if (header) {
                header = false;
                continue;
            }
            std::vector<unsigned> ends = ends_of(line, 16);
            ++lines;
            if (ends != last && ends != before_last) ++new_layouts;
            before_last = last;
            last = ends;
        }
        std::fclose(file);
    }
    std::printf("%llu %llu\n", lines, new_layouts);
    return 0;
}
