#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
# shellcheck source=lib/build_tool.sh
source "$(dirname "$0")/lib/build_tool.sh"
"$root/scripts/deps.sh"
# PostgreSQL and SQLite for the database integrations' tests.
"$root/integrations/install_deps.sh"
configure_build RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
# A short run of every fuzz target (scripts/fuzz.sh SECONDS runs them longer).
"$root/scripts/fuzz.sh" "${MORVEXA_FUZZ_SMOKE_SECONDS:-15}"
