#!/usr/bin/env bash
# Compares Morvexa with cppjieba, the C++ segmenter bundled in the npm package
# nodejieba, on the SIGHAN 2005 PKU test set: scores both with `morvexa eval`
# against the same gold and training word list, and reports their speed.
#   scripts/compare_cppjieba.sh
#
# The peer is fetched at run time, for comparison only, into a cache directory
# outside the tree ($MORVEXA_PEERS_DIR, default ~/.cache/morvexa-peers): npm
# installs nodejieba with its install script skipped (it would try to download
# a prebuilt binary) and node-gyp compiles the addon against the local Node
# headers. Missing Debian packages (nodejs, npm, libnode-dev, node-gyp) are
# installed with apt-get (needs root).
#
# Segmentations scored:
#   cppjieba-cut      nodejieba.cut(text): MixSegment with the HMM switched off
#                     (the binding's default; cppjieba's own default is on)
#   cppjieba-cut-hmm  nodejieba.cut(text, true): MixSegment with the HMM
#   morvexa           `morvexa analyze --no-tags` with the shipped model
# Speeds: cppjieba is timed inside node with the dictionary preloaded (node
# start-up, dictionary loading and file I/O excluded; the binding's string
# conversions included), and again through a small C++ driver on the same
# headers and dictionaries, which shows the binding's share. Morvexa is timed
# as a whole run of the program and as the library's analysis alone
# (bench/segment_bench). Peer timings are the best of $PASSES passes.
set -euo pipefail
# shellcheck source=lib/build_tool.sh
source "$(dirname "$0")/lib/build_tool.sh"
shared="${MORVEXA_SHARED_DIR:-$root/../shared}/data/pku-test"
peers="${MORVEXA_PEERS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/morvexa-peers}"
version="${NODEJIEBA_VERSION:-3.5.8}"
passes="${PASSES:-3}"
jobs="$(nproc)"

apt_updated=0
apt_install() {
  echo "installing: $*" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if [ "$apt_updated" -eq 0 ]; then
    $sudo apt-get update -qq
    apt_updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@" >/dev/null
}

# --- the peer: node, Node headers, node-gyp, nodejieba built from source
command -v node >/dev/null 2>&1 || apt_install nodejs
command -v npm >/dev/null 2>&1 || apt_install npm
nodedir="$(dirname "$(dirname "$(readlink -f "$(command -v node)")")")"
if [ ! -f "$nodedir/include/node/node_api.h" ]; then
  apt_install libnode-dev
  nodedir=/usr
fi
gyp="$(npm root -g)/npm/node_modules/node-gyp/bin/node-gyp.js"
if [ ! -f "$gyp" ]; then
  command -v node-gyp >/dev/null 2>&1 || apt_install node-gyp
  gyp="$(command -v node-gyp)"
fi
python="$(command -v python3)"
[ -x /usr/bin/python3 ] && python=/usr/bin/python3

nj="$peers/nodejieba-$version"
pkg="$nj/node_modules/nodejieba"
addon="$pkg/build/Release/nodejieba.node"
if ! node -e "require(process.argv[1])" "$addon" >/dev/null 2>&1; then
  mkdir -p "$nj"
  [ -f "$nj/package.json" ] || echo '{ "private": true }' > "$nj/package.json"
  if [ ! -f "$pkg/binding.gyp" ]; then
    echo "installing nodejieba@$version into $nj" >&2
    (cd "$nj" && npm install --ignore-scripts --no-audit --no-fund --loglevel=error \
       "nodejieba@$version" >/dev/null)
  fi
  echo "building the nodejieba addon from source" >&2
  (cd "$pkg" && PYTHON="$python" node "$gyp" rebuild --release --nodedir="$nodedir" \
     -j "$jobs" > "$nj/build.log" 2>&1) || {
    echo "node-gyp failed; see $nj/build.log" >&2
    exit 1
  }
  node -e "require(process.argv[1])" "$addon"
fi
cppjieba="$pkg/submodules/cppjieba"

# --- Morvexa (the benchmarks need libbenchmark-dev), in an existing build directory's own type, else Release
"$root/scripts/deps.sh"
configure_build
build_tool segment_bench
echo "morvexa build type: $(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")" >&2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
iconv -f gbk -t utf-8 "$shared/pku_test.txt" > "$work/pku_test.txt"
gbk_bytes=$(wc -c < "$shared/pku_test.txt")
utf8_bytes=$(wc -c < "$work/pku_test.txt")

# Words are joined by two spaces; tokens that are only white space (line
# ends, ideographic spaces) are dropped, as in compare_jieba.sh.
cat > "$work/nodejieba_seg.js" <<'JS'
const fs = require("fs");
const nodejieba = require(process.argv[2]);
const [input, output, hmmArg, passesArg] = process.argv.slice(3);
const hmm = hmmArg === "1";
const cut = hmm ? (l) => nodejieba.cut(l, true) : (l) => nodejieba.cut(l);
nodejieba.load();
const lines = fs.readFileSync(input, "utf8").split("\n");
if (lines.length && lines[lines.length - 1] === "") lines.pop();
let best = Infinity;
let out = null;
for (let pass = 0; pass < Number(passesArg); pass++) {
  const start = process.hrtime.bigint();
  const words = lines.map(cut);
  const ns = Number(process.hrtime.bigint() - start);
  if (ns < best) best = ns;
  if (out === null) out = words;
}
fs.writeFileSync(output, out.map((w) => w.filter((x) => x.trim() !== "").join("  ")).join("\n") + "\n");
console.log(best);
JS

cat > "$work/cppjieba_seg.cpp" <<'CPP'
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cppjieba/Jieba.hpp"

