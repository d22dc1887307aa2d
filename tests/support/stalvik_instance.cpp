// The program with one quick-path instance chosen by name, for the tests
// and the benchmark, which run every instance the processor has:
//
//   stalvik_instance INSTANCE|none [stalvik's own arguments]
//   stalvik_instance --chosen
//
// where INSTANCE is a name of src/stats/quick_path_instances.
// Past the name it runs exactly as stalvik does. --chosen prints the name
// of the instance that stalvik takes on this processor, and nothing else.
// Without that instance in
// this build or on this processor it exits 77, the status that test
// runners read as "not run", rather than run another one in its place.
#include <cstdio>
#include <cstring>

#include "main/run.h"
#include "support/quick_path_instances.h"

namespace {

const int NOT_HERE_STATUS = 77;
const int USAGE_STATUS = 2;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--chosen") == 0) {
        const QuickPathInstance best = use_quick_path_instance(QUICK_PATH_BEST);
        for (const NamedInstance& entry : NAMED_INSTANCES)
            if (entry.instance == best) std::printf("%s\n", entry.name);
        return 0;
    }
    const NamedInstance* chosen = argc >= 2 ? instance_named(argv[1]) : nullptr;
    if (!chosen) {
        std::fprintf(stderr, "usage: stalvik_instance ");
        const char* separator = "";
        for (const NamedInstance& entry : NAMED_INSTANCES) {
            std::fprintf(stderr, "%s%s", separator, entry.name);
            separator = "|";
        }
        std::fprintf(stderr, " [stalvik's arguments]\n       stalvik_instance --chosen\n");
        return USAGE_STATUS;
    }
    if (!use_instance_if_here(chosen->instance)) {
        std::fprintf(stderr, "stalvik_instance: no %s instance here\n", chosen->name);
        return NOT_HERE_STATUS;
    }
    // stalvik reads its options from argv[1] on; the name takes the place
    // of the program's own.
    return finish_output(run_main(argc - 1, argv + 1));
}
