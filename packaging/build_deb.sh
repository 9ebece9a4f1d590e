#!/usr/bin/env bash
# Builds the suite's Debian package with Debian's own tools (debian/, dpkg-buildpackage) and puts
# it into OUTPUT_DIR as bbs-sysop-suite_<version>_<arch>.deb:
#
#   packaging/build_deb.sh OUTPUT_DIR
#
# dpkg-buildpackage writes its results beside the tree it builds, so the build runs in a copy of
# this tree, OUTPUT_DIR/work/bbs-sysop-suite, and the .changes, .buildinfo and debug symbol package
# stay in OUTPUT_DIR/work. The copy holds what git would commit: the tracked files as they are now
# and new files that git does not ignore (so no build directory). JOBS is the build's parallel jobs
# (default: the number of processors).
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 OUTPUT_DIR" >&2
  exit 2
fi

source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
output_dir=$(cd "$1" && pwd)
work_dir=$output_dir/work
copy_dir=$work_dir/bbs-sysop-suite
jobs=${JOBS:-$(nproc)}

rm -rf "$work_dir"
mkdir -p "$copy_dir"
(
  cd "$source_dir"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      # A tracked file deleted in the work tree is not part of it.
      if [[ -e $file || -L $file ]]; then printf '%s\0' "$file"; fi
    done |
    tar --create --null --files-from=- --file=-
) | tar --extract --file=- --directory="$copy_dir"

version=$(dpkg-parsechangelog --file "$copy_dir/debian/changelog" --show-field Version)
arch=$(dpkg-architecture --query DEB_HOST_ARCH)
(cd "$copy_dir" && dpkg-buildpackage --build=binary --no-sign -j"$jobs")

package=bbs-sysop-suite_${version}_${arch}.deb
mv "$work_dir/$package" "$output_dir/$package"
echo "$output_dir/$package"
