// The first stage of training: which words the core dictionary holds. The
// corpus is read under a dictionary of the special words only, to learn
// which corpus words the engine can see as words; name characters, every
// GB2312 Chinese character and the supplementary lexicon complete the list.
#ifndef MORVEXA_TRAIN_VOCABULARY_H
#define MORVEXA_TRAIN_VOCABULARY_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "train/corpus_reader.h"
#include "train/name_parts.h"
#include "train/sentence_units.h"
#include "train/supplement.h"

namespace morvexa {

class CCharset;

// White space the corpus never shows: ASCII space, tab and the full-width
// space U+3000. Each is a word of the core dictionary (see floors.h).
extern const char* const kWhiteSpaceWords[3];

// The words every model holds whatever the corpus: the special words, the
// full-width marks the atom rules look up for ASCII punctuation and white
// space, in this order (their ids come first).
std::vector<std::string> FixedModelWords();

// The dictionary of the first pass: FixedModelWords(), then the corpus words
// that begin with a magnitude character followed by an ordinary one (千瓦,
// 千伏). The pre-processor ends a digit run before such a word, so the first
// pass must know them to see 220 千伏 as the corpus writes it.
std::vector<std::string> BootWords(const std::vector<const CorpusParagraph*>& paragraphs,
                                   const std::vector<uint8_t>& classes);

struct Vocabulary {
    std::vector<std::string> words;            // dictionary words in id order, fixed words first
    std::set<std::string> nameCharacters;      // Chinese characters added for unknown names
    std::set<std::string> supplementary;       // words added from the supplementary lexicon
    std::vector<SupplementWord> listWords;     // words added from the supplementary vocabulary
    std::set<std::string> foreignCharacters;   // characters of transliterated names
    WordStatistics statistics;                 // corpus word and character counts
    // Bracketed compounds with the counts of their codes.
    std::map<std::string, std::map<uint8_t, int64_t>> compounds;
};

// Reads `paragraphs` under `boot`, a dictionary of BootWords() (or of
// FixedModelWords() only), and returns the vocabulary with words of the
// corpus, of names, of the supplementary lexicon (words of two or more
// characters) and the words of `list` that `rules` let in (train/supplement.h).
// `classes` is the character class of every code.
Vocabulary CollectVocabulary(const std::vector<const CorpusParagraph*>& paragraphs,
                             const CCharset& charset, const UnitDictionary& boot,
                             const std::vector<uint8_t>& classes,
                             const std::vector<std::string>& supplementaryWords,
                             const std::vector<ListWord>& list = {},
                             const SupplementRules& rules = SupplementRules());

}  // namespace morvexa

#endif
