#!/usr/bin/env bash
# Rebuilds the shipped model in data/ from the training corpus:
#   scripts/train_model.sh [CORPUS]   (default /work/shared/data/people-daily-199801.txt)
set -euo pipefail
# shellcheck source=lib/build_tool.sh
source "$(dirname "$0")/lib/build_tool.sh"
corpus="${1:-$root/../shared/data/people-daily-199801.txt}"
configure_build
build_tool
"$m" train "$corpus" "$root/data"
