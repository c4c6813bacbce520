#!/usr/bin/env bash
# Builds the concurrency stress test with ThreadSanitizer in a build folder of
# its own and runs it. Exits non-zero when the test fails or ThreadSanitizer
# reports anything.
#   MORVEXA_TSAN_BUILD_DIR  build folder (default: build-tsan in the source tree)
#   JOBS                    parallel build jobs (default: 2)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MORVEXA_TSAN_BUILD_DIR:-$root/build-tsan}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEXA_SANITIZE=thread \
  -DMORVEXA_BUILD_BENCH=OFF -DMORVEXA_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" --target concurrency_test -j"${JOBS:-2}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$build/tests/concurrency_test"
