// Word bigram table: how often one core dictionary word follows another
// ("BiWord.big").
#ifndef MORVEXA_LEXICON_BIGRAM_H
#define MORVEXA_LEXICON_BIGRAM_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lexicon/large_table_allocator.h"
#include "lexicon/pair_index.h"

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
        if (!IsWordId(prevId) || !IsWordId(nextId)) return 0;
        if (pairedIds.empty()) return SearchRun(ranges[static_cast<size_t>(prevId)], nextId);
        const int32_t prev = pairedIds[static_cast<size_t>(prevId)];
        if (prev < 0) return 0;
        const int32_t next = pairedIds[static_cast<size_t>(nextId)];
        if (next < 0) return 0;
        if (!narrowIndex.Empty()) return narrowIndex.Find(NarrowKey(prev, next));
        return wideIndex.Find(WideKey(prev, next));
    }

    // Starts reading the memory that Count(prevId, nextId) will read, so that
    // many lookups made after many prefetches overlap their waits. Changes
    // nothing.
    void Prefetch(int32_t prevId, int32_t nextId) const {
        if (pairedIds.empty() || !IsWordId(prevId) || !IsWordId(nextId)) return;
        const int32_t prev = pairedIds[static_cast<size_t>(prevId)];
        const int32_t next = pairedIds[static_cast<size_t>(nextId)];
        if (prev < 0 || next < 0) return;
        if (!narrowIndex.Empty()) {
            narrowIndex.Prefetch(NarrowKey(prev, next));
        } else {
            wideIndex.Prefetch(WideKey(prev, next));
        }
    }

    // Width of the index's keys: 32 or 64 bits, 0 when lookups search the runs.
    int IndexKeyBits() const {
        if (!narrowIndex.Empty()) return 32;
        return wideIndex.Empty() ? 0 : 64;
    }

    int32_t PairCount() const { return pairCount; }
    int32_t WordCount() const { return wordCount; }

private:
    // The pairs are read at random places and are most of the file (huge pages).
    using PairArray = std::vector<BigramPair, LargeTableAllocator<BigramPair>>;
    int32_t pairCount = 0;
    PairArray pairs;
    int32_t wordCount = 0;
    // 0 <= id < wordCount, in one comparison (wordCount is never negative).
    bool IsWordId(int32_t id) const { return static_cast<uint32_t>(id) < static_cast<uint32_t>(wordCount); }
    std::vector<BigramRange> ranges;

    // The index renumbers the words that occur in the runs' pairs, as
    // preceding or following word, 0, 1, 2 ... in id order (pairedIds, -1 for
    // the others: most of a large dictionary, whose counts are then 0 without
    // a probe) and keys a pair by its two new numbers. While there are at most
    // 65535 such words the key is prev * 65536 + next in 32 bits, else prev *
    // 2^32 + next in 64 bits; either way no key is the free-slot marker. The
    // index's size follows the number of pairs, not the dictionary's.
    static constexpr int32_t kMaxNarrowPairedWords = 65535;
    std::vector<int32_t> pairedIds;  // empty when there is no index
    PairIndex<uint32_t> narrowIndex;
    PairIndex<uint64_t> wideIndex;

    static uint32_t NarrowKey(int32_t prev, int32_t next) {
        return static_cast<uint32_t>(prev) << 16 | static_cast<uint32_t>(next);
    }
    static uint64_t WideKey(int32_t prev, int32_t next) {
        return static_cast<uint64_t>(prev) << 32 | static_cast<uint64_t>(next);
    }
    // Assign on pairs already in their array.
    bool Adopt(PairArray newPairs, std::vector<BigramRange> newRanges);
    void BuildIndex();
    // Inserts every pair of the runs into `index`, keyed by key(prev, next)
    // of their renumbered ids.
    template <class Key, class MakeKey>
    void FillIndex(const std::vector<int32_t>& ids, PairIndex<Key>& index, MakeKey key) const;
    int32_t SearchRun(const BigramRange& range, int32_t nextId) const;
};

}  // namespace morvexa

#endif
