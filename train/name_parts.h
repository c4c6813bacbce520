// The gold view of a corpus paragraph: where its words lie in the paragraph
// text and which of them the role model learns as parts of names and
// unknown words.
#ifndef MORVEXA_TRAIN_NAME_PARTS_H
#define MORVEXA_TRAIN_NAME_PARTS_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "train/corpus_reader.h"

namespace morvexa {

// A person name in the corpus is a surname word followed by a given-name
// word, each of one or two characters, both tagged nr. A transliterated name
// is an nr word of two or more characters outside that pattern. A rare noun
// or verb whose characters are bound stands for an unknown word.
enum class NamePart {
    kNone, kSurname, kGivenOne, kGivenTwo, kForeign, kPlace, kForeignPlace, kOrganisation,
    kUnknownNoun, kUnknownVerb, kDerivedNoun, kDerivedVerb
};

// How often each corpus word occurs, and each Chinese character in corpus
// words and alone.
struct WordStatistics {
    std::unordered_map<std::string, int64_t> words;
    std::unordered_map<std::string, int64_t> characters;  // occurrences inside Chinese words
    std::unordered_map<std::string, int64_t> alone;       // occurrences as a one-character word
    // Tags of each word of two or three Chinese characters, with counts.
    std::unordered_map<std::string, std::map<std::string, int64_t>> shortWordTags;
    // Word-forming suffixes (FindDerivedSuffixes): kDerivedNoun or kDerivedVerb.
    std::unordered_map<std::string, NamePart> derivedSuffixes;
};

void CountWord(const CorpusWord& word, WordStatistics* stats);

// Fills stats->derivedSuffixes from the counted words: the characters that
// end many distinct corpus words made of a corpus word and that character,
// with the part (noun or verb) most of those words take.
void FindDerivedSuffixes(WordStatistics* stats);

// True for whole two-byte characters whose lead bytes are all Chinese (0xB0 up).
bool IsChineseCharacters(const std::string& word);

// Gold words of a paragraph with their byte positions and name parts.
struct GoldView {
    std::vector<int> starts, ends;
    std::vector<int> wordAt;       // byte -> gold word covering it
    std::vector<char> isBoundary;  // byte offset -> a gold word starts or ends here
    std::vector<NamePart> names;
};

// The gold view of `p`, whose text is `length` bytes. Transliterated place
// names are found only with `foreignChars` (the characters of transliterated
// person names), unknown words only with `stats`.
GoldView MakeGoldView(const CorpusParagraph& p, size_t length,
                      const std::set<std::string>* foreignChars = nullptr,
                      const WordStatistics* stats = nullptr);

}  // namespace morvexa

#endif
