#!/usr/bin/env bash
# Builds the morvexa FTS5 tokenizer in a temporary directory against a built
# libmorvexa.so and checks it through Debian's Python sqlite3 module.
#   integrations/sqlite/test/run_tests.sh [LIB_DIR]
# LIB_DIR holds libmorvexa.so (default: build/ of the source tree, or
# $MORVEXA_BUILD_DIR); the headers and the model are the source tree's.
# Exits with 77 (skipped) when SQLite's headers or /usr/bin/python3 are
# missing (integrations/install_deps.sh installs them).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
ext="$(dirname "$here")"
root="$(cd "$ext/../.." && pwd)"
lib_dir="${1:-${MORVEXA_BUILD_DIR:-$root/build}}"
[ -f /usr/include/sqlite3ext.h ] || { echo "SKIPPED: no sqlite3ext.h (run integrations/install_deps.sh)" >&2; exit 77; }
[ -x /usr/bin/python3 ] || { echo "SKIPPED: no /usr/bin/python3" >&2; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
make -s -C "$work" -f "$ext/Makefile" MORVEXA_LIB_DIR="$lib_dir" >"$work/make.log" 2>&1 ||
  { cat "$work/make.log" >&2; exit 1; }
/usr/bin/python3 "$here/test_fts5.py" "$work/morvexa_fts5.so"
