#!/usr/bin/env bash
# Scores the shipped model on the SIGHAN 2005 PKU test set, and optionally a
# held-out split of the training corpus (train on days 1-25 with the shipped
# model's outside inputs, test on 26-31):
#   scripts/eval_pku.sh [--held-out]
set -euo pipefail
# shellcheck source=lib/build_tool.sh
source "$(dirname "$0")/lib/build_tool.sh"
# shellcheck source=lib/training_inputs.sh
source "$(dirname "$0")/lib/training_inputs.sh"
shared="${MORVEXA_SHARED_DIR:-$root/../shared}/data"
configure_build
build_tool
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
iconv -f gbk -t utf-8 "$shared/pku-test/pku_test.txt" > "$work/pku_test.txt"
start=$(date +%s%N)
"$m" analyze --model "$root/data" --no-tags < "$work/pku_test.txt" > "$work/pku_out.txt"
end=$(date +%s%N)
echo "PKU test (analysed in $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", (b - a) / 1e9 }') s):"
"$m" eval --gold "$shared/pku-test/pku_test_gold.txt" --test "$work/pku_out.txt" \
  --words "$shared/pku-test/pku_training_words.txt"
if [ "${1:-}" = "--held-out" ]; then
  corpus="$shared/people-daily-199801.txt"
  training_inputs "$work" install || { echo "cannot prepare the word list and character table" >&2; exit 1; }
  "$m" train "$corpus" "$work/held" --days 1-25 "${train_inputs[@]}" >/dev/null
  "$m" extract "$corpus" --days 26-31 > "$work/held.txt"
  "$m" analyze --model "$work/held" < "$work/held.txt" > "$work/held_out.txt"
  echo "Held-out days 26-31 (trained on 1-25):"
  "$m" eval --tagged-gold "$corpus" --days 26-31 --test "$work/held_out.txt"
fi
