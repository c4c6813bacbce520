/*
 * Reads a tab-separated character table and keeps its one-to-one pairs of two-byte GBK characters
 * as 16-bit codes. It then drops every pair whose source character appears anywhere in the corpus
 * words. ReadTraditionalTable fills the pairs, and FoldedPairs filters them against a flag array
 * built from the paragraphs.
 */
#include "train/traditional_table.h"

#include <vector>

#include "tools/encoding.h"
#include "train/corpus_reader.h"

namespace morvexa {
namespace {

// The code of a text of exactly one two-byte GBK character, else 0.
uint16_t TwoByteCode(const std::string& gbk) {
    // Code 0 means "not one two-byte character"; a real code is never 0 because its lead byte is
    // at least 0x81. For example, bytes 0xB5 0xC4 give 0xB5C4.
    if (gbk.size() != 2 || static_cast<unsigned char>(gbk[0]) < 0x81) return 0;
    return static_cast<uint16_t>(static_cast<unsigned char>(gbk[0]) << 8 | static_cast<unsigned char>(gbk[1]));
}

}  // namespace

bool ReadTraditionalTable(const std::string& path, std::vector<CharPair>* pairs) {
    std::string text;
    if (!ReadFileText(path, &text)) return false;
    GbkCodec codec;
    for (const std::string& line : SplitLines(text)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string to = line.substr(tab + 1);
        // Only the first replacement is ever considered, so a line listing several is skipped
        // whole rather than guessed at.
        if (to.find_first_of("\t ") != std::string::npos) continue;  // several replacements
        std::string fromGbk, toGbk;
        // Characters with no GBK form drop the line.
        if (!codec.EncodeExact(line.substr(0, tab), &fromGbk) || !codec.EncodeExact(to, &toGbk)) continue;
        const uint16_t from = TwoByteCode(fromGbk), into = TwoByteCode(toGbk);
        // Identity pairs would fold nothing.
        if (from != 0 && into != 0 && from != into) pairs->emplace_back(from, into);
    }
    return true;
}

std::vector<CharPair> FoldedPairs(const std::vector<CharPair>& table,
                                  const std::vector<const CorpusParagraph*>& paragraphs) {
    // There is one flag per possible 16-bit code, so lead << 8 | trail always indexes inside.
    std::vector<char> inCorpus(65536, 0);
    for (const CorpusParagraph* p : paragraphs) {
        for (const CorpusWord& w : p->words) {
            for (size_t b = 0; b < w.text.size();) {
                const auto lead = static_cast<unsigned char>(w.text[b]);
                // A lead byte with a following byte consumes two bytes. Anything else advances by
                // one, which keeps later pairs aligned.
                if (lead >= 0x81 && b + 1 < w.text.size()) {
                    inCorpus[lead << 8 | static_cast<unsigned char>(w.text[b + 1])] = 1;
                    b += 2;
                } else {
                    ++b;
                }
            }
        }
    }
    std::vector<CharPair> kept;
    for (const CharPair& p : table) {
        // Only the Traditional side is checked; the Simplified target may occur freely.
        if (!inCorpus[p.first]) kept.push_back(p);
    }
    return kept;
}

}  // namespace morvexa
