#!/usr/bin/env bash
# CI's fuzz phase: every fuzz target runs, all of them sharing one budget of
# wall time. The targets run side by side as scripts/fuzz.sh runs them (one
# per processor by default), each for the same share of the budget, and at
# least a few seconds however many targets there are. Longer runs of chosen
# targets are scripts/fuzz.sh's, by hand; the replay of every kept input is
# in the tests (test_fuzz), whatever the budget.
#   scripts/fuzz_budget.sh [total seconds, default 300] [least seconds per target, default 5] [target ...]
# (every target when none is named)
# Environment: as scripts/fuzz.sh (QN_FUZZ_BUILD_DIR, QN_FUZZ_JOBS,
# QN_FUZZ_PARALLEL).
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-300}
least=${2:-5}
shift 2 || shift $#
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for body in tests/fuzz/*/*_fuzz.cpp; do targets+=("$(basename "$body" _fuzz.cpp)"); done
fi
jobs=${QN_FUZZ_JOBS:-1}
parallel=${QN_FUZZ_PARALLEL:-$(($(nproc) / jobs))}
[ "$parallel" -ge 1 ] || parallel=1
# `parallel` targets at a time, in rounds: each gets the budget over the
# rounds. Starting a sanitized target and reading its corpus is not counted.
rounds=$(((${#targets[@]} + parallel - 1) / parallel))
seconds=$((total / rounds))
[ "$seconds" -ge "$least" ] || seconds=$least
echo "fuzz: ${#targets[@]} targets, $parallel at a time, ${seconds}s each (budget ${total}s)"
exec bash scripts/fuzz.sh "$seconds" "${targets[@]}"
