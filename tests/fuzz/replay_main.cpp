// Replays fuzz inputs as regression cases where libFuzzer is not linked:
// every file named, or every file in every folder named, goes through the
// target once. Returns 0 when all came through; an input that brings the
// target down is named on the error stream before the process ends.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));
// Present when a sanitizer is linked; it ends the process without a signal.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The path of the input being replayed, kept where a signal handler may
// read it.
char current_input[4096];

void name_current_input() {
    const char intro[] = "fuzz replay: failing input: ";
    if (write(2, intro, sizeof intro - 1) < 0) return;
    if (write(2, current_input, std::strlen(current_input)) < 0) return;
    if (write(2, "\n", 1) < 0) return;
}

void on_fatal_signal(int signal) {
    name_current_input();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void name_input_on_failure() {
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, on_fatal_signal);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(name_current_input);
}

bool replay(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    std::snprintf(current_input, sizeof current_input, "%s", path.c_str());
    // As libFuzzer does, an empty input still comes with a valid pointer.
    static const std::uint8_t nothing = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &nothing : bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    name_input_on_failure();
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int inputs = 0;
    bool all_read = true;
    for (int i = 1; i < argc; ++i) {
        struct stat status;
        if (stat(argv[i], &status) == 0 && S_ISDIR(status.st_mode)) {
            DIR* folder = opendir(argv[i]);
            while (struct dirent* entry = folder ? readdir(folder) : nullptr) {
                if (entry->d_name[0] == '.') continue;
                all_read &= replay(std::string(argv[i]) + "/" + entry->d_name);
                ++inputs;
            }
            if (folder) closedir(folder);
        } else {
            all_read &= replay(argv[i]);
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return all_read && inputs > 0 ? 0 : 1;
}
