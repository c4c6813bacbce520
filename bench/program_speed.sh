#!/usr/bin/env bash
# Whole-process speed and peak memory of the morvexa program on a 10 MB
# UTF-8 text (the PKU test text, converted from GBK with iconv, 20 times),
# tags on and off, one and two threads, against an older program given as
# OLD (run as `OLD analyze --model DIR`). Runs alternate between the
# programs so that a change of machine load falls on both alike.
#
#   bench/program_speed.sh [NEW [OLD [ROUNDS]]]
#
# The text is made in a temporary folder outside the tree and removed at the
# end. Prints one line per configuration: seconds of each round, the best,
# MB/s of the best (UTF-8 bytes) and the highest peak memory (KB).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
new=${1:-$here/build/morvexa}
old=${2:-/work/baseline/bin/morvexa}
rounds=${3:-3}
model=$here/data
source_text=$here/../shared/data/pku-test/pku_test.txt
[ -r "$source_text" ] || { echo "SKIPPED: $source_text missing"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
iconv -f GBK -t UTF-8 "$source_text" > "$work/once.txt"
for _ in $(seq 20); do cat "$work/once.txt"; done > "$work/text.txt"
bytes=$(stat -c %s "$work/text.txt")
echo "input: $bytes bytes of UTF-8 ($(wc -l < "$work/text.txt") lines); $rounds rounds"

configs=(
  "new tags -j1|$new --model $model -j 1"
  "old tags -j1|$old analyze --model $model"
  "new tags -j2|$new --model $model -j 2"
  "old tags -j2|$old analyze --model $model -j 2"
  "new no-tags -j1|$new --model $model --no-tags -j 1"
  "old no-tags -j1|$old analyze --model $model --no-tags"
  "new no-tags -j2|$new --model $model --no-tags -j 2"
  "old no-tags -j2|$old analyze --model $model --no-tags -j 2"
)
declare -A times peak
for round in $(seq "$rounds"); do
  for config in "${configs[@]}"; do
    name=${config%%|*}
    command=${config#*|}
    # shellcheck disable=SC2086
    /usr/bin/time -f "%e %M" -o "$work/time" $command "$work/text.txt" > "$work/out.txt"
    read -r seconds kb < "$work/time"
    times[$name]="${times[$name]:-} $seconds"
    [ "${peak[$name]:-0}" -ge "$kb" ] || peak[$name]=$kb
  done
done
for config in "${configs[@]}"; do
  name=${config%%|*}
  best=$(tr ' ' '\n' <<< "${times[$name]}" | grep . | sort -g | head -1)
  speed=$(awk -v b="$bytes" -v s="$best" 'BEGIN { printf "%.2f", b / s / 1e6 }')
  printf '%-18s rounds:%s  best %ss  %s MB/s  peak %s KB\n' "$name" "${times[$name]}" "$best" "$speed" "${peak[$name]}"
done
