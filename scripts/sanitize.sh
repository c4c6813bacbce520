#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# whole test suite: scripts/sanitize.sh [address|undefined|address,undefined]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
kind="${1:-address,undefined}"
build="$root/build-sanitize-${kind//,/-}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMORVEXA_SANITIZE="$kind" \
  -DMORVEXA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --output-on-failure -j"$(nproc)"
