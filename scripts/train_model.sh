#!/usr/bin/env bash
# Rebuilds the shipped model in data/ from the training corpus:
#   scripts/train_model.sh [CORPUS]   (default /work/shared/data/people-daily-199801.txt)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:-$root/../shared/data/people-daily-199801.txt}"
build="${MORVEXA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target morvexa_tool -j"$(nproc)" >/dev/null
"$build/morvexa" train "$corpus" "$root/data"
