/*
 * Reads the whole corpus, keeps the paragraphs in the day range, and converts their word texts
 * from GBK to UTF-8.
 */
#include "tools/corpus_selection.h"

#include "tools/encoding.h"

namespace morvexa {

bool SelectParagraphs(const std::string& corpus, int first, int last,
                      std::vector<CorpusParagraph>* out) {
    std::vector<CorpusParagraph> all;
    if (!ReadCorpus(corpus, &all)) return false;
    out->clear();
    GbkCodec codec;
    for (CorpusParagraph& p : all) {
        // A paragraph with day 0 has no day and is always kept.
        if (p.day != 0 && (p.day < first || p.day > last)) continue;
        for (CorpusWord& w : p.words) w.text = codec.Decode(w.text);
        out->push_back(std::move(p));
    }
    return true;
}

}  // namespace morvexa
