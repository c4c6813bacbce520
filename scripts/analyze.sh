#!/usr/bin/env bash
# Builds the morvexa program and analyses UTF-8 text with the shipped model:
# the arguments (each one a text), or standard input when there are none.
set -euo pipefail
# shellcheck source=lib/build_tool.sh
source "$(dirname "$0")/lib/build_tool.sh"
"$root/scripts/deps.sh"
configure_build RelWithDebInfo
build_tool
if [ $# -gt 0 ]; then
  printf '%s\n' "$@" | "$m" analyze
else
  "$m" analyze
fi
