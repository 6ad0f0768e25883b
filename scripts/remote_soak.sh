#!/usr/bin/env bash
# The remote channel's soak (not run by CI): for an hour, by default, a
# peer drives the Program Toolbox in bursts while an operator answers the
# boxes and OCR dialogs: runs stopped at once, programs loaded and run,
# an OCR step whose library does not know the text, one whose library is a
# FIFO, and floods of unread replies that get the peer dropped. It runs in
# a sanitized test build (AddressSanitizer and UndefinedBehaviorSanitizer
# by default); the sanitizers end it at the first fault they find.
# Usage: scripts/remote_soak.sh [build folder, default build/check] [seconds, default 3600]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/check}
seconds=${2:-3600}
cmake --build "$build" --target test_app_runtime
export QT_QPA_PLATFORM=offscreen QN_SOAK_SECONDS="$seconds"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$PWD/tests/tsan.supp halt_on_error=0}
exec "$build/bin/test_app_runtime" --gtest_also_run_disabled_tests \
  --gtest_filter='RemoteProgram.DISABLED_SoakOfRemoteBurstsOcrBoxesFifoLibraryAndFloods'
