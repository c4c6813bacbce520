#include "keywords/keywords.h"

#include <cstring>

#include "lexicon/model_contract.h"
#include "lexicon/pos_map.h"
#include "lexicon/trie.h"

namespace morvexa {

int32_t KeywordWeight(int32_t count, uint8_t tagIndex, int32_t length) {
    int64_t weight = count;
    if (IsProperNounTag(tagIndex)) {
        weight *= 2;
    } else if (IsFunctionWordTag(tagIndex)) {
        weight /= 9;
    } else if (IsPunctuationTag(tagIndex)) {
        weight /= 10;
    }
    if (length < 4) weight /= 10;
    if (weight > INT32_MAX) weight = INT32_MAX;
    return static_cast<int32_t>(weight);
}

int32_t ExtractKeywords(const char* text, int32_t recordCount, const WordResult* records,
                        WordResult* keywords, int32_t* keywordCount, const CPOSmap* tagMap) {
    if (recordCount < 1 || text == nullptr || records == nullptr || keywords == nullptr ||
        keywordCount == nullptr) {
        return 0;
    }
    const size_t textLength = std::strlen(text);
    int32_t written = 0;
    CTrie counter;

    // Counting pass: words are keyed by all their bytes, so long words and
    // words holding blanks are counted as themselves. The stored tag becomes
    // that of the latest occurrence.
    for (int32_t i = 0; i < recordCount; ++i) {
        const WordResult& record = records[i];
        if (!RecordInText(record, textLength)) continue;
        const int32_t added = counter.AddEntry(text + record.start,
                                               static_cast<uint32_t>(record.length), record.tag);
        if (added == 1) keywords[written++] = record;
    }

    // Weighting pass.
    for (int32_t i = 0; i < written; ++i) {
        WordResult& keyword = keywords[i];
        char tag[8] = {};
        const int32_t count = counter.LookupCount(
            text + keyword.start, static_cast<uint32_t>(keyword.length), nullptr, tag);
        if (count < 0) {
            keyword.weight = 0;
            continue;
        }
        const uint8_t tagIndex = tagMap != nullptr ? tagMap->IndexOf(tag) : kNoTag;
        keyword.weight = KeywordWeight(count, tagIndex, keyword.length);
    }

    SortByWeight(keywords, 0, written - 1);
    *keywordCount = written;
    return 1;
}

int32_t PartitionByWeight(WordResult* records, int32_t lo, int32_t hi) {
    const WordResult pivot = records[lo];
    const int32_t w = pivot.weight;
    while (lo < hi) {
        while (lo < hi && records[hi].weight <= w) --hi;
        records[lo] = records[hi];
        while (lo < hi && records[lo].weight >= w) ++lo;
        records[hi] = records[lo];
    }
    records[lo] = pivot;
    return lo;
}

void SortByWeight(WordResult* records, int32_t lo, int32_t hi) {
    if (records == nullptr) return;
    // The two parts of a partition are sorted independently, so sorting the
    // smaller one first gives the same result while bounding the recursion
    // depth by log2 of the range.
    while (lo < hi) {
        const int32_t p = PartitionByWeight(records, lo, hi);
        if (p - lo < hi - p) {
            SortByWeight(records, lo, p - 1);
            lo = p + 1;
        } else {
            SortByWeight(records, p + 1, hi);
            hi = p - 1;
        }
    }
}

}  // namespace morvexa
