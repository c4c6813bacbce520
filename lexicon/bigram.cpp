/*
 * Loads, validates, saves and queries the word bigram table. Load and Assign both go through
 * Adopt, which checks every pair id and every run before swapping the new arrays in, so a failed
 * call keeps the old table. Adopt then calls BuildIndex, which renumbers the words that take part
 * in some pair and fills a PairIndex with 32- or 64-bit keys. When the runs overlap too heavily,
 * the index is left empty and Count binary-searches the run with SearchRun instead.
 */
#include "lexicon/bigram.h"

#include <utility>

#include "lexicon/text_file.h"

namespace morvexa {

namespace {

// Two int32 counts; each pair and each range that follows is likewise two int32 values.
constexpr uint64_t kHeaderBytes = 8;
constexpr uint64_t kRecordBytes = 8;

template <class PairArray>
bool PairsAreValid(const PairArray& pairs, size_t wordTotal) {
    for (const BigramPair& pair : pairs) {
        // nextId must also be a valid preceding-word id, because BuildIndex uses it to index its
        // per-word array.
        if (pair.nextId < 0 || static_cast<size_t>(pair.nextId) >= wordTotal) return false;
        if (pair.count < 0) return false;
    }
    return true;
}

// Every run lies inside the pairs and is sorted, so Count can binary-search
// it. Order breaks are counted once up front so that each run is checked in
// constant time, however the runs overlap.
template <class PairArray>
bool RangesAreValid(const std::vector<BigramRange>& ranges, const PairArray& pairs) {
    // breaksBefore[i]: number of j < i with pairs[j].nextId >= pairs[j + 1].nextId.
    std::vector<uint32_t> breaksBefore(pairs.size() + 1, 0);
    for (size_t i = 0; i + 1 < pairs.size(); ++i) {
        // Example: nextIds 3, 5, 5, 7 give breaksBefore 0, 0, 1, 1; a run 0..1 has equal values at
        // its ends and passes, while a run 1..2 has different values and fails.
        breaksBefore[i + 1] = breaksBefore[i] + (pairs[i].nextId >= pairs[i + 1].nextId ? 1 : 0);
    }
    for (const BigramRange& range : ranges) {
        if (range.first == -1) continue;
        // Any other negative first is rejected, and last >= first keeps every run at least one
        // pair long.
        if (range.first < 0 || range.last < range.first) return false;
        if (static_cast<size_t>(range.last) >= pairs.size()) return false;
        if (breaksBefore[static_cast<size_t>(range.last)] != breaksBefore[static_cast<size_t>(range.first)]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool CBigram::Load(const char* path) {
    FileBytes bytes;
    if (!bytes.Read(path)) return false;
    if (bytes.size() < kHeaderBytes) return false;
    const int32_t newPairCount = GetLE32(bytes.data());
    const int32_t newWordCount = GetLE32(bytes.data() + 4);
    if (newPairCount < 0 || newWordCount < 0) return false;
    // Computed in 64 bits so that large counts cannot overflow before the size is compared.
    const uint64_t expected = kHeaderBytes + kRecordBytes * static_cast<uint64_t>(newPairCount) +
                              kRecordBytes * static_cast<uint64_t>(newWordCount);
    if (bytes.size() != expected) return false;

    const uint8_t* p = bytes.data() + kHeaderBytes;
    PairArray newPairs(static_cast<size_t>(newPairCount));
    for (BigramPair& pair : newPairs) {
        pair.nextId = GetLE32(p);
        pair.count = GetLE32(p + 4);
        p += kRecordBytes;
    }
    std::vector<BigramRange> newRanges(static_cast<size_t>(newWordCount));
    for (BigramRange& range : newRanges) {
        range.first = GetLE32(p);
        range.last = GetLE32(p + 4);
        p += kRecordBytes;
    }
    return Adopt(std::move(newPairs), std::move(newRanges));
}

bool CBigram::Save(const char* path) const {
    std::vector<uint8_t> bytes;
    bytes.reserve(kHeaderBytes + kRecordBytes * (pairs.size() + ranges.size()));
    AppendLE32(&bytes, pairCount);
    AppendLE32(&bytes, wordCount);
    for (const BigramPair& pair : pairs) {
        AppendLE32(&bytes, pair.nextId);
        AppendLE32(&bytes, pair.count);
    }
    for (const BigramRange& range : ranges) {
        AppendLE32(&bytes, range.first);
        AppendLE32(&bytes, range.last);
    }
    return WriteFileBytes(path, bytes);
}

bool CBigram::Assign(std::vector<BigramPair> newPairs, std::vector<BigramRange> newRanges) {
    return Adopt(PairArray(newPairs.begin(), newPairs.end()), std::move(newRanges));
}

bool CBigram::Adopt(PairArray newPairs, std::vector<BigramRange> newRanges) {
    // The counts are stored as int32, so larger arrays cannot be represented.
    if (newPairs.size() > static_cast<size_t>(INT32_MAX) || newRanges.size() > static_cast<size_t>(INT32_MAX)) {
        return false;
    }
    if (!PairsAreValid(newPairs, newRanges.size()) || !RangesAreValid(newRanges, newPairs)) return false;
    pairs = std::move(newPairs);
    pairCount = static_cast<int32_t>(pairs.size());
    ranges = std::move(newRanges);
    wordCount = static_cast<int32_t>(ranges.size());
    BuildIndex();
    return true;
}

namespace {

// Runs may overlap; an index larger than this many times the pair array (plus
// a little) is not built, and lookups search the runs instead.
constexpr uint64_t kIndexedPairsPerPair = 4;
constexpr uint64_t kIndexedPairsSlack = 1024;

}  // namespace

void CBigram::BuildIndex() {
    // The old index is cleared first, so any early return below leaves lookups on the run search.
    pairedIds = {};
    narrowIndex.Reset(0);
    wideIndex.Reset(0);
    uint64_t indexed = 0;
    for (const BigramRange& range : ranges) {
        // Overlapping runs count a shared pair once per run, so indexed can exceed the number of
        // pairs.
        if (range.first != -1) indexed += static_cast<uint64_t>(range.last - range.first) + 1;
    }
    // For example, 1000 pairs allow at most 4 * 1000 + 1024 = 5024 indexed entries.
    if (indexed == 0 || indexed > kIndexedPairsPerPair * pairs.size() + kIndexedPairsSlack) return;

    std::vector<int32_t> ids(ranges.size(), -1);
    for (size_t prev = 0; prev < ranges.size(); ++prev) {
        const BigramRange& range = ranges[prev];
        if (range.first == -1) continue;
        // 0 marks a word as paired; words left at -1 get no number.
        ids[prev] = 0;  // marked here, numbered below
        for (int32_t i = range.first; i <= range.last; ++i) {
            ids[static_cast<size_t>(pairs[static_cast<size_t>(i)].nextId)] = 0;
        }
    }
    int32_t pairedWords = 0;
    for (int32_t& id : ids) {
        // Numbering follows id order: words marked at ids 2, 5 and 9 become 0, 1 and 2.
        if (id == 0) id = pairedWords++;
    }
    const bool narrow = pairedWords <= kMaxNarrowPairedWords;
    // If the index cannot be allocated, pairedIds stays empty, so Count falls back to SearchRun.
    if (!(narrow ? narrowIndex.Reset(indexed) : wideIndex.Reset(indexed))) return;
    if (narrow) {
        FillIndex(ids, narrowIndex, NarrowKey);
    } else {
        FillIndex(ids, wideIndex, WideKey);
    }
    // Set last, so a non-empty pairedIds always goes with a filled index.
    pairedIds = std::move(ids);
}

template <class Key, class MakeKey>
void CBigram::FillIndex(const std::vector<int32_t>& ids, PairIndex<Key>& index, MakeKey key) const {
    typename PairIndex<Key>::Filler filler(index);
    for (size_t prev = 0; prev < ranges.size(); ++prev) {
        const BigramRange& range = ranges[prev];
        if (range.first == -1) continue;
        for (int32_t i = range.first; i <= range.last; ++i) {  // the pairs of a run are distinct
            const BigramPair& pair = pairs[static_cast<size_t>(i)];
            filler.Add(key(ids[prev], ids[static_cast<size_t>(pair.nextId)]), pair.count);
        }
    }
    filler.Finish();
}

int32_t CBigram::SearchRun(const BigramRange& range, int32_t nextId) const {
    int32_t lo = range.first;
    // An empty run lists no following word, so the count is 0.
    if (lo == -1) return 0;
    int32_t hi = range.last;
    while (lo <= hi) {
        // Computed this way so that lo + hi cannot overflow int32.
        const int32_t mid = lo + (hi - lo) / 2;
        const BigramPair& pair = pairs[static_cast<size_t>(mid)];
        if (pair.nextId == nextId) return pair.count;
        if (pair.nextId < nextId) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return 0;
}

}  // namespace morvexa
