#!/usr/bin/env bash
# Checks that the engine's output is byte-identical to the recorded baseline:
#   bench/identical.sh [MORVEXA_BINARY]
#
# Runs `morvexa analyze` over the PKU test text and the held-out text of the
# baseline folder ($MORVEXA_BASELINE_DIR, default /work/baseline) tagged,
# untagged and as tsv, tagged with two engines (--threads 2), and held.txt
# with the model trained on days 1-25; each output's md5 must equal its
# baseline file's. When the baseline folder also holds the old program
# (bin/morvexa), the json format and the other tag sets are compared with
# what that program prints. When it holds the C interface's outputs
# (pku_test.capi.*), ParagraphProcess tagged and untagged and the
# ParagraphProcessA records are compared through bench/capi_dump. Exits 1 on the first difference list, 0 when all
# match. Without an argument it builds build/morvexa first.
set -euo pipefail
# shellcheck source=../scripts/lib/build_tool.sh
source "$(dirname "$0")/../scripts/lib/build_tool.sh"
base="${MORVEXA_BASELINE_DIR:-/work/baseline}"
if [ $# -ge 1 ]; then
  m="$1"
  capi_dump="$(dirname "$m")/bench/capi_dump"
else
  build_tool capi_dump
  capi_dump="$build/bench/capi_dump"
fi
model="$root/data"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failed=0
# check NAME EXPECTED_FILE COMMAND...: runs COMMAND, compares md5 with EXPECTED_FILE.
check() {
  local name="$1" expected="$2"
  shift 2
  "$@" > "$work/out" 2>"$work/err" || { echo "FAIL $name: exit status $? ($(head -c 200 "$work/err"))"; failed=1; return; }
  local got want
  got=$(md5sum < "$work/out" | cut -d' ' -f1)
  want=$(md5sum < "$expected" | cut -d' ' -f1)
  if [ "$got" = "$want" ]; then
    echo "ok   $name $got"
  else
    echo "FAIL $name: $got, expected $want"
    failed=1
  fi
}

for text in pku_test held; do
  in="$base/$text.txt"
  check "$text tagged" "$base/$text.tagged" "$m" analyze --model "$model" "$in"
  check "$text untagged" "$base/$text.untagged" "$m" analyze --model "$model" --no-tags "$in"
  check "$text tsv" "$base/$text.tsv" "$m" analyze --model "$model" -f tsv "$in"
  check "$text tagged, 2 threads" "$base/$text.tagged" "$m" analyze --model "$model" --threads 2 "$in"
done
if [ -d "$base/held_model" ]; then
  check "held tagged, held-out model" "$base/held.heldmodel.tagged" \
    "$m" analyze --model "$base/held_model" "$base/held.txt"
fi

old="$base/bin/morvexa"
if [ -x "$old" ]; then
  for variant in "-f json" "--tagset pku" "--tagset first" "--tagset pku-first --no-tags"; do
    # shellcheck disable=SC2086
    "$old" analyze --model "$model" $variant "$base/pku_test.txt" > "$work/expected"
    # shellcheck disable=SC2086
    check "pku_test $variant (old program)" "$work/expected" "$m" analyze --model "$model" $variant "$base/pku_test.txt"
  done
fi

if [ -f "$base/pku_test.capi.records" ]; then
  iconv -f utf-8 -t gbk "$base/pku_test.txt" > "$work/pku_test.gbk"
  # The run log names the model folder, which differs between checkouts:
  # that line is left out on both sides.
  no_path='/^Default Path is /d'
  for mode in tagged untagged records; do
    sed "$no_path" "$base/pku_test.capi.$mode" > "$work/capi.$mode"
    check "pku_test C interface $mode" "$work/capi.$mode" \
      bash -c 'set -o pipefail; "$1" "$2" "$3" < "$4" | sed "$5"' capi_dump "$capi_dump" "$model" "$mode" \
      "$work/pku_test.gbk" "$no_path"
  done
fi

if [ "$failed" -ne 0 ]; then
  echo "output differs from the baseline"
  exit 1
fi
echo "all outputs byte-identical"
