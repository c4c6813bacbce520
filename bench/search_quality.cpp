// How much of the inside of long words search mode makes findable.
//
//   search_quality MODEL_DIR GOLD_FILE
//
// GOLD_FILE is a segmented GBK text, words separated by spaces. Each line is
// joined back into plain text, turned into UTF-8 and analysed through the C++
// interface (morvexa::Analyzer, default and search mode), whose tokens are
// compared by their UTF-8 byte spans. For a
// gold word of three or more characters, its "two-character dictionary parts"
// are the two-character pieces of it that are core-dictionary words (what the
// search rule gives for that word taken as a whole). The word counts as
// covered in a mode when every such part appears, at its exact byte span,
// among the tokens that mode emits for the line. Words without such a part
// are counted apart.
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/text/gbk_codec.h"
#include "api/text/utf8_decode.h"
#include "lexicon/char_code.h"
#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "morvexa.hpp"
#include "segment/search_parts.h"

namespace {

using morvexa::ByteSpan;

int32_t CharCount(const std::string& text, ByteSpan span) {
    int32_t chars = 0;
    for (int32_t at = span.start; at < span.end; ++chars) {
        uint32_t width = 1;
        morvexa::ReadCharCode(text.data() + at, static_cast<size_t>(span.end - at), width);
        at += static_cast<int32_t>(width);
    }
    return chars;
}

// Splits a gold line into its joined text and the words' byte spans.
void ReadGoldLine(const std::string& line, std::string& text, std::vector<ByteSpan>& words) {
    text.clear();
    words.clear();
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\r' || line[at] == '\t')) ++at;
        const size_t begin = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\r' && line[at] != '\t') ++at;
        if (at == begin) continue;
        const int32_t start = static_cast<int32_t>(text.size());
        text.append(line, begin, at - begin);
        words.push_back(ByteSpan{start, static_cast<int32_t>(text.size())});
    }
}

// UTF-8 spelling of GBK `text`; utf8At[b] is the UTF-8 offset of GBK byte b
// (for character starts and the end).
void ToUtf8(const std::string& text, std::string& utf8, std::vector<size_t>& utf8At) {
    utf8.clear();
    utf8At.assign(text.size() + 1, 0);
    for (size_t at = 0; at < text.size();) {
        uint32_t width = 1;
        const uint32_t code = morvexa::ReadCharCode(text.data() + at, text.size() - at, width);
        utf8At[at] = utf8.size();
        morvexa::AppendUtf8(morvexa::CodePointOfGbk(code), utf8);
        at += width;
    }
    utf8At[text.size()] = utf8.size();
}

// UTF-8 byte spans of the tokens.
std::set<std::pair<size_t, size_t>> SpansOf(const std::vector<morvexa::Token>& tokens) {
    std::set<std::pair<size_t, size_t>> spans;
    for (const morvexa::Token& t : tokens) spans.insert({t.byteStart, t.byteEnd});
    return spans;
}

struct Tally {
    long longWords = 0;        // gold words of 3+ characters
    long withParts = 0;        // ... that have at least one two-character part
    long coveredDefault = 0;   // ... all of whose parts the default mode emits
    long coveredSearch = 0;    // ... all of whose parts search mode emits
    long parts = 0, partsDefault = 0, partsSearch = 0;
};

double Percent(long part, long whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MODEL_DIR GOLD_FILE\n", argv[0]);
        return 2;
    }
    const std::string modelDir = argv[1];
    morvexa::CPDAT dict;
    const std::string dictPath = modelDir + "/Data/" + morvexa::model_file::kCoreDict;
    if (!dict.Load(dictPath.c_str())) {
        std::fprintf(stderr, "cannot load %s\n", dictPath.c_str());
        return 1;
    }
    std::ifstream gold(argv[2], std::ios::binary);
    if (!gold) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    std::unique_ptr<morvexa::Analyzer> engine;
    try {
        engine = std::make_unique<morvexa::Analyzer>(morvexa::Model(modelDir));
    } catch (const morvexa::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    morvexa::Analyzer& analyzer = *engine;
    const morvexa::CSearchParts splitter(dict);
    Tally tally;
    std::string line, text, utf8;
    std::vector<ByteSpan> goldWords, parts;
    std::vector<size_t> utf8At;
    while (std::getline(gold, line)) {
        ReadGoldLine(line, text, goldWords);
        if (text.empty()) continue;
        ToUtf8(text, utf8, utf8At);
        const auto defaultSet = SpansOf(analyzer.Tokens(utf8));
        const auto searchSet = SpansOf(analyzer.Tokens(utf8, morvexa::Mode::kSearch));

        for (const ByteSpan& word : goldWords) {
            if (CharCount(text, word) < 3) continue;
            ++tally.longWords;
            parts.clear();
            splitter.AppendParts(text.c_str(), word, parts);
            bool allDefault = true, allSearch = true, any = false;
            for (const ByteSpan& part : parts) {
                if (CharCount(text, part) != 2) continue;
                any = true;
                ++tally.parts;
                const std::pair<size_t, size_t> span{utf8At[static_cast<size_t>(part.start)],
                                                     utf8At[static_cast<size_t>(part.end)]};
                const bool inDefault = defaultSet.count(span) > 0;
                const bool inSearch = searchSet.count(span) > 0;
                tally.partsDefault += inDefault;
                tally.partsSearch += inSearch;
                allDefault = allDefault && inDefault;
                allSearch = allSearch && inSearch;
            }
            if (!any) continue;
            ++tally.withParts;
            tally.coveredDefault += allDefault;
            tally.coveredSearch += allSearch;
        }
    }
    std::printf("gold words of 3+ characters:              %ld\n", tally.longWords);
    std::printf("  with a two-character dictionary part:   %ld (%.2f%%)\n", tally.withParts,
                Percent(tally.withParts, tally.longWords));
    std::printf("  all parts findable, search mode:        %ld (%.2f%%)\n", tally.coveredSearch,
                Percent(tally.coveredSearch, tally.withParts));
    std::printf("  all parts findable, default mode:       %ld (%.2f%%)\n", tally.coveredDefault,
                Percent(tally.coveredDefault, tally.withParts));
    std::printf("two-character parts:                      %ld\n", tally.parts);
    std::printf("  emitted in search mode:                 %ld (%.2f%%)\n", tally.partsSearch,
                Percent(tally.partsSearch, tally.parts));
    std::printf("  emitted in default mode:                %ld (%.2f%%)\n", tally.partsDefault,
                Percent(tally.partsDefault, tally.parts));
    return 0;
}
