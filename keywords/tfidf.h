// TF-IDF keywords: the distinct words of a text weighted by their share of
// the text's words times their inverse document frequency in the corpus.
#ifndef MORVEXA_KEYWORDS_TFIDF_H
#define MORVEXA_KEYWORDS_TFIDF_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace morvexa {

class CIdfTable;

// One analysed word: its GBK bytes and its tag code (kNoTag when unknown).
struct AnalysedWord {
    std::string_view gbk;
    uint8_t tag;
};

// A distinct keyword: the index in `words` of its first occurrence and its weight.
struct TermWeight {
    size_t first;
    double weight;
};

// True for words that are never keywords: punctuation and white space,
// function words, pronouns and numerals (by tag code), and words of one
// character (a GBK character or an ASCII byte).
bool IsTfIdfStopWord(const AnalysedWord& word);

// Weights the distinct words of `words` (compared by their bytes; a word's
// tag is that of its first occurrence) other than stop words:
// tf = occurrences / number of words that are not stop words, weight =
// tf x idf.Idf(word). Sorted by weight, heaviest first; equal weights keep
// the order of first occurrence. Empty when no word counts.
std::vector<TermWeight> TfIdfWeights(const std::vector<AnalysedWord>& words, const CIdfTable& idf);

}  // namespace morvexa

#endif
