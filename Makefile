# Drives CMake: build/ for the native build, build-windows/ for the Windows
# cross build, which runs its tests under Wine, and build-windows-x86/ for
# the 32-bit Windows cross build, under 32-bit Wine.
MAKEFLAGS += --no-print-directory
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
STATION := $(CURDIR)/examples/station
# Installs what the named parts of the build need (tools/install-deps).
DEPS := tools/install-deps

.PHONY: all demo test test-sanitize fuzz bench build build-windows build-windows-x86 clean install package test-package \
	build-package-arm64 \
	coverage mutate test-differential test-differential-x86 test-arm64 test-windows-x86 \
	test-processors

FUZZ_SECONDS ?= 60
FUZZ_TARGETS := $(shell cat tests/fuzz/targets)

all: build

build:
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > build.log 2>&1 || (cat build.log; exit 1)
	@cmake --build build -j $(JOBS)

build-windows:
	@cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > build-windows.log 2>&1 || (cat build-windows.log; exit 1)
	@cmake --build build-windows -j $(JOBS)

build-windows-x86:
	@cmake -S . -B build-windows-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
		-DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > build-windows-x86.log 2>&1 || (cat build-windows-x86.log; exit 1)
	@cmake --build build-windows-x86 -j $(JOBS)

demo:
	@$(DEPS) demo
	@$(MAKE) build
	@WINEPREFIX=$(STATION) build/stalvik; status=$$?; echo "(exit status $$status)"

test:
	@$(DEPS) native windows windows-x86
	@tools/test-all

# The 32-bit Windows build in build-windows-x86/ and its tests under 32-bit
# Wine: the unit, platform and fault tests, the end-to-end cases, the
# imports and instruction checks, and the differential test of 50 folders
# against the native build.
test-windows-x86:
	@$(DEPS) native windows-x86
	@tools/test-all windows-x86

# COUNT random log folders from seed SEED on, each run by the native build
# and by the Windows build under Wine, which must agree; WITH names kinds of
# case kept out by default (tests/differential/generate.py --kinds).
SEED ?= 1
COUNT ?= 200
test-differential:
	@$(DEPS) native windows
	@$(MAKE) build build-windows
	@tests/differential/run build/stalvik build-windows/stalvik.exe build-windows/differential \
		--prefix build-windows/wineprefix \
		--seed $(SEED) --count $(COUNT) $(foreach kind,$(WITH),--with $(kind))

# The same against the 32-bit Windows build under 32-bit Wine.
test-differential-x86:
	@$(DEPS) native windows-x86
	@$(MAKE) build build-windows-x86
	@tests/differential/run build/stalvik build-windows-x86/stalvik.exe build-windows-x86/differential \
		--prefix build-windows-x86/wineprefix --replay test-differential-x86 \
		--seed $(SEED) --count $(COUNT) $(foreach kind,$(WITH),--with $(kind))

# The native build cross-compiled for arm64 in build-arm64/, its unit and
# end-to-end tests run under qemu-user.
test-arm64:
	@tools/test-arm64 $(JOBS)

# The program on the processor models that stations have, under qemu-user:
# the native build on x86-64 models and a 32-bit x86 Linux build in
# build-linux-x86/ on 32-bit ones, each taking the instance its model allows
# and printing the exact path's report (tests/processors/*.models).
test-processors:
	@tools/test-processors $(JOBS)

# The native tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@$(DEPS) native
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTALVIK_SANITIZE=ON \
		> build-sanitize.log 2>&1 || (cat build-sanitize.log; exit 1)
	@cmake --build build-sanitize -j $(JOBS)
	@ctest --test-dir build-sanitize --output-on-failure -j4

# Every fuzz target for FUZZ_SECONDS; new inputs gather in build-fuzz/.
fuzz:
	@$(DEPS) fuzz
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DSTALVIK_FUZZ=ON -DSTALVIK_TESTS=OFF > build-fuzz.log 2>&1 || (cat build-fuzz.log; exit 1)
	@cmake --build build-fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@tools/fuzz-all build-fuzz $(FUZZ_SECONDS)

# The native build's files under $(DESTDIR)$(PREFIX).
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The .deb and the .tar.gz in build/, the Windows zips, win64 in
# build-windows/ and win32 in build-windows-x86/, and the arm64 .deb and
# .tar.gz in build-package-arm64/, where the cross compiler is installed or
# can be.
package:
	@$(DEPS) package
	@$(DEPS) --optional cross cross-x86 package-arm64
	@$(MAKE) build
	@cd build && cpack
	@missing=$$($(DEPS) --list cross); if [ -z "$$missing" ]; then \
		$(MAKE) build-windows && cd build-windows && cpack; \
	else \
		echo "make package: the Windows zip was left out: the cross build needs $$missing"; \
	fi
	@missing=$$($(DEPS) --list cross-x86); if [ -z "$$missing" ]; then \
		$(MAKE) build-windows-x86 && cd build-windows-x86 && cpack; \
	else \
		echo "make package: the 32-bit Windows zip was left out: its cross build needs $$missing"; \
	fi
	@missing=$$($(DEPS) --list package-arm64); if [ -z "$$missing" ]; then \
		$(MAKE) build-package-arm64 && cd build-package-arm64 && cpack; \
	else \
		echo "make package: the arm64 packages were left out: their cross build needs $$missing"; \
	fi

# The arm64 cross build of what the arm64 packages hold, without the tests.
build-package-arm64:
	@cmake -S . -B build-package-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux.cmake -DSTALVIK_TESTS=OFF \
		-DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > build-package-arm64.log 2>&1 || (cat build-package-arm64.log; exit 1)
	@cmake --build build-package-arm64 -j $(JOBS)

# Builds the packages and runs what they hold, the zips under Wine, the
# arm64 packages' stalvik under qemu-user.
test-package:
	@$(DEPS) package windows windows-x86 package-arm64 arm64
	@tests/package/check-packages

# Line and branch coverage of src/ by the native tests, in build-coverage/.
coverage:
	@tools/coverage

# The arm64 rows need the arm64 part; without it they say they were not run.
bench:
	@$(DEPS) bench
	@$(DEPS) --optional arm64
	@$(MAKE) build
	@bench/run build

# Every mutant of tests/mutants/ alone against the tests of the builds that
# compile it (doc/testing.md; arm64's own code against the arm64 build's
# under qemu-user), in scratch copies of the tree; takes minutes.
mutate:
	@$(DEPS) mutate
	@$(DEPS) --optional arm64
	@tools/mutate

clean:
	rm -rf build build-windows build-windows-x86 build-linux-x86 build-sanitize build-fuzz build-package-arm64 *.log
