# The README's commands. CMake does the real work; see CMakePresets.json.
JOBS ?= $(shell nproc)

.PHONY: all test run bench clean

all:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

test:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

run: all
	build/bin/kromat /?

bench:
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	bench/run.sh

clean:
	rm -rf build
