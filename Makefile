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

# Configures the build folder $(1) with the CMake options $(2), its output
# kept in $(1).log and shown when it fails. Installing builds nothing by
# itself, so that `make install` and `make package` build only what they
# install or pack.
configure = cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON $(2) \
	> $(1).log 2>&1 || (cat $(1).log; exit 1)
WINDOWS_TOOLCHAIN := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
WINDOWS_X86_TOOLCHAIN := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# What the packages of the native build hold, beside the program.
PACKAGE_TARGETS := stalvik packed_manual debian_documents

# The native build and its tests.
build:
	@$(DEPS) build
	@$(call configure,build,-DSTALVIK_TESTS=ON)
	@cmake --build build -j $(JOBS)

build-windows:
	@$(DEPS) cross-build
	@$(call configure,build-windows,$(WINDOWS_TOOLCHAIN) -DSTALVIK_TESTS=ON)
	@cmake --build build-windows -j $(JOBS)

build-windows-x86:
	@$(DEPS) cross-x86-build
	@$(call configure,build-windows-x86,$(WINDOWS_X86_TOOLCHAIN) -DSTALVIK_TESTS=ON)
	@cmake --build build-windows-x86 -j $(JOBS)

# The program alone, run on the sample station.
demo:
	@$(DEPS) demo
	@$(call configure,build)
	@cmake --build build -j $(JOBS) --target stalvik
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
	@$(DEPS) build windows
	@$(MAKE) build build-windows
	@tests/differential/run build/stalvik build-windows/stalvik.exe build-windows/differential \
		--prefix build-windows/wineprefix \
		--seed $(SEED) --count $(COUNT) $(foreach kind,$(WITH),--with $(kind))

# The same against the 32-bit Windows build under 32-bit Wine.
test-differential-x86:
	@$(DEPS) build windows-x86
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
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTALVIK_SANITIZE=ON -DSTALVIK_TESTS=ON \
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
install:
	@$(DEPS) demo
	@$(call configure,build)
	@cmake --build build -j $(JOBS) --target stalvik
	@DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The .deb and the .tar.gz in build/, the Windows zips, win64 in
# build-windows/ and win32 in build-windows-x86/, and the arm64 .deb and
# .tar.gz in build-package-arm64/, where the cross compiler is installed or
# can be; each build makes only what its packages hold.
package:
	@$(DEPS) package
	@$(DEPS) --optional cross cross-x86 package-arm64
	@$(call configure,build)
	@cmake --build build -j $(JOBS) --target $(PACKAGE_TARGETS)
	@cd build && cpack
	@missing=$$($(DEPS) --list cross); if [ -z "$$missing" ]; then \
		$(call configure,build-windows,$(WINDOWS_TOOLCHAIN)) && \
		cmake --build build-windows -j $(JOBS) --target stalvik && cd build-windows && cpack; \
	else \
		echo "make package: the Windows zip was left out: the cross build needs $$missing"; \
	fi
	@missing=$$($(DEPS) --list cross-x86); if [ -z "$$missing" ]; then \
		$(call configure,build-windows-x86,$(WINDOWS_X86_TOOLCHAIN)) && \
		cmake --build build-windows-x86 -j $(JOBS) --target stalvik && cd build-windows-x86 && cpack; \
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
	@$(call configure,build-package-arm64,-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux.cmake -DSTALVIK_TESTS=OFF)
	@cmake --build build-package-arm64 -j $(JOBS) --target $(PACKAGE_TARGETS)

# Builds the packages and runs what they hold, the zips under Wine, the
# arm64 packages' stalvik under qemu-user.
test-package:
	@$(DEPS) test-package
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

# Every build folder (build-arm64/, build-coverage/, the Wine template's
# build-wine/ ...) and the logs of their configuring.
clean:
	rm -rf build build-* *.log
