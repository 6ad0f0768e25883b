#!/usr/bin/env bash
# Builds the libFuzzer targets and runs them side by side, one per processor,
# each for a while. New inputs go to a scratch corpus, never into the
# committed one; a crash is written to <build>/artifacts/<target>/ and makes
# the script fail after every target has run.
#   scripts/fuzz.sh [seconds per target, default 20] [target ...]
# Environment: QN_FUZZ_BUILD_DIR (default build/fuzz, a clang RelWithDebInfo
# build of the targets alone; a folder already configured with QN_FUZZ=ON,
# a Debug build with the tests too, say, is built and used as it is), QN_FUZZ_JOBS
# (fuzzing processes per target, default 1), QN_FUZZ_PARALLEL (targets run
# at once, default the processors divided by QN_FUZZ_JOBS).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
build=${QN_FUZZ_BUILD_DIR:-build/fuzz}
jobs=${QN_FUZZ_JOBS:-1}
if ! grep -qs '^QN_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ not found, fuzz targets not run" >&2
    exit 0
  fi
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQN_FUZZ=ON -DQN_TESTS=OFF -DQN_SANITIZE=OFF >/dev/null
fi
cmake --build "$build" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for body in tests/fuzz/*/*_fuzz.cpp; do
    name=$(basename "$body" _fuzz.cpp)
    targets+=("$name")
  done
fi
parallel=${QN_FUZZ_PARALLEL:-$(($(nproc) / jobs))}
[ "$parallel" -ge 1 ] || parallel=1

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
declare -A running=()
failed=()
# Waits for one target to end and notes it if it failed.
finish_one() {
  local pid status=0 name
  wait -n -p pid || status=$?
  name=${running[$pid]}
  unset "running[$pid]"
  if [ "$status" -ne 0 ]; then
    failed+=("$name")
    tail -n 40 "$build/fuzz_$name.log" >&2
  fi
  # libFuzzer's last status line: inputs run, coverage, corpus.
  echo "fuzz: $name: $(grep -E '^#[0-9]+' "$build/fuzz_$name.log" | tail -n 1 || true)"
}
for name in "${targets[@]}"; do
  while [ ${#running[@]} -ge "$parallel" ]; do finish_one; done
  scratch="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$scratch" "$artifacts"
  echo "fuzz: $name for ${seconds}s"
  inputs=("tests/fuzz/$name/corpus" "tests/fuzz/$name/regressions")
  several=()
  [ "$jobs" -gt 1 ] && several=(-jobs="$jobs" -workers="$jobs")
  "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    "${several[@]}" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$scratch" "${inputs[@]}" >"$build/fuzz_$name.log" 2>&1 &
  running[$!]=$name
done
while [ ${#running[@]} -gt 0 ]; do finish_one; done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in: ${failed[*]} (inputs under $build/artifacts/)" >&2
  exit 1
fi
