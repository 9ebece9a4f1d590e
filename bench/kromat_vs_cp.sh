#!/usr/bin/env bash
# Times `kromat /pcb` on a 20 MB file against `cp` of the same file, both writing a new file in
# the same directory, and prints both times and their ratio. Builds nothing: run `make bench`
# (or build the bench preset) first. KROMAT may name another kromat binary.
set -euo pipefail
cd "$(dirname "$0")/.."

kromat="${KROMAT:-build/bench/bin/kromat}"
runs="${RUNS:-5}"
if [[ ! -x "$kromat" ]]; then
  echo "no $kromat: build the bench preset first" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 20 MB of screen text with PCBoard codes, WildCat codes, pipe codes and plain text. (yes ends
# on a broken pipe once head has enough, which is no failure here.)
set +o pipefail
yes 'Welcome @X1Fcaller@X07, to the board! @CLS@ |07 pipes |15 and @0F@ wildcat, mail@example.org' |
  head -c $((20 * 1024 * 1024)) >"$work/screen.pcb"
set -o pipefail
# On the disk before the timing starts, so that no run shares the machine with its write-back.
sync "$work/screen.pcb"

# The best of $runs runs in microseconds (bash's own clock: no process is started to read it);
# the target is removed before each run.
best_time() {
  local best=""
  for ((i = 0; i < runs; i++)); do
    rm -f "$work/out"
    local start=${EPOCHREALTIME/./}
    "$@" >/dev/null
    local took=$((${EPOCHREALTIME/./} - start))
    if [[ -z "$best" || $took -lt $best ]]; then best=$took; fi
  done
  echo "$best"
}

export KROMAT_PAUSE_MS=0
cp_us=$(best_time cp "$work/screen.pcb" "$work/out")
kromat_us=$(best_time "$kromat" /pcb "$work/screen.pcb" "$work/out")
# For reference: a plain read and write loop, which is what kromat's file traffic amounts to (cp
# may copy inside the kernel instead).
dd_us=$(best_time dd if="$work/screen.pcb" of="$work/out" bs=64k status=none)

awk -v cp="$cp_us" -v kr="$kromat_us" -v dd="$dd_us" 'BEGIN {
  printf "cp            %8.1f ms\n", cp / 1e3
  printf "dd bs=64k     %8.1f ms\n", dd / 1e3
  printf "kromat /pcb   %8.1f ms\n", kr / 1e3
  printf "kromat / cp   %8.2f (goal: at most 3)\n", kr / cp
  printf "kromat / dd   %8.2f\n", kr / dd
}'
