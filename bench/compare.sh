#!/usr/bin/env bash
# Whole-process speed and memory of Morvexa against its peers cppjieba and
# jieba on a 10 MB UTF-8 text:
#   bench/compare.sh
#
# The text is the PKU test text converted to UTF-8 and repeated $REPEAT
# times (default 20), built once into a cache folder outside the tree
# ($MORVEXA_BENCH_CACHE, default ~/.cache/morvexa-bench), with a GBK copy for
# the C interface. The peers are obtained at run time into
# $MORVEXA_PEERS_DIR (default ~/.cache/morvexa-peers) and never enter the
# tree: cppjieba's headers and dictionaries come from the npm package
# nodejieba (`npm pack`, package/submodules/cppjieba), compiled with -O2
# against bench/peer_cppjieba.cpp; jieba is Debian's python3-jieba
# (installed with apt-get when missing), driven by bench/peer_jieba.py.
#
# Each row pairs one of ours with one peer; the two run alternately, one
# warm-up each, then $RUNS timed runs each (default 5), all on the same input
# with output to /dev/null. Columns: MB/s of UTF-8 input (median, min, max
# over the runs), the speed ratio ours/peer per pair of runs (peer wall time
# over ours: above 1 means ours is faster; median, min, max), start-up time
# (median wall time over empty input: model loading) and peak resident memory
# (largest over the runs, /usr/bin/time's %M). Ours: the program, the C API
# on GBK (bench/capi_lines), the C++ API on UTF-8 (bench/cxx_lines) and the
# Python package (bench/python_lines.py, installed into a virtual environment
# of the cache; PYTHON=0 skips it). ROWS="1 3" runs only those rows. JIEBA=0 skips the jieba rows
# (jieba is slow: about a minute per pass at default settings); JIEBA_TAGS=1
# adds jieba.posseg (several minutes per run).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MORVEXA_BUILD_DIR:-$root/build}"
shared="${MORVEXA_SHARED_DIR:-$root/../shared}"
cache="${MORVEXA_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvexa-bench}"
peers="${MORVEXA_PEERS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/morvexa-peers}"
version="${NODEJIEBA_VERSION:-3.5.8}"
runs="${RUNS:-5}"
repeat="${REPEAT:-20}"
py=/usr/bin/python3
mkdir -p "$cache" "$peers"

# --- the text
utf8="$cache/pku_test_x$repeat.utf8"
gbk="$cache/pku_test_x$repeat.gbk"
if [ ! -s "$utf8" ] || [ ! -s "$gbk" ]; then
  src="$shared/data/pku-test/pku_test.txt"
  iconv -f gbk -t utf-8 "$src" > "$cache/pku_test.utf8"
  : > "$utf8.tmp"
  : > "$gbk.tmp"
  for _ in $(seq "$repeat"); do
    cat "$cache/pku_test.utf8" >> "$utf8.tmp"
    cat "$src" >> "$gbk.tmp"
  done
  mv "$utf8.tmp" "$utf8"
  mv "$gbk.tmp" "$gbk"
fi
bytes=$(wc -c < "$utf8")

# --- the peers
apt_install() {
  if [ ! -f "$cache/.apt-updated" ]; then apt-get update -qq && touch "$cache/.apt-updated"; fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
}
cppjieba_bin="$peers/peer_cppjieba-$version"
cppjieba_dir="$peers/nodejieba-$version/package/submodules/cppjieba"
if [ ! -x "$cppjieba_bin" ] || [ "$root/bench/peer_cppjieba.cpp" -nt "$cppjieba_bin" ]; then
  if [ ! -d "$cppjieba_dir/include" ]; then
    command -v npm >/dev/null || apt_install npm
    (cd "$peers" && npm pack --silent "nodejieba@$version" >/dev/null)
    mkdir -p "$peers/nodejieba-$version"
    tar -xzf "$peers/nodejieba-$version.tgz" -C "$peers/nodejieba-$version"
  fi
  g++ -std=c++17 -O2 -DNDEBUG -DLOGGING_LEVEL=LL_WARNING -w -I"$cppjieba_dir/include" \
    -I"$cppjieba_dir/deps/limonp/include" "$root/bench/peer_cppjieba.cpp" -o "$cppjieba_bin"
fi
if [ "${JIEBA:-1}" != 0 ] && ! "$py" -c 'import jieba' 2>/dev/null; then
  apt_install python3-jieba
fi

# --- ours
cmake --build "$build" --target morvexa_tool capi_lines cxx_lines -j2 >/dev/null
m="$build/morvexa"
capi="$build/bench/capi_lines"
cxx="$build/bench/cxx_lines"
# The Python package, installed afresh from this tree into a virtual
# environment of the cache (PYTHON=0 skips its row).
venv="$cache/venv"
if [ "${PYTHON:-1}" != 0 ]; then
  [ -x "$venv/bin/python" ] || "$py" -m venv --system-site-packages "$venv"
  "$venv/bin/python" -m pip install --quiet --no-index --no-build-isolation --force-reinstall \
    --no-deps "$root/bindings/python" >/dev/null
fi

q() { printf '%q' "$1"; }
ours_analyze="$(q "$m") analyze --model $(q "$root/data")"
ours_capi="$(q "$capi") $(q "$root/data")"
ours_cxx="$(q "$cxx") $(q "$root/data")"
ours_python="$(q "$venv/bin/python") $(q "$root/bench/python_lines.py")"
peer_tags="$(q "$cppjieba_bin") $(q "$cppjieba_dir/dict") tags"
peer_words="$(q "$cppjieba_bin") $(q "$cppjieba_dir/dict") words"
jieba_words="$py $(q "$root/bench/peer_jieba.py")"

