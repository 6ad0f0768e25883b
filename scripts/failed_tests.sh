#!/usr/bin/env bash
# failed_tests.sh BUILD_DIR: what each failed test of the last ctest run in
# BUILD_DIR said of its failure (GoogleTest's failures, the end-to-end
# scripts' vain waits, the sanitizers' reports), a bounded excerpt per test.
# A CI log that keeps only its head and tail then still shows why a test
# failed: the full output lies in the middle, among the other tests'.
set -euo pipefail
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
  function flush() {
    shown = 0
    print "---- failed: " name
    for (i = 1; i <= n && shown < 60; ++i) {
      if (lines[i] ~ /Failure$|: Failure|^\[  FAILED|waited in vain|ERROR: [A-Za-z]*Sanitizer|runtime error:|^SUMMARY:/) {
        # The failure and what GoogleTest prints of it on the next lines.
        for (j = i; j <= n && j < i + 8 && shown < 60; ++j) { print "  " lines[j]; ++shown }
        i = j - 1
      }
    }
    if (shown == 0) for (i = (n > 20 ? n - 19 : 1); i <= n; ++i) print "  " lines[i]
  }
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); n = 0; inside = 0; next }
  /^Output:$/ { inside = 1; n = 0; next }
  /^<end of output>$/ { inside = 0; next }
  inside { lines[++n] = $0; next }
  /^Test (Failed|Timeout)/ { flush() }
' "$log"
