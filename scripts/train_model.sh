#!/usr/bin/env bash
# Rebuilds the shipped model in data/ from the training corpus and the outside
# word list and character table (scripts/lib/training_inputs.sh; installed
# from Debian when missing):
#   scripts/train_model.sh [CORPUS]   (default /work/shared/data/people-daily-199801.txt)
set -euo pipefail
# shellcheck source=lib/build_tool.sh
source "$(dirname "$0")/lib/build_tool.sh"
# shellcheck source=lib/training_inputs.sh
source "$(dirname "$0")/lib/training_inputs.sh"
corpus="${1:-$root/../shared/data/people-daily-199801.txt}"
configure_build
build_tool
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
training_inputs "$work" install || { echo "cannot prepare the word list and character table" >&2; exit 1; }
"$m" train "$corpus" "$root/data" "${train_inputs[@]}"
