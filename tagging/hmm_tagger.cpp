// Viterbi decoding over the candidate tags of a segmented sentence.
#include "tagging/hmm_tagger.h"

#include <cmath>

#include "lexicon/context_stat.h"

namespace morvexa {

namespace {

// Additive smoothing of P(word | tag): this much is added per word.
constexpr double kEmissionSmoothing = 0.02;

template <class T>
void GrowTo(std::vector<T>& v, size_t size) {
    if (v.size() < size) v.resize(size);
}

}  // namespace

CHMMTagger::CHMMTagger(const CPOS* tags, const CContextStat* context, double vocabulary,
                       uint8_t defaultTag, int32_t personName)
    : tagTable(tags), contextStat(context), vocabularySize(vocabulary), personNameId(personName) {
    defaultCandidate.tag = defaultTag;
    defaultCandidate.frequency = 0;
    ComputeEmissionLogs();
}

void CHMMTagger::ComputeEmissionLogs() {
    // Each value is the same double, computed by the same expression, as the
    // emission term of the decoding loop would be.
    double tagTotalLogs[256];
    for (size_t tag = 0; tag < 256; ++tag) {
        tagTotalLogs[tag] =
            std::log(static_cast<double>(contextStat->TagTotal(static_cast<uint8_t>(tag))) +
                     vocabularySize * kEmissionSmoothing);
    }
    const size_t entryCount = static_cast<size_t>(tagTable->EntryCount());
    emissionLogs.resize(entryCount);
    for (size_t i = 0; i < entryCount; ++i) {
        const TagEntry& entry = tagTable->EntryAt(i);
        emissionLogs[i] = std::log(static_cast<double>(entry.frequency) + kEmissionSmoothing) -
                          tagTotalLogs[entry.tag];
    }
    defaultEmissionLog = std::log(static_cast<double>(defaultCandidate.frequency) + kEmissionSmoothing) -
                         tagTotalLogs[defaultCandidate.tag];
    contextGeneration = contextStat->Generation();
    tableGeneration = tagTable->Generation();
}

const double* CHMMTagger::EmissionLogsOf(const TagEntry* candidate) const {
    if (candidate == &defaultCandidate) return &defaultEmissionLog;
    return emissionLogs.data() + tagTable->EntryIndex(candidate);
}

const TagEntry* CHMMTagger::CandidatesOf(int32_t wordId, int32_t* count) const {
    int32_t n = 0;
    const TagEntry* first = tagTable->Tags(wordId, &n);
    if (first == nullptr || n <= 0) {
        *count = 1;
        return &defaultCandidate;
    }
    *count = n;
    return first;
}

void CHMMTagger::Prefetch(const WordItem* items, int32_t count) const {
    for (int32_t j = 0; j < count; ++j) tagTable->PrefetchTags(items[j].wordId);
}

int32_t CHMMTagger::Tag(WordItem* items, int32_t count) {
    if (items == nullptr || count <= 0) return 0;
    const size_t n = static_cast<size_t>(count);
    GrowTo(candidateCounts, n);
    GrowTo(firstSlot, n);
    GrowTo(candidates, n);
    GrowTo(emissions, n);
    if (contextGeneration != contextStat->Generation() || tableGeneration != tagTable->Generation()) {
        ComputeEmissionLogs();
    }

    // Candidates first, so the score arrays are sized once per call.
    // The sentence-begin item is pinned to one candidate: a start score for
    // the others would be arbitrary. The words' spans, then their entries and
    // emission logs, all spread over large tables, are prefetched so that
    // their reads overlap instead of waiting one by one.
    Prefetch(items, count);
    size_t slots = 0;
    for (size_t j = 0; j < n; ++j) {
        int32_t k = 0;
        candidates[j] = CandidatesOf(items[j].wordId, &k);
        emissions[j] = EmissionLogsOf(candidates[j]);
        __builtin_prefetch(candidates[j]);
        __builtin_prefetch(emissions[j]);
        candidateCounts[j] = j == 0 ? 1 : k;
        firstSlot[j] = slots;
        slots += static_cast<size_t>(candidateCounts[j]);
    }
    GrowTo(scores, slots);
    GrowTo(backPointers, slots);
    GrowTo(transitionRows, slots);

    // Each candidate's transition row is looked up once, when its item is
    // reached, and read by every candidate of the next item.
    scores[0] = 0.0;
    backPointers[0] = 0;
    transitionRows[0] = contextStat->LogTransitionRow(candidates[0][0].tag);
    for (size_t j = 1; j < n; ++j) {
        const int32_t prevCount = candidateCounts[j - 1];
        const double* prevScores = &scores[firstSlot[j - 1]];
        const double* const* prevRows = &transitionRows[firstSlot[j - 1]];
        const TagEntry* cur = candidates[j];
        const double* curEmissions = emissions[j];
        double* curScores = &scores[firstSlot[j]];
        int32_t* curBack = &backPointers[firstSlot[j]];
        const double** curRows = &transitionRows[firstSlot[j]];
        for (int32_t k = 0; k < candidateCounts[j]; ++k) {
            const uint8_t tag = cur[k].tag;
            const size_t column = contextStat->LogTransitionColumn(tag);
            double best = prevScores[0] + prevRows[0][column];
            int32_t bestIndex = 0;
            for (int32_t l = 1; l < prevCount; ++l) {
                const double s = prevScores[l] + prevRows[l][column];
                if (s > best) {  // equal scores keep the earlier l
                    best = s;
                    bestIndex = l;
                }
            }
            curScores[k] = best + curEmissions[k];
            curBack[k] = bestIndex;
            curRows[k] = contextStat->LogTransitionRow(tag);
        }
    }

    int32_t h = 0;
    for (size_t i = n; i-- > 0;) {
        items[i].tag = candidates[i][h].tag;
        h = backPointers[firstSlot[i] + static_cast<size_t>(h)];
    }
    MarkNames(items, count);
    return 0;
}

void CHMMTagger::MarkNames(WordItem* items, int32_t count) const {
    if (items == nullptr || personNameId < 0) return;
    for (int32_t i = 0; i < count; ++i) {
        WordItem& item = items[i];
        if (item.wordId == personNameId) {
            item.tag = item.mark;
            item.mark = kMarkRecognisedWord;
        }
    }
}

}  // namespace morvexa
