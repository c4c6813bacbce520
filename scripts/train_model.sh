#!/usr/bin/env bash
# Rebuilds the shipped model in data/ from the training corpus:
#   scripts/train_model.sh [CORPUS]   (default /work/shared/data/people-daily-199801.txt)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:-$root/../shared/data/people-daily-199801.txt}"
build="${MORVEXA_BUILD_DIR:-$root/build}"
# An existing build directory keeps its own build type.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" >/dev/null
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target morvexa_tool -j"$(nproc)" >/dev/null
"$build/morvexa" train "$corpus" "$root/data"
