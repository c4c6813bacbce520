#include "segment/segment.h"

#include <cmath>

#include "lexicon/bigram.h"
#include "lexicon/unigram.h"

namespace morvexa {

CSegment::CSegment(const CUnigram& unigramTable, const CBigram& bigramTable)
    : unigram(unigramTable),
      bigram(bigramTable),
      totalFrequency(static_cast<double>(unigramTable.Total())),
      vocabularySize(static_cast<double>(unigramTable.WordCount())) {}

CSegment::~CSegment() = default;

int32_t CSegment::BestPath(WordItem* const* columns, int32_t columnCount,
                           const int32_t* columnSizes, int32_t atomCount) {
    const size_t columnTotal = static_cast<size_t>(columnCount);
    columnOffsets.resize(columnTotal);
    size_t itemTotal = 0;
    for (size_t c = 0; c < columnTotal; ++c) {
        columnOffsets[c] = itemTotal;
        itemTotal += static_cast<size_t>(columnSizes[c]);
    }
    if (scores.size() < itemTotal) {
        scores.resize(itemTotal);
        successors.resize(itemTotal);
        unigramTerms.resize(itemTotal);
    }

    // Every item's unigram frequency and unigram term first; then every
    // edge's bigram count, in the order the scoring loop below takes them:
    // the lookups are independent of one another, so their memory reads
    // overlap instead of waiting one by one. The first pass also prefetches
    // the bigram index, so that the counting pass, whose branches depend on
    // the data, finds it in cache.
    const double unigramDenominator = 0.5 * vocabularySize + totalFrequency;
    const size_t lastColumn = columnTotal - 1;
    for (size_t c = columnTotal; c-- > 0;) {
        for (int32_t k = 0; k < columnSizes[c]; ++k) {
            WordItem& w = columns[c][k];
            w.weight = static_cast<double>(unigram.Frequency(w.wordId));
            unigramTerms[columnOffsets[c] + static_cast<size_t>(k)] =
                (1 - lambda) * (w.weight + 0.5) / unigramDenominator;
            if (c == lastColumn) continue;  // the sentence-end item has no successor
            const size_t d = static_cast<size_t>(w.end) + 1;
            for (int32_t e = 0; e < columnSizes[d]; ++e) bigram.Prefetch(w.wordId, columns[d][e].wordId);
        }
    }

    // Each edge's log term ln(p) next, all before the scoring: p depends on
    // the two items alone, not on the scores, and a loop without library
    // calls in it keeps its values in registers. Each term is evaluated in
    // the order written so that exact ties resolve the same way on every
    // build; the bigram term of an unseen pair is the same double whether
    // computed per edge or once per item.
    edgeLogs.clear();
    for (size_t c = lastColumn; c-- > 0;) {
        for (int32_t k = 0; k < columnSizes[c]; ++k) {
            const WordItem& w = columns[c][k];
            const size_t d = static_cast<size_t>(w.end) + 1;
            const double* successorTerms = unigramTerms.data() + columnOffsets[d];
            const double bigramDenominator = 0.00001 * vocabularySize + w.weight;
            const double unseenPairTerm = lambda * (0.0 + 0.00001) / bigramDenominator;
            for (int32_t e = 0; e < columnSizes[d]; ++e) {
                const int32_t count = bigram.Count(w.wordId, columns[d][e].wordId);
                const double pairTerm =
                    count == 0 ? unseenPairTerm
                               : lambda * (static_cast<double>(count) + 0.00001) / bigramDenominator;
                edgeLogs.push_back(successorTerms[e] + pairTerm);
            }
        }
    }
    for (double& term : edgeLogs) term = std::log(term);

    // The sentence-end item closes every path.
    scores[columnOffsets[lastColumn]] = 0.0;
    successors[columnOffsets[lastColumn]] = -1;

    // Right to left: every successor column lies further right, so its
    // scores are final.
    const double* edgeLog = edgeLogs.data();
    for (size_t c = lastColumn; c-- > 0;) {
        const int32_t size = columnSizes[c];
        for (int32_t k = 0; k < size; ++k) {
            const size_t d = static_cast<size_t>(columns[c][k].end) + 1;
            const double* successorScores = scores.data() + columnOffsets[d];
            const int32_t successorCount = columnSizes[d];
            double best = 0.0;
            int32_t bestIndex = 0;
            for (int32_t e = 0; e < successorCount; ++e) {
                const double s = *edgeLog++ + successorScores[e];
                if (e == 0 || s > best) {
                    best = s;
                    bestIndex = e;
                }
            }
            const size_t slot = columnOffsets[c] + static_cast<size_t>(k);
            scores[slot] = best;
            successors[slot] = bestIndex;
        }
    }

    const size_t capacity = static_cast<size_t>(atomCount);
    pathStore.assign(capacity, WordItem{});
    path = pathStore.data();
    pathLength = 0;
    path[pathLength++] = columns[0][0];
    size_t c = static_cast<size_t>(columns[0][0].end) + 1;
    int32_t e = successors[columnOffsets[0]];
    while (e >= 0 && static_cast<size_t>(pathLength) < capacity) {
        const WordItem& item = columns[c][e];
        path[pathLength++] = item;
        const size_t nextColumn = static_cast<size_t>(item.end) + 1;
        e = successors[columnOffsets[c] + static_cast<size_t>(e)];
        c = nextColumn;
    }
    return pathLength;
}

}  // namespace morvexa
