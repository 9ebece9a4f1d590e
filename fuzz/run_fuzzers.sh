#!/bin/sh
# Runs every fuzz target of a build for a set time under ASan and UBSan, each on a scratch copy
# of its seed corpus (BUILD/corpus/<target>), and prints the inputs it ran. A finding (crash,
# sanitizer report, failed check, an input slower than 10 s, memory beyond 2 GB) stops the run
# with exit code 1; libFuzzer leaves the input in BUILD/findings/ and the log in BUILD/logs/.
#
#   fuzz/run_fuzzers.sh BUILD SECONDS [TARGET...]
set -eu

build=$(cd "$1" && pwd)
seconds=$2
shift 2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
targets=${*:-$(cd "$source_dir/fuzz/corpus" && ls)}

# The targets' private directories go where files cost no disk syncs when the machine has such a
# place: deleting a voting topic syncs both data files.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=/dev/shm
  export TMPDIR
fi

mkdir -p "$build/findings" "$build/logs"
for target in $targets; do
  program=$build/fuzz/$target
  corpus=$build/corpus/$target
  log=$build/logs/$target.log
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp "$source_dir/fuzz/corpus/$target/"* "$corpus/"
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
      "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: $runs inputs run, no finding"
  else
    tail -n 40 "$log"
    echo "$target: FINDING; the input is in $build/findings/, the log in $log"
    exit 1
  fi
done
