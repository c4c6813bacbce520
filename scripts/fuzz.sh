#!/usr/bin/env bash
# Coverage-guided fuzzing of the public interface and the model loaders with
# libFuzzer, under AddressSanitizer and UndefinedBehaviorSanitizer:
#   scripts/fuzz.sh [SECONDS]      each target for SECONDS (default 600), one after another
#   MORVEXA_BUILD_DIR        the fuzz build goes to $MORVEXA_BUILD_DIR-fuzz (default build-fuzz)
#   MORVEXA_FUZZ_TARGETS     targets to run (default: all four, see fuzz/)
#   JOBS                     parallel build jobs (default 2)
# Corpora grow in BUILD/corpus/TARGET, starting from small generated seeds
# (BUILD/seeds/TARGET: invented sentences and word lists, and the files of a
# small model trained on a few invented sentences). A crash or violated
# property leaves its input as BUILD/artifacts/TARGET-*; the script then
# exits non-zero. One summary line per target: runs, coverage, corpus size.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
"$root/scripts/deps.sh"
"$root/scripts/deps-fuzz.sh"
build="${MORVEXA_BUILD_DIR:-$root/build}-fuzz"
targets="${MORVEXA_FUZZ_TARGETS:-analysis_fuzzer cxx_api_fuzzer file_process_fuzzer model_load_fuzzer user_dict_fuzzer}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" \
  -DMORVEXA_SANITIZE=address,undefined,fuzzer-no-link -DMORVEXA_LIBFUZZER=ON \
  -DMORVEXA_BUILD_TESTS=OFF -DMORVEXA_BUILD_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target morvexa_tool $targets -j"${JOBS:-2}" >/dev/null

# --- seeds, generated afresh (texts are invented here, not taken from any corpus)
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{analysis_fuzzer,cxx_api_fuzzer,file_process_fuzzer,user_dict_fuzzer,model_load_fuzzer}
gbk() { iconv -f utf-8 -t gbk; }
sentences=(
  "王小明昨天在上海参观了新开的科技馆。"
  "我们明天一起去公园散步，好吗？"
  "１９９８年３月５日，气温是－３．５度！"
  "Hello world 和 x86 处理器，价格 3.5% 上涨……"
  "“他说：‘今天天气很好。’”——第三十多个"
  $'北京大学的老师\r\n喜欢学生\n'
)
{ printf '\x02'; printf '這個臺灣電腦軟體 \xff\xfe 😀🇨🇳 한국어'; } > "$seeds/cxx_api_fuzzer/mixed"
i=0
for text in "${sentences[@]}"; do
  for mode in 00 09 72 7b; do
    { printf "\\x$mode"; printf '%s' "$text" | gbk; } > "$seeds/analysis_fuzzer/s$i-$mode"
  done
  { printf '\x01'; printf '%s\n%s' "$text" "$text" | gbk; } > "$seeds/file_process_fuzzer/s$i"
  for mode in 00 03 0c 0e; do
    { printf "\x$mode"; printf '%s' "$text"; } > "$seeds/cxx_api_fuzzer/s$i-$mode"
  done
  i=$((i + 1))
done
{ printf '\x00'; head -c 10300 /dev/zero | tr '\0' 'a'; printf '\n'; } \
  > "$seeds/file_process_fuzzer/long-line"
printf '北京大学 nt\n喜欢学习 v\nabc\n  \n很高兴地 zz extra\ntoolong toolongtag\n' | gbk \
  > "$seeds/user_dict_fuzzer/list"
printf '中国人 nz\r\n中国 ns\n中国人\n' | gbk > "$seeds/user_dict_fuzzer/repeated"

small_corpus="$build/small-corpus.txt"
small_model="$build/small-model"
cat <<'TXT' | gbk > "$small_corpus"
20990101-01-001-001/m  王/nr  小明/nr  昨天/t  在/p  上海/ns  参观/v  了/u  新/a  科技馆/n  。/w  
20990101-01-001-002/m  我们/r  明天/t  一起/d  去/v  公园/n  散步/v  ，/w  好/a  吗/y  ？/w  
20990101-01-001-003/m  [北京/ns  大学/n]nt  的/u  老师/n  喜欢/v  学生/n  。/w  
20990102-01-001-001/m  １９９８年/t  ３月/t  ５日/t  ，/w  气温/n  是/v  －３．５/m  度/q  ！/w  
20990102-01-001-002/m  “/w  他/r  说/v  ：/w  今天/t  天气/n  很/d  好/a  。/w  ”/w  
20990102-01-001-003/m  克林顿/nr  访问/v  [中国/ns  人民/n  大学/n]nt  ，/w  x86/nx  处理器/n  三十/m  多/m  个/q  。/w  
TXT
rm -rf "$small_model"
"$build/morvexa" train "$small_corpus" "$small_model" >/dev/null
export MORVEXA_FUZZ_SMALL_MODEL="$small_model"
if [[ " $targets " == *" model_load_fuzzer "* ]]; then
  MORVEXA_FUZZ_WRITE_SEEDS="$seeds/model_load_fuzzer" "$build/fuzz/model_load_fuzzer" >/dev/null
fi

# --- the runs
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1"
mkdir -p "$build/artifacts" "$build/logs"
cd "$build/logs"  # the library's debug log is written to the working directory
status=0
for target in $targets; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  # Longest input: analysis repeats short texts past the sentence limit
  # itself, file analysis needs lines over 10239 bytes, the user dictionary
  # lines over 3071, model loading the 65540-byte character table.
  case "$target" in
    analysis_fuzzer) max_len=4096 ;;
    file_process_fuzzer) max_len=32768 ;;
    user_dict_fuzzer) max_len=8192 ;;
    *) max_len=70000 ;;
  esac
  log="$build/logs/$target.log"
  if "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=60 \
      -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$corpus" "$seeds/$target" >"$log" 2>&1; then
    result="ok"
  else
    result="FAILED (see $log)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  echo "$target: $result, ${runs:-?} runs in ${seconds} s, cov ${cov:-?}, corpus ${corp:-?} inputs"
done
exit "$status"
