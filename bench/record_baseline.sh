#!/usr/bin/env bash
# Records the baseline that bench/identical.sh compares against, from the
# program and model of this tree as they are now (run it before an
# optimisation, compare after it):
#   bench/record_baseline.sh [DIR]     (default $MORVEXA_BASELINE_DIR or /work/baseline)
# Writes DIR/pku_test.txt and DIR/held.txt (UTF-8 inputs from ../shared/data;
# outside the tree, never committed), their tagged, untagged and tsv outputs,
# a model trained on corpus days 1-25 with held.txt analysed by it, and a copy
# of the program (DIR/bin/morvexa) for the json and tag-set comparisons, and
# what the C interface returns for the PKU test text in GBK (bench/capi_dump:
# DIR/pku_test.capi.tagged, .untagged and .records).
set -euo pipefail
# shellcheck source=../scripts/lib/build_tool.sh
source "$(dirname "$0")/../scripts/lib/build_tool.sh"
base="${1:-${MORVEXA_BASELINE_DIR:-/work/baseline}}"
shared="${MORVEXA_SHARED_DIR:-$root/../shared}/data"
build_tool capi_dump
mkdir -p "$base/bin"
cp "$m" "$base/bin/morvexa"
iconv -f gbk -t utf-8 "$shared/pku-test/pku_test.txt" > "$base/pku_test.txt"
"$m" extract "$shared/people-daily-199801.txt" --days 26-31 > "$base/held.txt"
for text in pku_test held; do
  "$m" analyze --model "$root/data" "$base/$text.txt" > "$base/$text.tagged"
  "$m" analyze --model "$root/data" --no-tags "$base/$text.txt" > "$base/$text.untagged"
  "$m" analyze --model "$root/data" -f tsv "$base/$text.txt" > "$base/$text.tsv"
done
iconv -f utf-8 -t gbk "$base/pku_test.txt" > "$base/pku_test.gbk"
for mode in tagged untagged records; do
  "$build/bench/capi_dump" "$root/data" "$mode" < "$base/pku_test.gbk" > "$base/pku_test.capi.$mode"
done
rm -rf "$base/held_model"
"$m" train "$shared/people-daily-199801.txt" "$base/held_model" --days 1-25 >/dev/null
"$m" analyze --model "$base/held_model" "$base/held.txt" > "$base/held.heldmodel.tagged"
echo "baseline recorded in $base"
