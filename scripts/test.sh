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
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)"

# The fuzz targets, briefly, when clang is there (QN_FUZZ_SECONDS=0 skips).
if [ "${QN_FUZZ_SECONDS:-20}" != 0 ]; then
  bash scripts/fuzz.sh "${QN_FUZZ_SECONDS:-20}"
fi