raw="$(mktemp)"
trap 'rm -f "$raw" "$raw.t"' EXIT

# timed LABEL RUN INPUT COMMAND: one run, appends "LABEL RUN wall_s rss_kb".
timed() {
  local label="$1" run="$2" input="$3" command="$4" t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$raw.t" bash -c "exec $command" < "$input" > /dev/null
  t1=$(date +%s%N)
  echo "$label $run $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }') $(tail -1 "$raw.t")" >> "$raw"
}

# pair ROW OURS_LABEL OURS_INPUT OURS_COMMAND PEER_LABEL PEER_COMMAND
pair() {
  local row="$1" ours="$2" ours_input="$3" ours_command="$4" peer="$5" peer_command="$6"
  if [ -n "${ROWS:-}" ] && [[ " $ROWS " != *" $row "* ]]; then return; fi
  echo "row $row|$ours|$peer" >> "$raw"
  for i in $(seq 0 "$runs"); do  # run 0 is the warm-up
    timed "ours$row" "$i" "$ours_input" "$ours_command"
    timed "peer$row" "$i" "$utf8" "$peer_command"
  done
  for i in 1 2 3 4 5; do
    timed "oursinit$row" "$i" /dev/null "$ours_command"
    timed "peerinit$row" "$i" /dev/null "$peer_command"
  done
  echo "  done: $ours vs $peer" >&2
}

echo "text: $bytes bytes of UTF-8 (PKU test text x$repeat); $runs runs after a warm-up" >&2
pair 1 "morvexa analyze, tags, 1 thread" "$utf8" "$ours_analyze --threads 1" \
  "cppjieba MixSegment+PosTagger" "$peer_tags"
pair 2 "morvexa analyze, tags, 2 threads" "$utf8" "$ours_analyze --threads 2" \
  "cppjieba MixSegment+PosTagger" "$peer_tags"
pair 3 "morvexa analyze, no tags, 1 thread" "$utf8" "$ours_analyze --no-tags --threads 1" \
  "cppjieba MixSegment" "$peer_words"
pair 4 "morvexa analyze, no tags, 2 threads" "$utf8" "$ours_analyze --no-tags --threads 2" \
  "cppjieba MixSegment" "$peer_words"
pair 5 "C API on GBK, tags" "$gbk" "$ours_capi 1" "cppjieba MixSegment+PosTagger" "$peer_tags"
pair 6 "C API on GBK, no tags" "$gbk" "$ours_capi 0" "cppjieba MixSegment" "$peer_words"
pair 7 "C++ API on UTF-8, tags" "$utf8" "$ours_cxx 1" "cppjieba MixSegment+PosTagger" "$peer_tags"
pair 8 "C++ API on UTF-8, no tags" "$utf8" "$ours_cxx 0" "cppjieba MixSegment" "$peer_words"
if [ "${PYTHON:-1}" != 0 ]; then
  pair 11 "Python package, tag()" "$utf8" "$ours_python tags" "cppjieba MixSegment+PosTagger" "$peer_tags"
  pair 12 "Python package, lcut()" "$utf8" "$ours_python words" "cppjieba MixSegment" "$peer_words"
fi
if [ "${JIEBA:-1}" != 0 ]; then
  pair 9 "morvexa analyze, no tags, 1 thread" "$utf8" "$ours_analyze --no-tags --threads 1" \
    "jieba cut (HMM)" "$jieba_words"
  if [ "${JIEBA_TAGS:-0}" = 1 ]; then
    pair 10 "morvexa analyze, tags, 1 thread" "$utf8" "$ours_analyze --threads 1" \
      "jieba posseg" "$jieba_words tags"
  fi
fi

"$py" - "$raw" "$bytes" <<'PY'
import statistics, sys
raw, size = sys.argv[1], int(sys.argv[2])
rows, runs = [], {}
for line in open(raw):
    if line.startswith("row "):
        number, ours, peer = line[4:].rstrip("\n").split("|")
        rows.append((number, ours, peer))
        continue
    label, run, wall, rss = line.split()
    runs.setdefault(label, {})[int(run)] = (float(wall), int(rss))

def timed(label):
    return [v for k, v in sorted(runs.get(label, {}).items()) if k > 0]  # run 0: warm-up

def figure(values, fmt):
    return (fmt % statistics.median(values)) + " (" + (fmt % min(values)) + "-" + (fmt % max(values)) + ")"

print("%-40s %-22s %-22s %8s %8s" % ("", "MB/s med (min-max)", "ours/peer med (min-max)", "init s", "RSS MB"))
for number, ours, peer in rows:
    o, p = timed("ours" + number), timed("peer" + number)
    if not o:
        print("%-40s %s" % (ours, "not measured"))
        continue
    rate = lambda r: [size / 1e6 / wall for wall, _ in r]
    ratios = [pw / ow for (ow, _), (pw, _) in zip(o, p)]
    init = lambda label: statistics.median(w for w, _ in timed(label))
    rss = lambda r: max(k for _, k in r) / 1024
    print("%-40s %-22s %-22s %8.3f %8.1f" % (ours, figure(rate(o), "%.2f"), figure(ratios, "%.2f"),
                                             init("oursinit" + number), rss(o)))
    print("%-40s %-22s %-22s %8.3f %8.1f" % ("  vs " + peer, figure(rate(p), "%.2f"), "",
                                             init("peerinit" + number), rss(p)))
PY
