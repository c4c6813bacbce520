#!/usr/bin/env bash
# Peak memory (maximum resident set size) of analysing one huge text without a
# sentence end through the string, record and instance entry points:
#   bench/long_text_memory.sh [MEGABYTES]   (default 100)
# Needs a build with the benchmarks ($MORVEXA_BUILD_DIR, default build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MORVEXA_BUILD_DIR:-$root/build}"
mb="${1:-100}"
cmake --build "$build" --target long_text_memory -j"${JOBS:-2}" >/dev/null
for kind in letters digits chinese; do
  for entry in string tagged records instance; do
    out=$(/usr/bin/time -v "$build/bench/long_text_memory" "$root/data" "$entry" "$kind" "$mb" 2>&1)
    line=$(grep -E '^(string|tagged|records|instance) ' <<<"$out")
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' <<<"$out")
    secs=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' <<<"$out")
    printf '%-40s peak %6d MB, %s\n' "$line" $((rss / 1024)) "$secs"
  done
done
