// Where the fixture tree stands, as the platform tests reach it.
#ifndef STALVIK_TESTS_FIXTURE_H
#define STALVIK_TESTS_FIXTURE_H

#include <string>

// The fixture folder in Windows form: C:\stalvik-fixture.
extern const std::string FIXTURE;

// Returns the Z: form of a host folder outside the prefix (the build's own
// folder), for current-directory cases off drive C:.
std::string outside_folder();

// Returns true when the tests run against the real calls under Wine.
bool under_wine();

// Makes `path` (Windows form) the current directory or fails the test.
void enter(const std::string& path);

#endif
