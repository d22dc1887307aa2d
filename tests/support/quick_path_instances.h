// The quick-path instances by name, as the tests choose them: stalvik_instance
// takes the name on its command line, the unit tests' harness and the fuzz
// target run each instance that is here.
#ifndef STALVIK_TESTS_QUICK_PATH_INSTANCES_H
#define STALVIK_TESTS_QUICK_PATH_INSTANCES_H

#include <cstring>

#include "stats/quick_line.h"

struct NamedInstance {
    QuickPathInstance instance;
    const char* name;
};

// Every instance a build can have, as src/stats/quick_path_instances lists
// them, the exact path alone last.
constexpr NamedInstance NAMED_INSTANCES[] = {
#define STALVIK_NAMED_INSTANCE(NAME, name) {QUICK_PATH_##NAME, #name},
    STALVIK_EACH_INSTANCE(STALVIK_NAMED_INSTANCE)
#undef STALVIK_NAMED_INSTANCE
    {QUICK_PATH_NONE, "none"},
};

// Returns the entry named `name`, or null.
inline const NamedInstance* instance_named(const char* name) {
    for (const NamedInstance& entry : NAMED_INSTANCES)
        if (std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

// Puts `wanted` in use when this build and processor have it, and returns
// whether they do. use_quick_path_instance alone falls back to what there
// is, which would test one instance under another's name.
inline bool use_instance_if_here(QuickPathInstance wanted) {
    return use_quick_path_instance(wanted) == wanted;
}

#endif
