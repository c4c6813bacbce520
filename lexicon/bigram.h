// Word bigram table: how often one core dictionary word follows another
// ("BiWord.big").
#ifndef MORVEXA_LEXICON_BIGRAM_H
#define MORVEXA_LEXICON_BIGRAM_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lexicon/large_table_allocator.h"

namespace morvexa {

// One following word of a preceding word and how often it followed.
struct BigramPair {
    int32_t nextId = -1;
    int32_t count = 0;
};
static_assert(sizeof(BigramPair) == 8, "BigramPair is an 8-byte record");

// The preceding word's pairs: pairs[first .. last] (inclusive), sorted by
// strictly increasing nextId; first -1 means none and last is then ignored.
struct BigramRange {
    int32_t first = -1;
    int32_t last = -1;
};
static_assert(sizeof(BigramRange) == 8, "BigramRange is an 8-byte record");

// File layout (little-endian int32): pairCount, wordCount, then pairCount
// pairs (nextId, count), then wordCount ranges (first, last) indexed by the
// preceding word id. The pairs come before the ranges.
class CBigram {
public:
    CBigram() = default;
    virtual ~CBigram() = default;

    // Loads a bigram file. Returns false, leaving the table unchanged, when
    // the file is missing, its size differs from what its counts require, a
    // count is negative, a pair's nextId lies outside 0 .. wordCount-1, a
    // range lies outside the pairs or has last < first, or the nextIds of a
    // range are not strictly increasing.
    bool Load(const char* path);
    // Writes the table in the format Load reads.
    bool Save(const char* path) const;
    // Replaces the table; validated like Load, false leaves it unchanged.
    bool Assign(std::vector<BigramPair> newPairs, std::vector<BigramRange> newRanges);

    // How often nextId follows prevId; 0 when either id lies outside
    // 0 .. wordCount-1 or the pair is not listed in prevId's run. Answered from
    // a hash index of the pairs (built with the table), or by binary search in
    // the run when the runs overlap too much for an index of bounded size.
    int32_t Count(int32_t prevId, int32_t nextId) const {
        if (prevId < 0 || prevId >= wordCount || nextId < 0 || nextId >= wordCount) return 0;
        if (index.empty()) return SearchRun(ranges[static_cast<size_t>(prevId)], nextId);
        const size_t mask = index.size() - 1;
        for (size_t slot = SlotOf(prevId, nextId, indexShift);; slot = (slot + 1) & mask) {
            const IndexSlot& entry = index[slot];
            if (entry.prevId == prevId && entry.nextId == nextId) return entry.count;
            if (entry.prevId == -1) return 0;
        }
    }

    int32_t PairCount() const { return pairCount; }
    int32_t WordCount() const { return wordCount; }

private:
    int32_t pairCount = 0;
    std::vector<BigramPair> pairs;
    int32_t wordCount = 0;
    std::vector<BigramRange> ranges;

    // Open-addressing index of every (preceding id, following id) pair of the
    // runs, linear probing, at most half full; prevId -1 marks a free slot.
    struct IndexSlot {
        int32_t prevId = -1;
        int32_t nextId = -1;
        int32_t count = 0;
    };
    std::vector<IndexSlot, LargeTableAllocator<IndexSlot>> index;
    uint32_t indexShift = 64;  // 64 - log2(index.size())

    static size_t SlotOf(int32_t prevId, int32_t nextId, uint32_t shift) {
        const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(prevId)) << 32 |
                             static_cast<uint32_t>(nextId);
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
    }
    void BuildIndex();
    int32_t SearchRun(const BigramRange& range, int32_t nextId) const;
};

}  // namespace morvexa

#endif
