// Inverse document frequencies of the model's words (Data/CoreDict.idf).
//
// File layout (little-endian): int32 document count N, int32 entry count E,
// then E entries sorted by their bytes: uint16 byte length L, L bytes of the
// word (GBK), int32 document frequency (1 <= df <= N). The file stores counts,
// not floating-point values, so training writes it byte for byte the same on
// every machine; the loader computes idf = ln(N / df).
#ifndef MORVEXA_LEXICON_IDF_TABLE_H
#define MORVEXA_LEXICON_IDF_TABLE_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace morvexa {

class CIdfTable {
public:
    // Refuses (false, table left empty) a file that does not hold what its
    // header promises: counts out of range, entries unsorted or repeated,
    // bytes missing or left over.
    bool Load(const char* path);
    // Writes `documentFrequency` (word -> number of documents holding it)
    // for `documentCount` documents. False when a count is out of range, a
    // word is empty or longer than 65535 bytes, or the file cannot be written.
    static bool Save(const std::map<std::string, int32_t>& documentFrequency, int32_t documentCount,
                     const char* path);

    // ln(N / df) for a word of the table, DefaultIdf() for any other.
    double Idf(std::string_view gbkWord) const;
    // The weight of a word the documents never hold: the median of the
    // table's values (a rare word is told apart from noise only by the text
    // itself), 0 for an empty table.
    double DefaultIdf() const { return defaultIdf; }
    int32_t DocumentCount() const { return documentCount; }
    size_t size() const { return offsets.size(); }

private:
    std::string words;             // every word's bytes, in sorted order
    std::vector<uint32_t> offsets; // start of entry i in words; entry i ends at offsets[i + 1]
    std::vector<double> idf;
    int32_t documentCount = 0;
    double defaultIdf = 0;

    std::string_view WordAt(size_t i) const;
};

}  // namespace morvexa

#endif
