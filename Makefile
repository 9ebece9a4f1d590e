# The README's commands. CMake does the real work; see CMakePresets.json.
JOBS ?= $(shell nproc)

.PHONY: all test install deb run bench fuzz cross-test format format-check clean

all:
	cmake --preset release $(RELEASE_OPTIONS)
	cmake --build --preset release -j $(JOBS)

test:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The release build installed under PREFIX: programs in bin/, manual pages in share/man/man1/, the
# demo door directory and the sample voting files in share/bbs-sysop-suite/, the BBS pages in
# share/doc/bbs-sysop-suite/bbs/. DESTDIR, when given, is put in front of every installed path (for
# packaging or a staged copy). The prefix is given to the release build's configuration (the
# prerequisite `all` sees RELEASE_OPTIONS too), since the manual pages name the paths under it.
PREFIX ?= /usr/local

install: RELEASE_OPTIONS = -DCMAKE_INSTALL_PREFIX="$(PREFIX)"
install: all
	DESTDIR="$(DESTDIR)" cmake --install build/release

# The Debian package build/deb/bbs-sysop-suite_<version>_<arch>.deb, built by Debian's tools
# (debian/) in a copy of the tree under build/deb/work/: for this machine, or cross-built for ARCH
# (arm64 or armhf) when given. Run as root, it installs the packages it needs. See
# packaging/build_deb.sh.
deb:
	JOBS=$(JOBS) packaging/build_deb.sh build/deb $(ARCH)

# The demo door in a local session, run in a scratch copy of demo/door. The applications and the
# log of earlier runs (APPS.TXT, APP.LOG) are kept; everything else is copied afresh, and the
# prompt file is rebuilt from strings.txt so that edited texts show at once.
DEMO_RUN := build/demo-run

run: all
	mkdir -p $(DEMO_RUN)
	find $(DEMO_RUN) -maxdepth 1 -type f ! -name APPS.TXT ! -name APP.LOG -delete
	cp demo/door/* $(DEMO_RUN)/
	build/bin/stringsdat build $(DEMO_RUN)/strings.txt $(DEMO_RUN)/STRINGS.DAT
	cd $(DEMO_RUN) && ../bin/tarselapp /L

bench:
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	bench/run.sh

# The fuzz targets (clang, libFuzzer, ASan and UBSan), each run for FUZZ_SECONDS on a scratch copy
# of its seed corpus; a finding stops with a non-zero exit. See fuzz/run_fuzzers.sh.
FUZZ_SECONDS ?= 60

fuzz:
	cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DSUITE_FUZZ=ON -DSUITE_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS)
	fuzz/run_fuzzers.sh build/fuzz $(FUZZ_SECONDS)

# The whole suite built for ARM with Debian's cross compilers and run here under qemu-user, for
# each ARCH (arm64, armhf; both unless given), in build/cross-<arch>/, the Debian package of that
# architecture built and checked among the tests. Run as root, it installs the packages and
# registers the binfmt handlers it needs. See cross/cross_test.sh.
cross-test:
	JOBS=$(JOBS) cross/cross_test.sh $(or $(ARCH),arm64 armhf)

# Every C++ file of the tree through clang-format with the root .clang-format: `format` rewrites
# them, `format-check` only tells (and fails) when one is not formatted.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')

format:
	@clang-format -i $(FORMAT_FILES)

format-check:
	@clang-format --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf build
