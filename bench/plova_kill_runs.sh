#!/usr/bin/env bash
# Kills plovaedit (SIGKILL) at random moments of topic deletions of a large data set, moves the
# booth's directory and starts it there again each time, and checks that both data files are as
# before the deletion or as after it, in step, with nothing of the deletion left beside them;
# prints how many runs were. The test build must be there (make test builds it).
#
#   bench/plova_kill_runs.sh [RUNS [VOTES]]     (20 runs of 100000 votes unless given)
set -euo pipefail
cd "$(dirname "$0")/.."

tests=build/asan/bin/e2e_tests
if [ ! -x "$tests" ]; then
  echo "$tests is missing: run make test first" >&2
  exit 1
fi
PLOVA_KILL_RUNS=${1:-20} PLOVA_KILL_VOTES=${2:-100000} \
  "$tests" --gtest_filter='DeletionKillTest.*' --gtest_brief=1
