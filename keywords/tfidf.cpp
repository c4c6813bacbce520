/*
 * Drops stop words from an analysed word list, counts the remaining distinct words in one pass,
 * and weights each by its frequency times its IDF from the table, returning them heaviest first.
 */
#include "keywords/tfidf.h"

#include <algorithm>
#include <unordered_map>

#include "lexicon/idf_table.h"
#include "lexicon/model_contract.h"

namespace morvexa {
namespace {

bool IsOneCharacter(std::string_view gbk) {
    if (gbk.size() == 1) return true;
    // Two bytes whose first byte is high form a single GBK double-byte character.
    return gbk.size() == 2 && static_cast<unsigned char>(gbk[0]) >= 0x80;
}

}  // namespace

bool IsTfIdfStopWord(const AnalysedWord& word) {
    return word.gbk.empty() || IsOneCharacter(word.gbk) ||
           (word.tag != kNoTag && (IsPunctuationTag(word.tag) || IsFunctionWordTag(word.tag) ||
                                   IsPronounTag(word.tag) || IsNumeralTag(word.tag)));
}

std::vector<TermWeight> TfIdfWeights(const std::vector<AnalysedWord>& words, const CIdfTable& idf) {
    // Keys view the words' own bytes, so equal byte strings share one slot; counts[slot] runs
    // parallel to terms[slot].
    std::unordered_map<std::string_view, size_t> slotOf;  // word -> index in terms
    std::vector<TermWeight> terms;
    std::vector<size_t> counts;
    size_t counted = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (IsTfIdfStopWord(words[i])) continue;
        ++counted;
        const auto [it, added] = slotOf.emplace(words[i].gbk, terms.size());
        if (added) {
            terms.push_back(TermWeight{i, 0});
            counts.push_back(0);
        }
        ++counts[it->second];
    }
    for (size_t t = 0; t < terms.size(); ++t) {
        // counted is at least 1 here, because a term exists only after counted was incremented;
        // for example, 2 occurrences among 8 counted words give tf 0.25.
        const double tf = static_cast<double>(counts[t]) / static_cast<double>(counted);
        terms[t].weight = tf * idf.Idf(words[terms[t].first].gbk);
    }
    std::stable_sort(terms.begin(), terms.end(),
                     [](const TermWeight& a, const TermWeight& b) { return a.weight > b.weight; });
    return terms;
}

}  // namespace morvexa
