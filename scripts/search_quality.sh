#!/usr/bin/env bash
# Search mode on the PKU test gold: of the gold words of three or more
# characters, the share whose two-character dictionary parts all appear,
# at their exact offsets, among the tokens search mode emits for the line
# (and, for comparison, among the default mode's words). See
# bench/search_quality.cpp for the exact definition.
#   scripts/search_quality.sh
set -euo pipefail
# shellcheck source=lib/build_tool.sh
source "$(dirname "$0")/lib/build_tool.sh"
shared="${MORVEXA_SHARED_DIR:-$root/../shared}/data"
configure_build
cmake --build "$build" --target search_quality -j2 >/dev/null
"$build/bench/search_quality" "$root/data" "$shared/pku-test/pku_test_gold.txt"

