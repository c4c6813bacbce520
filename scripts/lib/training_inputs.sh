# shellcheck shell=bash
# The outside inputs of the shipped model, derived at training time from
# Debian packages (never committed):
#   - rime-essay's essay.txt (LGPL-3), converted Traditional -> Simplified
#     with opencc's t2s.json: the supplementary vocabulary;
#   - the words of libime's Simplified Chinese pinyin dictionary sc.dict
#     (libime-data, LGPL-2.1+), dumped to text with libime_pinyindict
#     (libime-bin): the second word list, words without frequencies;
#   - opencc's TSCharacters table (libopencc-data, Apache-2.0), dumped to text
#     with opencc_dict: the Traditional -> Simplified character table.
# Source it, then call training_inputs DIR [install]: writes DIR/essay.txt,
# DIR/sc_words.txt and DIR/TSCharacters.txt and sets the array train_inputs to the trainer options
# that use them. Returns 1 when the packages are missing (and, with
# "install", cannot be installed with apt-get).
essay_list=/usr/share/rime-data/essay.txt
ts_table=/usr/share/opencc/TSCharacters.ocd2
pinyin_dict=/usr/share/libime/sc.dict

training_inputs() {
  local dir="$1" install="${2:-}"
  if [ ! -f "$essay_list" ] || [ ! -f "$ts_table" ] || ! command -v opencc >/dev/null 2>&1 ||
     ! command -v opencc_dict >/dev/null 2>&1 || [ ! -f "$pinyin_dict" ] ||
     ! command -v libime_pinyindict >/dev/null 2>&1; then
    [ "$install" = install ] || return 1
    local sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "installing: rime-essay opencc libopencc-data libime-data libime-bin" >&2
    $sudo apt-get update -qq >&2 && DEBIAN_FRONTEND=noninteractive \
      $sudo apt-get install -y -qq rime-essay opencc libopencc-data libime-data libime-bin >&2 || return 1
  fi
  opencc -c t2s.json -i "$essay_list" -o "$dir/essay.txt" || return 1
  # The dump has "word pinyin cost" lines, a word once per reading.
  libime_pinyindict -d "$pinyin_dict" "$dir/sc_dump.txt" || return 1
  cut -d' ' -f1 "$dir/sc_dump.txt" | LC_ALL=C sort -u > "$dir/sc_words.txt" || return 1
  opencc_dict -i "$ts_table" -o "$dir/TSCharacters.txt" -f ocd2 -t text || return 1
  # The choices measured best (data/EXPERIMENTS.md).
  train_inputs=(--supplement "$dir/essay.txt" --supplement-max-length 3 --supplement-min-association 2
                --supplement-max-confirmed-length 4 --supplement-min-long-association 9
                --supplement-skip-character-before-word --supplement-skip-full-names
                --supplement-tags-by-word-types --supplement-tags-from-both-ends --supplement-tags-by-length
                --supplement-tags-from-prefix-alone --supplement-titled-surnames
                --supplement-second "$dir/sc_words.txt" --supplement-second-frequency 10
                --supplement-second-keeps-character-before-word --supplement-skip-unconfirmed
                --traditional "$dir/TSCharacters.txt" --tag-unseen-characters)
}
