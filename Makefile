# Drives CMake: build/ for the native build, build-windows/ for the Windows
# cross build, which runs its tests under Wine.
MAKEFLAGS += --no-print-directory
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
STATION := $(CURDIR)/examples/station
# Installs what the named parts of the build need (tools/install-deps).
DEPS := tools/install-deps

.PHONY: all demo test test-sanitize fuzz bench build build-windows clean install package test-package \
	coverage mutate test-differential test-arm64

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

demo:
	@$(DEPS) demo
	@$(MAKE) build
	@WINEPREFIX=$(STATION) build/stalvik; status=$$?; echo "(exit status $$status)"

test:
	@$(DEPS) native windows
	@tools/test-all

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

# The native build cross-compiled for arm64 in build-arm64/, its unit and
# end-to-end tests run under qemu-user.
test-arm64:
	@tools/test-arm64 $(JOBS)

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

# The .deb and the .tar.gz in build/, and the Windows zip in build-windows/
# where the cross compiler is installed or can be.
package:
	@$(DEPS) package
	@$(DEPS) --optional cross
	@$(MAKE) build
	@cd build && cpack
	@missing=$$($(DEPS) --list cross); if [ -z "$$missing" ]; then \
		$(MAKE) build-windows && cd build-windows && cpack; \
	else \
		echo "make package: the Windows zip was left out: the cross build needs $$missing"; \
	fi

# Builds the packages and runs what they hold, the zip under Wine.
test-package:
	@$(DEPS) package windows
	@tests/package/check-packages

# Line and branch coverage of src/ by the native tests, in build-coverage/.
coverage:
	@tools/coverage

bench:
	@$(DEPS) bench
	@$(MAKE) build
	@bench/run build

# Every mutant of tests/mutants/ alone against the native tests, in
# scratch copies of the tree; takes minutes.
mutate:
	@$(DEPS) mutate
	@tools/mutate

clean:
	rm -rf build build-windows build-sanitize build-fuzz *.log
