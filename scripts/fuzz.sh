#!/usr/bin/env bash
# Random texts through the public interface under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the shipped model:
#   scripts/fuzz.sh [SECONDS] [SEED]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMORVEXA_SANITIZE=address,undefined \
  -DMORVEXA_BUILD_TESTS=OFF -DMORVEXA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target morvexa_fuzz -j"$(nproc)" >/dev/null
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/morvexa_fuzz" --seconds "${1:-60}" --seed "${2:-1}" | tail -1
