#!/usr/bin/env bash
# Machine-independent cost of the engine: instructions executed (callgrind's
# Ir) per byte of UTF-8 input for `morvexa analyze`, tagged and untagged:
#   bench/callgrind.sh [MORVEXA_BINARY]
#
# The input is the first ~300 KB (whole lines) of the PKU test text,
# converted to UTF-8 ($MORVEXA_SHARED_DIR/data/pku-test/pku_test.txt, GBK).
# Each case runs once over the text and once over empty input; the
# difference is the analysis alone, the empty run is start-up (model
# loading). Set KEEP=DIR to keep the callgrind.out files for
# callgrind_annotate. Needs valgrind (apt-get install valgrind).
set -euo pipefail
# shellcheck source=../scripts/lib/build_tool.sh
source "$(dirname "$0")/../scripts/lib/build_tool.sh"
shared="${MORVEXA_SHARED_DIR:-$root/../shared}"
bytes_wanted="${CALLGRIND_BYTES:-300000}"
if [ $# -ge 1 ]; then
  m="$1"
else
  build_tool
fi
command -v valgrind >/dev/null || { echo "valgrind is missing (apt-get install valgrind)" >&2; exit 1; }
work="${KEEP:-$(mktemp -d)}"
mkdir -p "$work"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

iconv -f gbk -t utf-8 "$shared/data/pku-test/pku_test.txt" > "$work/full.txt"
LC_ALL=C awk -v max="$bytes_wanted" '{ n += length($0) + 1; if (n > max) exit; print }' \
  "$work/full.txt" > "$work/input.txt"
bytes=$(wc -c < "$work/input.txt")
: > "$work/empty.txt"

# ir NAME INPUT ARGS...: total instructions of one run.
ir() {
  local name="$1" input="$2"
  shift 2
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$name.out" \
    "$m" analyze --model "$root/data" "$@" "$input" > /dev/null 2> "$work/$name.log"
  sed -n 's/^==[0-9]*== Collected : *//p' "$work/$name.log"
}

echo "input: $bytes bytes of UTF-8 ($m)"
printf '%-9s %14s %14s %10s\n' case "Ir total" "Ir start-up" "Ir/byte"
for mode in tagged untagged; do
  args=()
  [ "$mode" = untagged ] && args=(--no-tags)
  total=$(ir "$mode" "$work/input.txt" "${args[@]}")
  startup=$(ir "$mode-empty" "$work/empty.txt" "${args[@]}")
  awk -v m="$mode" -v t="$total" -v s="$startup" -v b="$bytes" \
    'BEGIN { printf "%-9s %14d %14d %10.1f\n", m, t, s, (t - s) / b }'
done
