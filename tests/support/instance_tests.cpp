// The instance harness, and a listener that says which instances this
// build or processor lacks, so that the tests left out show as not run.
#include "instance_tests.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The status that test runners (ctest's SKIP_RETURN_CODE) count as skipped.
const int NOT_RUN_STATUS = 77;

// Run by ctest, STALVIK_UNIT_INSTANCE names the one instance whose tests
// the run holds (the others are tests of their own): where it is missing,
// the run is skipped. Run by hand, every missing instance is named.
struct MissingInstances : testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override {
        const char* only = std::getenv("STALVIK_UNIT_INSTANCE");
        for (const NamedInstance& entry : NAMED_INSTANCES) {
            if (only && std::strcmp(only, entry.name) != 0) continue;
            if (use_instance_if_here(entry.instance)) continue;
            std::printf(
                "not run: the unit tests with the %s instance: this build or processor "
                "has none\n",
                entry.name);
            if (only) {
                std::fflush(stdout);
                std::exit(NOT_RUN_STATUS);
            }
        }
        use_quick_path_instance(QUICK_PATH_BEST);
    }
};

bool register_missing_instances() {
    testing::UnitTest::GetInstance()->listeners().Append(new MissingInstances);
    return true;
}

const bool registered = register_missing_instances();

}  // namespace

void InstanceTest::SetUp() {
    (void)registered;
    ASSERT_TRUE(use_instance_if_here(GetParam())) << instance_test_name({GetParam(), 0});
}

std::vector<QuickPathInstance> instances_here(bool with_exact_path) {
    std::vector<QuickPathInstance> here;
    for (const NamedInstance& entry : NAMED_INSTANCES) {
        if (entry.instance == QUICK_PATH_NONE && !with_exact_path) continue;
        if (use_instance_if_here(entry.instance)) here.push_back(entry.instance);
    }
    use_quick_path_instance(QUICK_PATH_BEST);
    return here;
}

std::string instance_test_name(const testing::TestParamInfo<QuickPathInstance>& info) {
    for (const NamedInstance& entry : NAMED_INSTANCES)
        if (entry.instance == info.param) return entry.name;
    return "unnamed";
}

void PrintTo(QuickPathInstance instance, std::ostream* out) {
    *out << instance_test_name({instance, 0});
}
