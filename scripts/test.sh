#!/usr/bin/env bash
# Installs what is missing, builds the checked configuration (Debug with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${QN_BUILD_DIR:-build/check}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQN_SANITIZE=ON -DQN_TESTS=ON
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The end-to-end tests carry a longer limit of their own (tests/CMakeLists.txt).
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)"

# The fuzz targets, briefly, when clang is there (QN_FUZZ_SECONDS=0 skips).
# The replay of every committed input above is what passes or fails the
# run; a new crash found in these few seconds is printed with its input
# (under build/fuzz/artifacts/), to be kept as a regression input and
# mended, and fails the run only with QN_FUZZ_STRICT=1.
if [ "${QN_FUZZ_SECONDS:-20}" != 0 ]; then
  if ! bash scripts/fuzz.sh "${QN_FUZZ_SECONDS:-20}"; then
    echo "fuzz: new crashes found (see above)" >&2
    if [ "${QN_FUZZ_STRICT:-0}" = 1 ]; then exit 1; fi
  fi
fi