namespace {

bool IsBlank(const std::string& word) {
    for (size_t i = 0; i < word.size();) {
        if (word[i] == ' ' || word[i] == '\t' || word[i] == '\r' || word[i] == '\n') {
            ++i;
        } else if (word.compare(i, 3, "\xE3\x80\x80") == 0) {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// cppjieba_seg DICT_DIR HMM(0|1) PASSES INPUT OUTPUT: prints the best pass in ns.
int main(int argc, char** argv) {
    if (argc != 6) return 2;
    const std::string dir = argv[1];
    const bool hmm = std::string(argv[2]) == "1";
    const int passes = std::atoi(argv[3]);
    cppjieba::Jieba jieba(dir + "jieba.dict.utf8", dir + "hmm_model.utf8",
                          dir + "user.dict.utf8", dir + "idf.utf8", dir + "stop_words.utf8");
    std::ifstream in(argv[4], std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<std::vector<std::string>> words(lines.size());
    long long best = -1;
    for (int pass = 0; pass < passes; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < lines.size(); ++i) jieba.Cut(lines[i], words[i], hmm);
        const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        if (best < 0 || ns < best) best = ns;
    }
    std::ofstream out(argv[5], std::ios::binary);
    for (const auto& line : words) {
        bool first = true;
        for (const auto& word : line) {
            if (IsBlank(word)) continue;
            out << (first ? "" : "  ") << word;
            first = false;
        }
        out << '\n';
    }
    std::printf("%lld\n", best);
    return 0;
}
CPP
g++ -std=c++17 -O3 -DNDEBUG -DLOGGING_LEVEL=LL_WARNING -w -I"$cppjieba/include" \
  -I"$cppjieba/deps/limonp/include" "$work/cppjieba_seg.cpp" -o "$work/cppjieba_seg"

now() { date +%s%N; }
# rate NS: seconds, GBK bytes/s, UTF-8 bytes/s of the PKU test text.
rate() {
  awk -v g="$gbk_bytes" -v u="$utf8_bytes" -v ns="$1" \
    'BEGIN { s = ns / 1e9; printf "%7.3f s  %6.2f MB/s GBK  %6.2f MB/s UTF-8", s, g / s / 1e6, u / s / 1e6 }'
}
# bench_rate NAME: Google Benchmark's bytes/s (over the GBK text) as ns per pass.
bench_rate() {
  "$python" - "$work/bench.json" "$1" "$gbk_bytes" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b["name"].startswith(sys.argv[2])]
print(int(int(sys.argv[3]) / runs[0]["bytes_per_second"] * 1e9) if runs else 0)
PY
}

dict="$cppjieba/dict/"
node_cut_ns=$(node "$work/nodejieba_seg.js" "$pkg" "$work/pku_test.txt" "$work/cppjieba-cut_out.txt" 0 "$passes")
node_hmm_ns=$(node "$work/nodejieba_seg.js" "$pkg" "$work/pku_test.txt" "$work/cppjieba-cut-hmm_out.txt" 1 "$passes")
cpp_cut_ns=$("$work/cppjieba_seg" "$dict" 0 "$passes" "$work/pku_test.txt" "$work/cpp_cut.txt")
cpp_hmm_ns=$("$work/cppjieba_seg" "$dict" 1 "$passes" "$work/pku_test.txt" "$work/cpp_hmm.txt")

t0=$(now)
"$m" analyze --model "$root/data" --no-tags < "$work/pku_test.txt" > "$work/morvexa_out.txt"
t1=$(now)
"$m" analyze --model "$root/data" --no-tags < /dev/null > /dev/null
t2=$(now)
"$build/bench/segment_bench" --benchmark_out="$work/bench.json" --benchmark_out_format=json \
  > "$work/bench.txt" 2>&1
para_ns=$(bench_rate ParagraphProcess)
seg_ns=$(bench_rate SegmentOnly)

for who in cppjieba-cut cppjieba-cut-hmm morvexa; do
  echo "== $who"
  "$m" eval --gold "$shared/pku_test_gold.txt" --test "$work/${who}_out.txt" \
    --words "$shared/pku_training_words.txt"
done
for pair in "cut cppjieba-cut" "hmm cppjieba-cut-hmm"; do
  set -- $pair
  cmp -s "$work/cpp_$1.txt" "$work/$2_out.txt" ||
    echo "note: the C++ driver's $2 output differs from node's" >&2
done

echo "== speed over the PKU test text: $gbk_bytes bytes GBK, $utf8_bytes bytes UTF-8"
echo "   (cppjieba reads UTF-8, Morvexa's library GBK; rates are the same text per second)"
echo "cppjieba cut       via node, dictionary preloaded: $(rate "$node_cut_ns")"
echo "cppjieba cut+HMM   via node, dictionary preloaded: $(rate "$node_hmm_ns")"
echo "cppjieba cut       C++ driver, same dictionaries:  $(rate "$cpp_cut_ns")"
echo "cppjieba cut+HMM   C++ driver, same dictionaries:  $(rate "$cpp_hmm_ns")"
echo "morvexa whole run (load, convert, analyse, write): $(rate $((t1 - t0)))"
echo "morvexa start-up alone (model loading, no text):   $(awk -v ns=$((t2 - t1)) 'BEGIN { printf "%7.3f s", ns / 1e9 }')"
if [ "$para_ns" -gt 0 ]; then
  echo "morvexa ParagraphProcess, no tags (segment_bench): $(rate "$para_ns")"
  echo "morvexa segmentation only (segment_bench):         $(rate "$seg_ns")"
else
  echo "morvexa segment_bench: no result (see its output)"
fi
