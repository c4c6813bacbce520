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
    std::vector<double> edgeLogs;  // ln(p) of every edge, in scoring order
    std::vector<WordItem> pathStore;
};

}  // namespace morvexa

#endif
