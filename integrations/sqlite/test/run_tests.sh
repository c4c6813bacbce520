#!/usr/bin/env bash
# Builds the morvexa FTS5 tokenizer against build/libmorvexa.so and checks it
# through Debian's Python sqlite3 module.
#   integrations/sqlite/test/run_tests.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
ext="$(dirname "$here")"
make -C "$ext" >/dev/null
/usr/bin/python3 "$here/test_fts5.py" "$ext/morvexa_fts5.so"
