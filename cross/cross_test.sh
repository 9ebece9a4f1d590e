#!/usr/bin/env bash
# The whole test suite built for ARM (Debian arm64 or armhf, as on a Raspberry Pi) with Debian's
# cross compilers and run on this machine under qemu-user: cross/cross_test.sh ARCH...
#
# Each architecture builds in build/cross-<arch>/ (the CMake presets cross-arm64 and cross-armhf:
# a Debug build with -Werror and without the sanitizers, which do not run under qemu), with
# GoogleTest built from its sources by the same compiler. The test programs are linked to the
# loader and libraries of the cross compiler's packages (/usr/<triple>/lib), so that qemu-user
# runs them here with nothing else installed; a build for a Pi itself is the release build. The
# suite's package test builds the Debian package of that architecture, as `make deb ARCH=<arch>`
# does (packaging/build_deb.sh), checks it with lintian and runs its programs here, on the
# architecture's own libraries (libc6:<arch>, libstdc++6:<arch>, which that build needs too).
#
# What it needs: the Debian packages below (the architecture added to dpkg's for its own ones),
# and the kernel's binfmt_misc handler of the architecture, through which the end-to-end tests
# start the built programs as any program. Run as root, it installs and registers what is
# missing; otherwise it says what is missing and how to get it, and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

source cross/debian_packages.sh

JOBS=${JOBS:-$(nproc)}
BINFMT=/proc/sys/fs/binfmt_misc

usage() {
  echo "usage: $0 ARCH...   (ARCH: arm64 or armhf)" >&2
  exit 2
}

handler_enabled() {
  [ -f "$BINFMT/qemu-$1" ] && [ "$(head -n 1 "$BINFMT/qemu-$1")" = enabled ]
}

# The end-to-end tests execute the built programs directly, as a BBS does: the kernel must hand
# them to qemu.
register_handler() {
  local name=$1
  handler_enabled "$name" && return 0
  if ! is_root; then
    echo "cross-test: no binfmt_misc handler for $name programs is registered" >&2
    echo "  as root: mountpoint -q $BINFMT || mount -t binfmt_misc binfmt_misc $BINFMT;" \
      "update-binfmts --enable qemu-$name" >&2
    return 1
  fi
  mountpoint -q "$BINFMT" || mount -t binfmt_misc binfmt_misc "$BINFMT" || return 1
  update-binfmts --enable "qemu-$name" 2>/dev/null ||
    { update-binfmts --import "qemu-$name" && update-binfmts --enable "qemu-$name"; } || true
  if ! handler_enabled "$name"; then
    echo "cross-test: the binfmt_misc handler qemu-$name could not be registered" >&2
    return 1
  fi
}

# Every step checked by hand: run_suite is called where `set -e` does not act.
run_suite() {
  local arch=$1 triple name package_needs
  read -r triple name <<<"$(target_of "$arch")"
  mapfile -t package_needs < <(package_build_needs "$arch")
  install_packages cross-test "g++-$triple" qemu-user-static binfmt-support googletest python3 \
    lintian "${package_needs[@]}" || return 1
  register_handler "$name" || return 1
  echo "cross-test: $arch: building in build/cross-$arch"
  cmake --preset "cross-$arch" >/dev/null || return 1
  cmake --build --preset "cross-$arch" -j "$JOBS" || return 1
  echo "cross-test: $arch: running the suite under qemu-$name"
  ctest --preset "cross-$arch" -j "$JOBS"
}

[ $# -gt 0 ] || usage
for arch in "$@"; do target_of "$arch" >/dev/null || usage; done
failed=()
for arch in "$@"; do
  run_suite "$arch" || failed+=("$arch")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "cross-test: failed for ${failed[*]}" >&2
  exit 1
fi
echo "cross-test: every test passed for $*"
