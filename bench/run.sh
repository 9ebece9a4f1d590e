#!/usr/bin/env bash
# Runs every benchmark program of the bench preset, then the scripts that time whole programs.
# `make bench` builds the preset first.
set -euo pipefail
cd "$(dirname "$0")/.."

for program in build/bench/bin/*_bench; do
  echo "== ${program##*/}"
  "$program" --benchmark_min_time=0.2
done
echo "== kromat_vs_cp.sh"
bench/kromat_vs_cp.sh
