// Word unigram table: the corpus frequency of each core dictionary word id
// and the two totals best-path segmentation needs ("CoreDict.unig").
#ifndef MORVEXA_LEXICON_UNIGRAM_H
#define MORVEXA_LEXICON_UNIGRAM_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvexa {

// File layout (little-endian int32): wordCount, maxId, total, then
// frequencies[0 .. maxId].
class CUnigram {
public:
    CUnigram() = default;
    virtual ~CUnigram() = default;

    // Loads a unigram file. Returns false, leaving the table unchanged, when
    // the file is missing, its size differs from 12 + 4 * (maxId + 1), a
    // count, the total or a frequency is negative, or maxId + 1 < wordCount.
    bool Load(const char* path);
    // Writes the table in the format Load reads.
    bool Save(const char* path) const;
    // Replaces the table: maxId becomes newFrequencies.size() - 1. Validated
    // like Load; false leaves the table unchanged.
    bool Assign(int32_t newWordCount, int32_t newTotal, std::vector<int32_t> newFrequencies);

    // Frequency of word `id`; 0 for an id outside 0 .. wordCount-1.
    int32_t Frequency(int32_t id) const {
        // 0 <= id < wordCount in one comparison (wordCount is never negative).
        return static_cast<uint32_t>(id) < static_cast<uint32_t>(wordCount) ? frequencies[static_cast<size_t>(id)] : 0;
    }
    int32_t WordCount() const { return wordCount; }
    int32_t Total() const { return total; }
    int32_t MaxId() const { return maxId; }

private:
    int32_t wordCount = 0;
    int32_t maxId = -1;
    int32_t total = 0;
    std::vector<int32_t> frequencies;
};

}  // namespace morvexa

#endif
