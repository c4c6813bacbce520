// Best-path segmentation: the highest-scoring path through a sentence's word
// lattice under smoothed unigram and bigram word probabilities.
#ifndef MORVEXA_SEGMENT_SEGMENT_H
#define MORVEXA_SEGMENT_SEGMENT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "segment/word_item.h"

namespace morvexa {

class CUnigram;
class CBigram;

class CSegment {
public:
    // Non-owning references; both must outlive the segmenter. The unigram
    // table's word count and total are read here, once.
    CSegment(const CUnigram& unigram, const CBigram& bigram);
    virtual ~CSegment();
    CSegment(const CSegment&) = delete;
    CSegment& operator=(const CSegment&) = delete;

    // Chooses the best path through the lattice built by
    // CPreProcess::BuildLattice (its columns, columnCount, columnSizes and
    // atomCount) and copies it into path/pathLength: the sentence-begin item,
    // the words in text order, the sentence-end item. Writes the unigram
    // frequency of every lattice item into its weight. An edge from word w to
    // its successor v scores
    //   ln((1 - l) * (f(v) + 0.5) / (0.5 * V + T) + l * (b(w, v) + 0.00001) / (0.00001 * V + f(w)))
    // with l = 0.95, f the unigram frequency, b the bigram count, V and T the
    // unigram word count and total; a path scores the sum of its edges. Among
    // successors with equal sums the lowest index in its column wins (the
    // atom before longer words). Returns pathLength (at most atomCount).
    int32_t BestPath(WordItem* const* columns, int32_t columnCount, const int32_t* columnSizes,
                     int32_t atomCount);

    // The last sentence's result; later stages change it in place. Owned
    // here; valid until the next BestPath.
    WordItem* path = nullptr;
    int32_t pathLength = 0;

private:
    const CUnigram& unigram;
    const CBigram& bigram;
    double lambda = 0.95;
    double totalFrequency = 0.0;
    double vocabularySize = 0.0;

    // Working arrays reused from sentence to sentence: each column's scores,
    // successor indices and unigram terms lie back to back from columnOffsets[c].
    std::vector<double> scores;
    std::vector<int32_t> successors;
    std::vector<double> unigramTerms;  // (1 - l) * (f + 0.5) / (0.5 * V + T) per item
    std::vector<size_t> columnOffsets;
    // Per edge, in scoring order: the bigram count, or -1 when the edge's
    // log probability was found in the pair cache and stands in edgeLogs.
    std::vector<int32_t> edgeCounts;
    std::vector<double> edgeLogs;

    // The log probability of recently scored word pairs, direct-mapped by a
    // hash of (preceding id, following id). An entry holds exactly the double
    // the edge formula gives, so a hit changes no score; the cache is emptied
    // when either table is replaced.
    struct PairScore {
        uint64_t key = kNoPair;
        double logProbability = 0.0;
    };
    static constexpr uint64_t kNoPair = ~uint64_t{0};
    static constexpr uint32_t kPairCacheBits = 13;
    std::vector<PairScore> pairCache;
    uint64_t unigramGeneration = 0;
    uint64_t bigramGeneration = 0;

    static uint64_t PairKey(int32_t prevId, int32_t nextId) {
        return static_cast<uint64_t>(static_cast<uint32_t>(prevId)) << 32 | static_cast<uint32_t>(nextId);
    }
    static size_t PairSlot(uint64_t key) {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kPairCacheBits));
    }
    void RefreshPairCache();
    std::vector<WordItem> pathStore;
};

}  // namespace morvexa

#endif
