#!/usr/bin/env bash
# Installs what is missing, builds the checked configuration (Debug with
# AddressSanitizer and UndefinedBehaviorSanitizer), runs every test and then
# the fuzz targets for a while.
# Environment: QN_BUILD_DIR (default build/ci), QN_FUZZ_BUDGET (seconds of
# wall time the fuzz targets share, default 120; 0 skips), QN_FUZZ_STRICT,
# QN_E2E_PER_PROCESSOR (end-to-end cases run per processor, default 2),
# QN_CI_TIMES (a file to which each phase appends "phase wall-seconds
# CPU-seconds"; scripts/ci_timing.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# CPU-seconds of everything this shell has waited for, from /proc (clock ticks).
cpu_ticks() { awk '{print $16 + $17}' "/proc/$$/stat"; }
phase() {
  local name=$1 start ticks status=0
  shift
  start=$(date +%s.%N)
  ticks=$(cpu_ticks)
  "$@" || status=$?
  local line
  line=$(awk -v n="$name" -v s="$start" -v e="$(date +%s.%N)" -v t0="$ticks" -v t1="$(cpu_ticks)" \
             -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%s %.0f %.0f", n, e - s, (t1 - t0) / hz }')
  echo "test.sh: phase wall-s CPU-s: $line (exit $status)"
  if [ -n "${QN_CI_TIMES:-}" ]; then echo "$line" >>"$QN_CI_TIMES"; fi
  return "$status"
}

# What the timings in the log are measured on (docs/ci.md).
echo "test.sh: $(nproc) processors, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)"
phase dependencies bash scripts/deps.sh
build=${QN_BUILD_DIR:-build/ci}
# clang (which scripts/deps.sh installs) compiles this build in about half
# of g++'s time; line tables are all the debug information the sanitizers'
# reports need. Without clang it is built with the default compiler.
# The same build serves the fuzz targets: its code also counts the edges
# it runs (a few per cent on the tests), so that the fuzz phase compiles
# nothing again. A clean clone starts from an empty compiler cache, so it
# builds with the precompiled headers, which halve clang's compile time
# (docs/ci.md).
# The end-to-end cases mostly wait for the program and the virtual screen:
# twice as many of them run at once as there are processors, the other
# tests one per processor (tests/CMakeLists.txt).
e2e_per_processor=${QN_E2E_PER_PROCESSOR:-2}
config=(-DCMAKE_BUILD_TYPE=Debug -DQN_SANITIZE=ON -DQN_TESTS=ON -DQN_E2E_PER_PROCESSOR="$e2e_per_processor")
fuzz_build=
if command -v clang++ >/dev/null; then
  config+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
           -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
           -DQN_FUZZ=ON -DQN_FUZZ_COVERAGE=edges -DQN_PCH=ON)
  fuzz_build=$build
  # lld links the sanitized executables about five times faster than the
  # default linker; there are some 250 links (docs/ci.md).
  if command -v ld.lld >/dev/null; then
    config+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
             -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)
  fi
fi
phase configure cmake -S . -B "$build" -G Ninja "${config[@]}"
phase build cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The end-to-end tests carry a longer limit of their own (tests/CMakeLists.txt).
status=0
phase tests ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(($(nproc) * e2e_per_processor))" || status=$?
# The failures again at the end of the log, where a log cut short keeps them.
if [ "$status" != 0 ]; then
  bash scripts/failed_tests.sh "$build" || true
  exit "$status"
fi

# The fuzz targets, briefly, when clang is there: all of them within one
# budget of wall time (QN_FUZZ_BUDGET=0 skips). The replay of every
# committed input above is what passes or fails the run; a new crash found
# in these few seconds is printed with its input (under <build
# folder>/artifacts/), to be kept as a regression input and mended, and
# fails the run only with QN_FUZZ_STRICT=1.
# Each target gets at least 3 s: on two processors the 76 targets take
# 38 rounds, about three minutes with their starts (docs/ci.md).
if [ "${QN_FUZZ_BUDGET:-120}" != 0 ]; then
  export QN_FUZZ_BUILD_DIR=${fuzz_build:-build/fuzz}
  if ! phase fuzz bash scripts/fuzz_budget.sh "${QN_FUZZ_BUDGET:-120}" 3; then
    echo "fuzz: new crashes found (see above)" >&2
    if [ "${QN_FUZZ_STRICT:-0}" = 1 ]; then exit 1; fi
  fi
fi
