// The third stage of training: counts the corpus cannot show. Special words,
// white space and supplementary words get a frequency and tag candidates
// (words of the supplementary vocabulary the counts chosen for them);
// characters get the name roles an unknown name may give them.
#ifndef MORVEXA_TRAIN_FLOORS_H
#define MORVEXA_TRAIN_FLOORS_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "segment/reserved_words.h"
#include "train/counting.h"
#include "train/supplement.h"

namespace morvexa {

class CPDAT;

// What the floors read besides the counts.
struct FloorInputs {
    const CPDAT* dict = nullptr;
    const std::vector<std::string>* wordText = nullptr;    // text of every word id
    SpecialWordIds ids;
    const std::vector<uint8_t>* classes = nullptr;          // class of every character code
    const std::set<std::string>* nameCharacters = nullptr;  // characters no corpus word is
    const std::set<std::string>* supplementary = nullptr;   // supplementary lexicon words
    int32_t supplementaryCount = 1;                         // their frequency
    const std::vector<SupplementWord>* listWords = nullptr; // supplementary vocabulary, with counts and tags
    int64_t givenNames = 0;                                 // split two-character given names
    // Characters the corpus never writes alone take the tags of the rare
    // single-character corpus words (TagUnseenCharacters).
    bool tagUnseenCharacters = false;
};

void ApplyFloors(const FloorInputs& in, ModelCounts* counts);

}  // namespace morvexa

#endif
