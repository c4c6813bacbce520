#!/usr/bin/env bash
# Segments the SIGHAN 2005 PKU test text with jieba (default mode, HMM on) and
# with Morvexa's shipped model, scores both with `morvexa eval` against the
# same gold and training word list, and reports their speed:
#   scripts/compare_jieba.sh
# Installs the Debian package python3-jieba when it is missing (needs root).
set -euo pipefail
# shellcheck source=lib/build_tool.sh
source "$(dirname "$0")/lib/build_tool.sh"
shared="${MORVEXA_SHARED_DIR:-$root/../shared}/data/pku-test"
py=/usr/bin/python3
if ! "$py" -c 'import jieba' 2>/dev/null; then
  echo "installing python3-jieba" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y python3-jieba >/dev/null
fi
configure_build
build_tool
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
iconv -f gbk -t utf-8 "$shared/pku_test.txt" > "$work/pku_test.txt"
bytes=$(wc -c < "$shared/pku_test.txt")
now() { date +%s%N; }
rate() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { s = (b - a) / 1e9; printf "%.2f s, %.0f GBK bytes/s", s, n / s }'; }

# jieba: dictionary loading is done before the clock starts, as Morvexa's
# model loading is part of its own run below (a fair upper bound for us).
cat > "$work/jieba_seg.py" <<'PY'
import sys, time
import jieba
jieba.setLogLevel(60)
jieba.initialize()
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
if lines and lines[-1] == "":
    lines.pop()
start = time.perf_counter()
out = ["  ".join(w for w in jieba.cut(l, HMM=True) if w.strip()) for l in lines]
elapsed = time.perf_counter() - start
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(out) + "\n")
print("%d" % int(elapsed * 1e9))
PY
jieba_ns=$("$py" "$work/jieba_seg.py" "$work/pku_test.txt" "$work/jieba_out.txt")
t0=$(now)
"$m" analyze --model "$root/data" --no-tags < "$work/pku_test.txt" > "$work/morvexa_out.txt"
t1=$(now)

for who in jieba morvexa; do
  echo "== $who"
  "$m" eval --gold "$shared/pku_test_gold.txt" --test "$work/${who}_out.txt" \
    --words "$shared/pku_training_words.txt"
done
echo "== speed over $bytes bytes of PKU test text"
echo "jieba (segmentation only, dictionary preloaded): $(rate "$bytes" 0 "$jieba_ns")"
echo "morvexa (whole run: model loading, analysis, output): $(rate "$bytes" "$t0" "$t1")"
