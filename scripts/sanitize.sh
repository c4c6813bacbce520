#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# whole test suite: scripts/sanitize.sh [address|undefined|address,undefined]
#   MORVEXA_BUILD_DIR  the build goes to $MORVEXA_BUILD_DIR-KIND (default build-KIND
#                      in the source tree, e.g. build-address-undefined)
#   JOBS               parallel build jobs and tests (default 2)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
kind="${1:-address,undefined}"
build="${MORVEXA_BUILD_DIR:-$root/build}-${kind//,/-}"
jobs="${JOBS:-2}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMORVEXA_SANITIZE="$kind" \
  -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=undefined" -DMORVEXA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"
cd "$build"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --output-on-failure -j"$jobs"
