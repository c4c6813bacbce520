// The second stage of training: every corpus paragraph run through the
// engine's pre-processor under the full dictionary, counting what the engine
// will see (words, word pairs, tags, tag transitions) and, on the role view,
// name roles.
#ifndef MORVEXA_TRAIN_COUNTING_H
#define MORVEXA_TRAIN_COUNTING_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "train/corpus_reader.h"
#include "train/name_parts.h"
#include "train/role_view.h"
#include "train/sentence_units.h"

namespace morvexa {

class CCharset;

// Counts indexed by word id (the size of the dictionary) or by code.
struct ModelCounts {
    std::vector<int64_t> unigram;
    std::unordered_map<uint64_t, int64_t> bigram;  // (first id << 32 | second id) -> count
    std::vector<std::map<uint8_t, int64_t>> tagCounts;
    std::vector<std::map<uint8_t, int64_t>> roleCounts;
    std::vector<int64_t> tagTransitions;   // kTagCount x kTagCount
    std::vector<int64_t> roleTransitions;  // kRoleCount x kRoleCount
};

// What the counting saw besides the counts.
struct CorpusTally {
    int64_t paragraphs = 0;
    int64_t corpusWords = 0;      // gold words read
    int64_t engineSentences = 0;  // sentences as the engine splits them
    int64_t engineWords = 0;      // words counted, begin and end items excluded
    NameTally names;
};

// Counts `paragraphs` under `dict` (installed as the process's special
// words), whose size is `wordCount`. `foreignCharacters` and `statistics`
// come from the vocabulary stage. Every person name split in the role view
// also counts as the tag nr of the person-name placeholder word.
ModelCounts CountCorpus(const std::vector<const CorpusParagraph*>& paragraphs,
                        const CCharset& charset, const UnitDictionary& dict, size_t wordCount,
                        const std::set<std::string>& foreignCharacters,
                        const WordStatistics& statistics, CorpusTally* tally);

}  // namespace morvexa

#endif
