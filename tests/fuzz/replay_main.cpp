// Replays fuzz inputs as regression cases where libFuzzer is not linked:
// every file named, or every file in every folder named, goes through the
// target once. Returns 0 when all came through.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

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
    // As libFuzzer does, an empty input still comes with a valid pointer.
    static const std::uint8_t nothing = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &nothing : bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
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
