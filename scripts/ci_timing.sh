#!/usr/bin/env bash
# Times scripts/test.sh as CI runs it: on a fresh clone of the committed tree
# in a temporary folder, with a compiler cache of its own (new and empty
# unless one is given), on the given processors only. Prints the wall and
# CPU seconds of each phase (docs/ci.md).
#   scripts/ci_timing.sh [processors as taskset takes them, default 0,1]
# Environment: QN_CI_CCACHE_DIR (a compiler cache to use and keep, e.g. to
# time a second clone against the cache the first one filled), QN_CI_KEEP=1
# (keep the clone, its build and the log).
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=${1:-0,1}
work=$(mktemp -d "${TMPDIR:-/tmp}/qn-ci-timing.XXXXXX")
git clone -q --no-hardlinks . "$work/src"
export CCACHE_DIR=${QN_CI_CCACHE_DIR:-$work/ccache}
mkdir -p "$CCACHE_DIR"
echo "ci-timing: $(git -C "$work/src" log -1 --format='%h %s') on processors $cpus, cache $CCACHE_DIR"
echo "ci-timing: log in $work/log"
status=0
start=$(date +%s)
QN_CI_TIMES="$work/times" taskset -c "$cpus" bash "$work/src/scripts/test.sh" >"$work/log" 2>&1 || status=$?
end=$(date +%s)
printf '%-14s %10s %12s\n' phase wall-s CPU-s
awk '{ printf "%-14s %10d %12d\n", $1, $2, $3; w += $2; c += $3 }
     END { printf "%-14s %10d %12d\n", "all phases", w, c }' "$work/times"
printf '%-14s %10d\n' "whole script" $((end - start))
grep -E '^(100%|[0-9]+% tests passed)|tests failed' "$work/log" || true
if [ "$status" -ne 0 ]; then
  echo "ci-timing: scripts/test.sh failed ($status); log kept in $work/log" >&2
  exit "$status"
fi
if [ "${QN_CI_KEEP:-0}" != 1 ]; then
  rm -rf "$work/src"
  [ -n "${QN_CI_CCACHE_DIR:-}" ] || rm -rf "$work/ccache"
fi
