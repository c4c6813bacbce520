#include "train/floors.h"

#include <algorithm>
#include <map>
#include <utility>

#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "train/name_parts.h"
#include "train/tag_design.h"
#include "train/vocabulary.h"

namespace morvexa {
namespace {

// Role counts of a given-name role that the corpus never shows for a
// character, and of the other-word role of a character it never shows alone.
constexpr int64_t kUnseenGivenCount = 1;
constexpr int64_t kUnseenOtherCount = 1;
constexpr int64_t kUnseenPlaceBodyCount = 1;
constexpr int64_t kUnseenOrgBodyCount = 1;

// A single-character corpus word of at most this many occurrences is rare:
// the characters the corpus never writes alone are most like those.
constexpr int64_t kMaxRareCharacterCount = 2;

// A tag of the rare characters' tags that has less than this share of them
// is left out for the unseen ones.
constexpr double kMinUnseenTagShare = 0.1;

// White space: the smallest count and the one tag wsp.
constexpr int64_t kWhiteSpaceCount = 1;

// Special words: present with a frequency and tag candidates even when the
// corpus never shows them; sentence begin and end with exactly one.
void SpecialWordFloors(const SpecialWordIds& ids, int64_t givenNames, ModelCounts* c) {
    auto& tags = c->tagCounts;
    auto& roles = c->roleCounts;
    tags[ids.sentenceBegin] = {{kTagBegin, std::max<int64_t>(1, c->unigram[ids.sentenceBegin])}};
    tags[ids.sentenceEnd] = {{kTagEnd, std::max<int64_t>(1, c->unigram[ids.sentenceEnd])}};
    roles[ids.sentenceBegin] = {{kRoleBegin, std::max<int64_t>(1, c->unigram[ids.sentenceBegin])}};
    roles[ids.sentenceEnd] = {{kRoleEnd, std::max<int64_t>(1, c->unigram[ids.sentenceEnd])}};
    c->unigram[ids.personName] = std::max<int64_t>(c->unigram[ids.personName], givenNames);
    const std::pair<int32_t, uint8_t> defaults[] = {
        {ids.number, kTagNumeral},          {ids.timeWord, kTagTime},
        {ids.stringWord, kTagString},       {ids.personName, kTagPerson},
        {ids.placeName, kTagPlace},         {ids.organisation, kTagOrganisation},
        {ids.properNoun, kTagProperNoun},   {ids.dash, kTagDash},
        {ids.openDoubleQuote, kTagOpenQuote}, {ids.closeDoubleQuote, kTagCloseQuote},
        {ids.openSingleQuote, kTagOpenQuote}, {ids.closeSingleQuote, kTagCloseQuote},
        {ids.numeralOne, kTagNumeral}};
    for (const auto& d : defaults) {
        if (d.first < 0) continue;
        if (tags[d.first].empty()) tags[d.first][d.second] = 1;
        if (c->unigram[d.first] == 0) c->unigram[d.first] = 1;
    }
}

void WhiteSpaceFloors(const CPDAT& dict, ModelCounts* c) {
    for (const char* space : kWhiteSpaceWords) {
        const int32_t id = dict.Lookup(space);
        if (id < 0) continue;
        if (c->tagCounts[id].empty()) c->tagCounts[id][kTagSpace] = kWhiteSpaceCount;
        if (c->unigram[id] == 0) c->unigram[id] = kWhiteSpaceCount;
    }
}

// Corpus tags of function words, which never stand in a name.
const char* const kFunctionWordTags[] = {"u", "p", "c", "y", "e", "o"};

// For every tag code: whether its corpus tag is a function word's.
std::vector<char> FunctionWordCodes() {
    std::vector<char> function(kTagCount, 0);
    const std::vector<std::string> names = MapNames(0);  // the fine names
    for (int code = 0; code < kTagCount && code < static_cast<int>(names.size()); ++code) {
        const std::string corpusTag = CorpusTagOfName(names[code]);
        for (const char* t : kFunctionWordTags) {
            if (corpusTag == t) function[code] = 1;
        }
    }
    return function;
}

// The most frequent tag of non-empty counts (the lowest code on a tie).
uint8_t MostFrequentTag(const std::map<uint8_t, int64_t>& counts) {
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it->second > best->second) best = it;
    }
    return best->first;
}

