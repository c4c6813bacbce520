// One atom, candidate word or chosen word of a sentence.
#ifndef MORVEXA_SEGMENT_WORD_ITEM_H
#define MORVEXA_SEGMENT_WORD_ITEM_H

#include <cstdint>

#include "lexicon/model_contract.h"

namespace morvexa {

// Mark byte values written by segmentation and later stages. During
// segmentation an atom's mark is its character class.
enum : uint8_t {
    kMarkString = kClassLetter,     // digit run that took in a letter
    kMarkNumber = kClassNumeral,    // numeral run that stayed a number
    kMarkLineEnd = kClassLineEnd,   // written without tag and space, gives no record
    kMarkUserWord = 101,            // first item of a user-dictionary word at output
    kMarkRecognisedWord = 102,      // 'f': a word the name automaton joined (person, place,
                                    // organisation, unknown noun or verb) or a field word
    kMarkSentenceBegin = 120,
    kMarkSentenceEnd = 121,
    kMarkNone = 255,
};

struct WordItem {
    int32_t wordId = -1;  // core dictionary id, or -1
    int32_t start = -1;   // byte offset from the sentence's first byte
    int32_t end = -1;     // byte offset just past the word
    double weight = 0.0;  // unigram frequency, written by best-path segmentation
    uint8_t mark = kMarkNone;
    uint8_t tag = kNoTag;
};

static_assert(sizeof(WordItem) == 32, "WordItem is a 32-byte record");

}  // namespace morvexa

#endif
