/*
 * Loads and saves a word frequency table stored as one block of little-endian int32 values: three
 * header fields, then one frequency per id from 0 to maxId. Load reads the whole file, checks its
 * size against the header's maxId, decodes the frequencies and passes them to Assign. Assign runs
 * the remaining checks and replaces all four members only when every check passes. Save writes the
 * members back in the same layout.
 */
#include "lexicon/unigram.h"

#include <utility>

#include "lexicon/text_file.h"

namespace morvexa {

namespace {

// Three int32 header fields: wordCount, maxId, total.
constexpr uint64_t kHeaderBytes = 12;

}  // namespace

bool CUnigram::Load(const char* path) {
    FileBytes bytes;
    if (!bytes.Read(path)) return false;
    if (bytes.size() < kHeaderBytes) return false;
    const int32_t newWordCount = GetLE32(bytes.data());
    const int32_t newMaxId = GetLE32(bytes.data() + 4);
    const int32_t newTotal = GetLE32(bytes.data() + 8);
    if (newMaxId < -1) return false;
    // Computed in 64 bits so that maxId INT32_MAX gives 2^31 without overflow, and maxId -1 gives
    // no frequencies; for maxId 2 the file must be 12 + 4 * 3 = 24 bytes.
    const uint64_t frequencyCount = static_cast<uint64_t>(static_cast<int64_t>(newMaxId) + 1);
    // Exact equality refuses both a truncated file and trailing bytes.
    if (bytes.size() != kHeaderBytes + 4 * frequencyCount) return false;

    std::vector<int32_t> newFrequencies(static_cast<size_t>(frequencyCount));
    const uint8_t* p = bytes.data() + kHeaderBytes;
    for (int32_t& frequency : newFrequencies) {
        frequency = GetLE32(p);
        p += 4;
    }
    return Assign(newWordCount, newTotal, std::move(newFrequencies));
}

bool CUnigram::Save(const char* path) const {
    std::vector<uint8_t> bytes;
    bytes.reserve(kHeaderBytes + 4 * frequencies.size());
    AppendLE32(&bytes, wordCount);
    AppendLE32(&bytes, maxId);
    AppendLE32(&bytes, total);
    for (int32_t frequency : frequencies) AppendLE32(&bytes, frequency);
    return WriteFileBytes(path, bytes);
}

bool CUnigram::Assign(int32_t newWordCount, int32_t newTotal, std::vector<int32_t> newFrequencies) {
    if (newWordCount < 0 || newTotal < 0) return false;
    if (newFrequencies.size() > static_cast<size_t>(INT32_MAX)) return false;
    // Every id below wordCount needs a frequency, so Frequency can index after its single range
    // test.
    if (newFrequencies.size() < static_cast<size_t>(newWordCount)) return false;
    for (int32_t frequency : newFrequencies) {
        if (frequency < 0) return false;
    }
    // Members change only after every check, so a refused table leaves the old one intact.
    wordCount = newWordCount;
    maxId = static_cast<int32_t>(newFrequencies.size()) - 1;
    total = newTotal;
    frequencies = std::move(newFrequencies);
    return true;
}

}  // namespace morvexa
