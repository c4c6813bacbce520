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
    // the run when the ids do not fit the index's 32-bit keys or the runs
    // overlap too much for an index of bounded size.
    int32_t Count(int32_t prevId, int32_t nextId) const {
        if (prevId < 0 || prevId >= wordCount || nextId < 0 || nextId >= wordCount) return 0;
        if (indexKeys.empty()) return SearchRun(ranges[static_cast<size_t>(prevId)], nextId);
        const uint32_t key = KeyOf(prevId, nextId);
        const size_t mask = indexKeys.size() - 1;
        for (size_t slot = SlotOf(key, indexShift);; slot = (slot + 1) & mask) {
            const uint32_t found = indexKeys[slot];
            if (found == key) return indexCounts[slot];
            if (found == kFreeKey) return 0;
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
    // runs, linear probing, at most half full. A pair's key is
    // prevId * 65536 + nextId, so the index exists only while every id is
    // below 65535 and kFreeKey can mark a free slot. Keys and counts lie in
    // separate arrays: an absent pair, the common case, reads only the keys.
    static constexpr uint32_t kFreeKey = 0xFFFFFFFFu;
    static constexpr int32_t kMaxIndexedWords = 65535;
    std::vector<uint32_t, LargeTableAllocator<uint32_t>> indexKeys;
    std::vector<int32_t, LargeTableAllocator<int32_t>> indexCounts;
    uint32_t indexShift = 32;  // 32 - log2(indexKeys.size())

    static uint32_t KeyOf(int32_t prevId, int32_t nextId) {
        return static_cast<uint32_t>(prevId) << 16 | static_cast<uint32_t>(nextId);
    }
    static size_t SlotOf(uint32_t key, uint32_t shift) {
        return static_cast<size_t>(static_cast<uint32_t>(key * 0x9E3779B1u) >> shift);
    }
    void BuildIndex();
    int32_t SearchRun(const BigramRange& range, int32_t nextId) const;
};

}  // namespace morvexa

#endif
