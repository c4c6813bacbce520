// First-order HMM Viterbi tagger; serves as person-name role tagger and as
// part-of-speech tagger, depending on the tables it is built over.
#ifndef MORVEXA_TAGGING_HMM_TAGGER_H
#define MORVEXA_TAGGING_HMM_TAGGER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lexicon/pos_table.h"
#include "segment/word_item.h"

namespace morvexa {

class CContextStat;

class CHMMTagger {
public:
    // tagTable gives each word id its candidate tags (in table order),
    // contextStat the tag transitions and totals; neither is owned, and both
    // must be non-null and outlive the tagger. vocabularySize multiplies the
    // emission smoothing constant; defaultTag is the only candidate
    // (frequency 0) of a word without entries. personNameId is the id of the
    // person-name placeholder in the tables' dictionary (-1: none).
    CHMMTagger(const CPOS* tagTable, const CContextStat* contextStat, double vocabularySize,
               uint8_t defaultTag, int32_t personNameId);
    virtual ~CHMMTagger() = default;
    CHMMTagger(const CHMMTagger&) = delete;
    CHMMTagger& operator=(const CHMMTagger&) = delete;

    // Writes one tag code into the tag byte of every item by Viterbi
    // decoding. Scores are natural logs: transition ln P(cur | prev) from the
    // context statistics plus emission ln(freq + 0.02) - ln(total(tag) +
    // vocabularySize * 0.02). The first item (the sentence begin) is pinned
    // to its first candidate with score 0 and no emission; it takes the
    // default tag when it has no entries. Among predecessors with equal
    // scores the one listed first wins. The path is read back from the last
    // item's first candidate. An item whose wordId is the person-name
    // placeholder (personNameId, when set) gets its mark byte as
    // tag and the mark 'f' instead of the decoded tag.
    // count <= 0 changes nothing. Always returns 0. Not thread-safe: the
    // working arrays live in the tagger and only grow.
    int32_t Tag(WordItem* items, int32_t count);
    // What Tag does to the items besides decoding: the person-name
    // placeholder's items get their mark byte as tag and the mark 'f'. For
    // an analysis that drops the tags. count <= 0 changes nothing.
    void MarkNames(WordItem* items, int32_t count) const;

    // Starts reading the tag table's entries for the items' words, so that a
    // Tag call on (mostly) the same words after other work finds them in
    // cache. Changes nothing.
    void Prefetch(const WordItem* items, int32_t count) const;

private:
    const TagEntry* CandidatesOf(int32_t wordId, int32_t* count) const;
    const double* EmissionLogsOf(const TagEntry* candidate) const;
    void ComputeEmissionLogs();

    std::vector<int32_t> candidateCounts;   // per item
    std::vector<std::size_t> firstSlot;     // per item: slot of its first candidate
    std::vector<int32_t> backPointers;      // per slot: best candidate of the previous item
    std::vector<double> scores;             // per slot: best log score of a path ending there
    std::vector<const double*> transitionRows;  // per slot: log transitions from its tag
    std::vector<const TagEntry*> candidates;  // per item: its first candidate
    std::vector<const double*> emissions;     // per item: its first candidate's emission log
    TagEntry defaultCandidate{};
    const CPOS* tagTable;
    const CContextStat* contextStat;
    double vocabularySize;
    int32_t personNameId;
    // The emission score of every entry of the tag table, ln(freq + 0.02) -
    // ln(TagTotal(tag) + vocabularySize * 0.02), and of the default candidate;
    // recomputed when the tag table or the context statistics change.
    std::vector<double> emissionLogs;
    double defaultEmissionLog = 0.0;
    uint64_t contextGeneration = 0;
    uint64_t tableGeneration = 0;
};

}  // namespace morvexa

#endif
