#!/usr/bin/env bash
# Builds the morvexa program and analyses UTF-8 text with the shipped model:
# the arguments (each one a text), or standard input when there are none.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="${MORVEXA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target morvexa_tool -j"$(nproc)" >/dev/null
if [ $# -gt 0 ]; then
  printf '%s\n' "$@" | "$build/morvexa" analyze
else
  "$build/morvexa" analyze
fi
