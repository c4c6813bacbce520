#!/usr/bin/env bash
# Peak memory (maximum resident set size) and time of analysing one huge text
# without a sentence end through each entry point:
#   bench/long_text_memory.sh [MEGABYTES] [KIND...]   (default 100; letters digits chinese)
# string, tagged, records and instance take the text in GBK (C functions and
# CMORVEXA30), tokens in UTF-8 (morvexa::Analyzer::Tokens), stream the same
# tokens a batch at a time (Analyzer::Tokens with a sink); program runs
# `morvexa analyze` over a UTF-8 file holding the text as one line.
# ENTRIES="tokens stream" measures only those entry points (the program always).
# Needs a build with the benchmarks ($MORVEXA_BUILD_DIR, default build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MORVEXA_BUILD_DIR:-$root/build}"
mb="${1:-100}"
shift || true
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(letters digits chinese)
cmake --build "$build" --target long_text_memory morvexa_tool -j"${JOBS:-2}" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# measure LABEL COMMAND...: one row with the command's peak memory and time;
# without a LABEL the row starts with the line the benchmark prints.
measure() {
  local label="$1" out rss secs
  shift
  out=$(/usr/bin/time -v "$@" 2>&1)
  [ -n "$label" ] || label=$(grep -E '^(string|tagged|records|instance|tokens|stream) ' <<<"$out")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' <<<"$out")
  secs=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' <<<"$out")
  printf '%-92s peak %6d MB, %s\n' "$label" $((rss / 1024)) "$secs"
}

# The UTF-8 text of the benchmark's KIND as one line of about MB megabytes.
write_line() {
  local piece="a"
  [ "$1" = digits ] && piece="7"
  [ "$1" = chinese ] && piece="我们明天一起去公园散步，王小明昨天在上海参观了新开的科技馆，"
  local size
  size=$(printf '%s' "$piece" | wc -c)
  local bytes=$(( (mb << 20) / size * size ))
  # (yes and tr end on a broken pipe once head has what it needs)
  (set +o pipefail; yes "$piece" | tr -d '\n' | head -c "$bytes"; echo) > "$work/line.txt"
}

for kind in "${kinds[@]}"; do
  for entry in ${ENTRIES:-string tagged records instance tokens stream}; do
    measure "" "$build/bench/long_text_memory" "$root/data" "$entry" "$kind" "$mb"
  done
  write_line "$kind"
  measure "program $kind: $(wc -c < "$work/line.txt") bytes in one line" \
    "$build/morvexa" analyze --model "$root/data" "$work/line.txt" -o "$work/out.txt"
done
