#include "fixture.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/platform.h"

const std::string FIXTURE = "C:\\stalvik-fixture";

std::string outside_folder() {
    const char* host = std::getenv("STALVIK_OUTSIDE_HOST");
    std::string folder = "Z:";
    for (const char* c = host ? host : "/tmp"; *c; ++c) folder += (*c == '/') ? '\\' : *c;
    return folder;
}

bool under_wine() {
    const char* runner = std::getenv("STALVIK_RUNNER");
    return runner && std::string(runner) == "wine";
}

void enter(const std::string& path) {
    ASSERT_TRUE(win::SetCurrentDirectoryA(path.c_str())) << path;
}
