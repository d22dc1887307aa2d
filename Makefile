# Drives CMake: build/ for the native build, build-windows/ for the Windows
# cross build, which runs its tests under Wine.
MAKEFLAGS += --no-print-directory
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
STATION := $(CURDIR)/examples/station

.PHONY: all demo test bench build build-windows clean

all: build

build:
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > build.log 2>&1 || (cat build.log; exit 1)
	@cmake --build build -j $(JOBS)

build-windows:
	@cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > build-windows.log 2>&1 || (cat build-windows.log; exit 1)
	@cmake --build build-windows -j $(JOBS)

demo: build
	@WINEPREFIX=$(STATION) build/stalvik; status=$$?; echo "(exit status $$status)"

test:
	@tools/test-all

bench: build
	@bench/run build

clean:
	rm -rf build build-windows build.log build-windows.log
