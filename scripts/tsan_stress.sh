#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in a build folder of its own and runs
# the tests that run several threads (the concurrency stress test, the C++
# interface's engines, the user dictionary's lookups). Exits non-zero when a test fails or
# ThreadSanitizer reports anything.
#   MORVEXA_BUILD_DIR       the build goes to $MORVEXA_BUILD_DIR-tsan (default build-tsan
#                           in the source tree)
#   MORVEXA_TSAN_BUILD_DIR  the build folder itself, when given
#   JOBS                    parallel build jobs (default 2)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="${MORVEXA_TSAN_BUILD_DIR:-${MORVEXA_BUILD_DIR:-$root/build}-tsan}"
tests="concurrency_test cxx_api_test trie_test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEXA_SANITIZE=thread \
  -DMORVEXA_BUILD_BENCH=OFF -DMORVEXA_BUILD_TOOLS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $tests -j"${JOBS:-2}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
for t in $tests; do
  "$build/tests/$t"
done