void NameRoleFloors(const FloorInputs& in, ModelCounts* c) {
    auto& roles = c->roleCounts;
    for (const std::string& w : *in.nameCharacters) {
        const int32_t id = in.dict->Lookup(w.c_str());
        if (id < 0 || c->unigram[id] != 0 || !roles[id].empty()) continue;
        roles[id] = {{kRoleGiven1, kUnseenGivenCount}, {kRoleGiven2, kUnseenGivenCount},
                     {kRoleOther, kUnseenOtherCount}};
    }
    // Any Chinese character may stand in an unknown given name: each one that
    // is a word gets the two given-name roles it lacks, with the smallest count.
    // Function words (的, 了, 和: mostly tagged u, p, c, y, e or o) get none,
    // so that a name never swallows the word after it (余 隆的).
    const std::vector<char> functionCode = FunctionWordCodes();
    for (uint32_t code = 0xB0A1; code <= 0xF7FE; ++code) {
        if ((*in.classes)[code] != kClassPlain) continue;
        const int32_t id = in.dict->SingleCharId(code);
        if (id < 0 || roles[id].empty()) continue;
        const auto& tags = c->tagCounts[id];
        if (!tags.empty() && functionCode[MostFrequentTag(tags)]) continue;
        roles[id].emplace(kRoleGiven1, kUnseenGivenCount);
        roles[id].emplace(kRoleGiven2, kUnseenGivenCount);
    }
    // Punctuation that the corpus once tags ns within a place (（/ns) gets no
    // body role: an automaton must never join it into a name.
    const std::vector<std::string>& words = *in.wordText;
    for (size_t id = 0; id < roles.size(); ++id) {
        if (roles[id].empty() || !IsChineseCharacters(words[id])) continue;
        const bool place = c->tagCounts[id].count(kTagPlace) != 0;
        const bool organisation = c->tagCounts[id].count(kTagOrganisation) != 0;
        // A place name may stand before a suffix: every word tagged ns gets
        // the body role it lacks, with the smallest count.
        if (place) roles[id].emplace(kRolePlaceBody, kUnseenPlaceBodyCount);
        // Places and organisations head organisation names (中国队, 团中央 + 部).
        if (place || organisation) roles[id].emplace(kRoleOrgBody, kUnseenOrgBodyCount);
    }
}

// Characters that are dictionary words without a corpus occurrence (every
// GB2312 character is; 袜, 梯) get the tags of the rare single-character
// corpus words, each such word counted once with each of its tags (mostly
// nr, v, Ng, Vg, n), so that the tagger's context chooses among them
// instead of the default n. Their frequency stays 0: segmentation is
// unchanged.
void TagUnseenCharacters(const FloorInputs& in, ModelCounts* c) {
    std::map<uint8_t, int64_t> rareTags;
    int64_t total = 0;
    for (uint32_t code = 0xB0A1; code <= 0xF7FE; ++code) {
        if ((*in.classes)[code] != kClassPlain) continue;
        const int32_t id = in.dict->SingleCharId(code);
        if (id < 0 || c->unigram[id] == 0 || c->unigram[id] > kMaxRareCharacterCount) continue;
        for (const auto& t : c->tagCounts[id]) {
            rareTags[t.first] += 1;
            total += 1;
        }
    }
    std::map<uint8_t, int64_t> unseenTags;
    for (const auto& t : rareTags) {
        if (static_cast<double>(t.second) >= kMinUnseenTagShare * static_cast<double>(total)) {
            unseenTags.insert(t);
        }
    }
    for (uint32_t code = 0xB0A1; code <= 0xF7FE; ++code) {
        if ((*in.classes)[code] != kClassPlain) continue;
        const int32_t id = in.dict->SingleCharId(code);
        if (id < 0 || c->unigram[id] != 0 || !c->tagCounts[id].empty()) continue;
        c->tagCounts[id] = unseenTags;
    }
}

}  // namespace

void ApplyFloors(const FloorInputs& in, ModelCounts* counts) {
    SpecialWordFloors(in.ids, in.givenNames, counts);
    WhiteSpaceFloors(*in.dict, counts);
    NameRoleFloors(in, counts);
    if (in.tagUnseenCharacters) TagUnseenCharacters(in, counts);
    for (const std::string& w : *in.supplementary) {
        const int32_t id = in.dict->Lookup(w.c_str());
        if (id >= 0 && counts->unigram[id] == 0) {
            counts->unigram[id] = std::max<int32_t>(1, in.supplementaryCount);
        }
    }
    if (in.listWords == nullptr) return;
    for (const SupplementWord& w : *in.listWords) {
        const int32_t id = in.dict->Lookup(w.text.c_str());
        if (id < 0 || counts->unigram[id] != 0) continue;
        counts->unigram[id] = w.count;
        counts->tagCounts[id] = w.tags;
    }
}

}  // namespace morvexa
