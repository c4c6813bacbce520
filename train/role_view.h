// The role view of a sentence: the units as the role tagger sees them, with
// given names, transliterated names, place and organisation names with a
// suffix and unknown words split as the dictionary would split an unknown
// one, each piece with its name role (lexicon/model_contract.h).
#ifndef MORVEXA_TRAIN_ROLE_VIEW_H
#define MORVEXA_TRAIN_ROLE_VIEW_H

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "train/corpus_reader.h"
#include "train/name_parts.h"
#include "train/sentence_units.h"

namespace morvexa {

class CPDAT;

// Word id (-1 for none) and role of each piece, in text order.
using RoleSequence = std::vector<std::pair<int32_t, uint8_t>>;

// How many names of each kind a role view split.
struct NameTally {
    int64_t givenNames = 0;         // two-character given names
    int64_t foreignNames = 0;       // transliterated person names
    int64_t placeNames = 0;         // place names with a suffix
    int64_t organisationNames = 0;  // organisation names with a suffix
    int64_t unknownWords = 0;       // rare nouns and verbs
    int64_t derivedWords = 0;       // words of a body and a word-forming suffix
};

// The role view of one sentence's units (sentence begin and end included)
// of paragraph `p`, whose gold view is `g`. Other words next to a person
// name take the roles of the words before and after it.
RoleSequence SentenceRoles(const std::vector<Unit>& units, const CorpusParagraph& p,
                           const GoldView& g, const CPDAT& dict, NameTally* tally);

// Adds a role view to the role counts per word id and the role transitions
// (kRoleCount x kRoleCount, row = earlier role).
void CountRoles(const RoleSequence& roles, std::vector<std::map<uint8_t, int64_t>>* roleCounts,
                std::vector<int64_t>* roleTransitions);

// The dictionary id of the single character at `text`.
int32_t CharacterId(const CPDAT& dict, const char* text);

}  // namespace morvexa

#endif
