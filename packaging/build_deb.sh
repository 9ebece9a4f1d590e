#!/usr/bin/env bash
# Builds the suite's Debian package with Debian's own tools (debian/, dpkg-buildpackage) and puts
# it into OUTPUT_DIR as bbs-sysop-suite_<version>_<arch>.deb:
#
#   packaging/build_deb.sh OUTPUT_DIR [ARCH]
#
# ARCH is this machine's Debian architecture (the default) or one of the ARM architectures the
# suite is tested on (arm64, armhf; cross/debian_packages.sh), for which the package is
# cross-built: dpkg-buildpackage -a ARCH, whose debhelper hands CMake the target system and the
# cross compilers (<triple>-gcc, <triple>-g++), with Debian's flags for that architecture.
#
# dpkg-buildpackage writes its results beside the tree it builds, so the build runs in a copy of
# this tree, OUTPUT_DIR/work/bbs-sysop-suite, and the .changes, .buildinfo and debug symbol package
# stay in OUTPUT_DIR/work. The copy holds what git would commit: the tracked files as they are now
# and new files that git does not ignore (so no build directory). JOBS is the build's parallel jobs
# (default: the number of processors).
#
# What it needs is in package_build_needs (cross/debian_packages.sh): for another architecture
# also that architecture added to dpkg's. Run as root, it installs what is missing with apt;
# otherwise it says what is missing and the commands that install it, and stops.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/cross/debian_packages.sh"

usage() {
  echo "usage: $0 OUTPUT_DIR [ARCH]   (ARCH: $(dpkg --print-architecture), arm64 or armhf)" >&2
  exit 2
}

[[ $# -eq 1 || $# -eq 2 ]] || usage
arch=${2:-$(dpkg --print-architecture)}
if [[ $arch != "$(dpkg --print-architecture)" ]]; then
  target=$(target_of "$arch") || usage
  read -r triple _ <<<"$target"
  # Told the compilers (CC, CXX), dpkg-architecture does not warn that gcc builds for another
  # system than the target; told that no tests are to run (nocheck: the package build has none,
  # see debian/rules), dh does not warn that a cross build's tests cannot run here.
  export CC=$triple-gcc CXX=$triple-g++ DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
fi
mapfile -t needs < <(package_build_needs "$arch")
install_packages build_deb.sh "${needs[@]}"

mkdir -p "$1"
output_dir=$(cd "$1" && pwd)
work_dir=$output_dir/work
copy_dir=$work_dir/bbs-sysop-suite
jobs=${JOBS:-$(nproc)}

rm -rf "$work_dir"
mkdir -p "$copy_dir"
(
  cd "$source_dir"
  # A build tree in the work tree that git does not ignore (`cmake -S . -B b`) is no part of the
  # sources: its files change while a build or its tests run, and this copy may lie in it.
  mapfile -d '' -t build_trees < <(git ls-files -z --others --exclude-standard -- '*CMakeCache.txt' |
    while IFS= read -r -d '' cache; do printf '%s/\0' "$(dirname "$cache")"; done)
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      for tree in "${build_trees[@]}"; do
        [[ $file == "$tree"* ]] && continue 2
      done
      # A tracked file deleted in the work tree is not part of it.
      if [[ -e $file || -L $file ]]; then printf '%s\0' "$file"; fi
    done |
    tar --create --null --files-from=- --file=-
) | tar --extract --file=- --directory="$copy_dir"

version=$(dpkg-parsechangelog --file "$copy_dir/debian/changelog" --show-field Version)
(cd "$copy_dir" && dpkg-buildpackage --host-arch="$arch" --build=binary --no-sign -j"$jobs")

package=bbs-sysop-suite_${version}_${arch}.deb
mv "$work_dir/$package" "$output_dir/$package"
echo "$output_dir/$package"
