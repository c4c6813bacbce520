#!/usr/bin/env bash
# Scores the shipped model (or MODEL_DIR) on the UD Chinese GSDSimp dev split:
#   scripts/eval_ud.sh [MODEL_DIR]
# The gold words are the FORM column of the token lines (multiword-token
# ranges "N-M" and empty nodes "N.M" skipped), the input the forms joined
# without spaces. OOV and IV recall are against the training corpus's words.
# The treebank follows a CTB-like word standard, not the PKU one, so part of
# any difference is a difference of standard.
set -euo pipefail
# shellcheck source=lib/build_tool.sh
source "$(dirname "$0")/lib/build_tool.sh"
shared="${MORVEXA_SHARED_DIR:-$root/../shared}/data"
model="${1:-$root/data}"
configure_build
build_tool
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
awk -F'\t' '
  /^#/ { next }
  NF == 0 { if (n > 0) { print line > gold; print text > input }; line = ""; text = ""; n = 0; next }
  $1 ~ /[-.]/ { next }
  { line = (n > 0 ? line "  " : "") $2; text = text $2; ++n }
  END { if (n > 0) { print line > gold; print text > input } }
' gold="$work/ud_gold.txt" input="$work/ud_input.txt" "$shared/ud-gsdsimp-dev/zh_gsdsimp-ud-dev.conllu"
"$m" extract "$shared/people-daily-199801.txt" --words | tr -s ' ' '\n' | sort -u > "$work/corpus_words.txt"
start=$(date +%s%N)
"$m" analyze --model "$model" --no-tags < "$work/ud_input.txt" > "$work/ud_out.txt"
end=$(date +%s%N)
echo "UD GSDSimp dev (analysed in $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", (b - a) / 1e9 }') s):"
"$m" eval --gold "$work/ud_gold.txt" --test "$work/ud_out.txt" --words "$work/corpus_words.txt"
