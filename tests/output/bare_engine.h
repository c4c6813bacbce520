// An engine over small stores built in memory, for tests of the merging and
// output stages on hand-made sentences.
#ifndef MORVEXA_TESTS_OUTPUT_BARE_ENGINE_H
#define MORVEXA_TESTS_OUTPUT_BARE_ENGINE_H

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "api/main_system.h"
#include "lexicon/bigram.h"
#include "lexicon/charset.h"
#include "lexicon/context_stat.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_map.h"
#include "lexicon/pos_table.h"
#include "lexicon/trie.h"
#include "lexicon/unigram.h"
#include "segment/reserved_words.h"
#include "segment/word_item.h"
#include "tagging/fsa.h"

namespace morvexa_test {

// Tag codes with names in every map of a bare engine.
constexpr uint8_t kTagA = 1;    // "a"
constexpr uint8_t kTagM = 18;   // "m"
constexpr uint8_t kTagN = 21;   // "n"
constexpr uint8_t kTagQ = 30;   // "q"
constexpr uint8_t kTagV = 34;   // "v"
constexpr uint8_t kTagW = 37;   // "w"
constexpr uint8_t kTagNoName = 60;  // beyond the map

struct BareStores {
    morvexa::CCharset charset;
    std::unique_ptr<morvexa::CPDAT> core = std::make_unique<morvexa::CPDAT>();
    morvexa::CUnigram unigram;
    morvexa::CBigram bigram;
    morvexa::CPOS coreTags;
    morvexa::CContextStat coreContext;
    morvexa::CPOS roleTable;
    morvexa::CContextStat roleContext;
    morvexa::CFSA automaton;
    morvexa::CPOSmap maps[4];
    morvexa::CPOSmap* mapTable[4] = {&maps[0], &maps[1], &maps[2], &maps[3]};

    BareStores() {
        std::vector<std::string> names;
        for (int i = 0; i < 42; ++i) names.push_back("t" + std::to_string(i));
        names[kTagA] = "a";
        names[kTagM] = "m";
        names[kTagN] = "n";
        names[kTagQ] = "q";
        names[kTagV] = "v";
        names[kTagW] = "w";
        for (auto& map : maps) map.Assign(names);
        maps[3].Assign({"N", "V"});  // a second tag set with other names
    }

    // An engine whose special word ids are looked up in `core`.
    std::unique_ptr<morvexa::CMainSystem> Engine(morvexa::CTrie* user = nullptr) {
        return std::make_unique<morvexa::CMainSystem>(
            &charset, core.get(), &unigram, &bigram, user, nullptr, nullptr, &coreTags, nullptr,
            nullptr, mapTable, &coreContext, &roleTable, &roleContext, &automaton);
    }
    // An engine with the given special word ids.
    std::unique_ptr<morvexa::CMainSystem> Engine(const morvexa::SpecialWordIds& ids,
                                                 morvexa::CTrie* user = nullptr) {
        return std::make_unique<morvexa::CMainSystem>(
            ids, &charset, core.get(), &unigram, &bigram, user, nullptr, nullptr, &coreTags,
            nullptr, nullptr, mapTable, &coreContext, &roleTable, &roleContext, &automaton);
    }
};

struct ItemShape {
    int32_t length;
    int32_t wordId;
    uint8_t tag;
    uint8_t mark = 0;
};

// A sentence: the begin item, contiguous items of the given lengths, the end item.
inline std::vector<morvexa::WordItem> MakeSentence(std::initializer_list<ItemShape> shapes) {
    std::vector<morvexa::WordItem> items;
    morvexa::WordItem begin;
    begin.start = begin.end = 0;
    begin.mark = morvexa::kMarkSentenceBegin;
    items.push_back(begin);
    int32_t offset = 0;
    for (const ItemShape& shape : shapes) {
        morvexa::WordItem item;
        item.wordId = shape.wordId;
        item.start = offset;
        item.end = offset + shape.length;
        item.weight = 1.0 + offset;
        item.tag = shape.tag;
        item.mark = shape.mark;
        items.push_back(item);
        offset += shape.length;
    }
    morvexa::WordItem end;
    end.start = end.end = offset;
    end.mark = morvexa::kMarkSentenceEnd;
    items.push_back(end);
    return items;
}

// A dictionary of the given words (ids in list order).
inline std::unique_ptr<morvexa::CPDAT> MakeDict(const std::vector<std::string>& words) {
    auto dict = std::make_unique<morvexa::CPDAT>();
    dict->BuildFromWords(words, nullptr);
    return dict;
}

// A tag table with one entry per word id (255: the word has no entry).
inline morvexa::CPOS MakeTags(std::initializer_list<uint8_t> tags) {
    std::vector<morvexa::TagEntry> entries;
    std::vector<morvexa::TagSpan> spans;
    for (uint8_t tag : tags) {
        morvexa::TagSpan span;
        if (tag != morvexa::kNoTag) {
            span.first = static_cast<int32_t>(entries.size());
            span.count = 1;
            entries.push_back(morvexa::MakeTagEntry(tag, 5));
        }
        spans.push_back(span);
    }
    morvexa::CPOS table;
    table.Assign(entries, spans);
    return table;
}

}  // namespace morvexa_test

#endif
