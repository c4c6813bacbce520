/*
 * Reads a tab-separated pinyin dictionary into entries keyed by GBK word, sorts each word into a
 * group from the capitals in its pinyin and the wording of its glosses, and turns those groups
 * into tag classes for supplementary list words. ReadDictionaryEntries fills the map that every
 * other function here reads. GroupOfWord and DictionaryWords both classify through GroupOfEntries,
 * which may follow one "see X[...]" reference. LearnGroupClasses finds the corpus tag each group's
 * words carry most often. ApplyDictionaryClasses calls it first and then rewrites the tag counts
 * of the list words in place, either replacing them or blending them by the learnt share.
 */
#include "train/dictionary_classes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <utility>
#include <unordered_map>

#include "tools/encoding.h"
#include "train/tag_design.h"

namespace morvexa {
namespace {

// Words of the glosses of proper names, by the class they point to; the
// classes are tried in this order (a person's gloss often names a place:
// "general born in Hunan province").
const char* const kPersonWords[] = {"surname", "emperor", "empress", "poet", "novelist", "painter",
                                    "philosopher", "statesman", "politician"};
// Matching is by whole word, so plural forms such as "mountains" and "islands" need entries of
// their own.
const char* const kPlaceWords[] = {"county", "district", "city", "province", "prefecture", "town",
                                   "township", "village", "mountain", "mountains", "mount", "river",
                                   "lake", "island", "islands", "region", "capital", "port", "peninsula",
                                   "valley", "desert", "bay", "country", "street", "road", "canal",
                                   "gorge", "plateau", "basin", "strait", "gulf", "ocean", "banner",
                                   "hill", "hills", "reservoir", "site"};
// Both spellings of "organisation" are listed because matching compares bytes exactly; these words
// are tried only after the person and place words have failed.
const char* const kOrganisationWords[] = {"company", "corporation", "university", "college", "bank",
                                          "party", "association", "organization", "organisation",
                                          "ministry", "agency", "institute", "council", "committee",
                                          "newspaper", "league", "federation", "academy"};

// Takes its argument by value and lowers each byte in place, so callers get a lowered copy. The
// cast to unsigned char keeps bytes above 127 in range for tolower.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// `word` stands in `text` (lower case) as a whole word.
bool HasWord(const std::string& text, const std::string& word) {
    // Tries every occurrence, restarting one byte past each hit. A hit counts only when the bytes
    // on both sides are non-letters or string ends. For example, "city" inside "ethnicity" is
    // rejected because 'i' precedes it, while "city / " passes.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startOk = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
        const size_t end = at + word.size();
        const bool endOk = end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
        if (startOk && endOk) return true;
    }
    return false;
}

// Taking the array by reference lets the template deduce N, so the word tables can be passed
// without a separate count. It returns at the first table word found.
template <size_t N>
bool HasAnyWord(const std::string& text, const char* const (&words)[N]) {
    for (const char* w : words) {
        if (HasWord(text, w)) return true;
    }
    return false;
}

// A person's years in parentheses: "(1898-1976)", "(c. 300-250 BC)".
bool HasYears(const std::string& text) {
    // For each '(', it skips an optional "c. " and then needs at least two digits followed
    // directly by '-'. "(1898-1976)" gives 4 digits then '-', so true; "(c. 300-250 BC)" gives 3
    // digits after the skip, so true; "(5-7)" has only one digit, so false.
    for (size_t at = text.find('('); at != std::string::npos; at = text.find('(', at + 1)) {
        size_t b = at + 1;
        if (text.compare(b, 3, "c. ") == 0) b += 3;
        size_t digits = 0;
        while (b < text.size() && std::isdigit(static_cast<unsigned char>(text[b]))) ++b, ++digits;
        if (digits >= 2 && b < text.size() && text[b] == '-') return true;
    }
    return false;
}

// An entry counts as a proper name as soon as its pinyin holds any ASCII capital.
bool IsProperName(const DictionaryEntry& e) {
    return std::any_of(e.pinyin.begin(), e.pinyin.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Joins all glosses, lowered, with " / " between them, so one string is tested and words of
// adjacent glosses cannot fuse. The person tests run first, so "poet from Hunan province" is a
// person even though it also holds a place word. "(name)" is a plain substring test, not a
// whole-word one.
DictionaryGroup ProperNameGroup(const DictionaryEntry& e) {
    std::string all;
    for (const std::string& g : e.glosses) all += Lower(g) + " / ";
    if (HasYears(all) || all.find("(name)") != std::string::npos || HasAnyWord(all, kPersonWords)) {
        return DictionaryGroup::kPerson;
    }
    if (HasAnyWord(all, kPlaceWords)) return DictionaryGroup::kPlace;
    if (HasAnyWord(all, kOrganisationWords)) return DictionaryGroup::kOrganisation;
    return DictionaryGroup::kOtherName;
}

// The first gloss of `e` begins with `prefix` after its labels in
// parentheses ("(old) (formal) to ponder").
bool FirstGlossBegins(const DictionaryEntry& e, const std::string& prefix) {
    // Skips each leading "(...) " label while the current byte is '('. A '(' with no later ") "
    // stops the skipping, and the comparison starts there. For "(old) (formal) to ponder", b ends
    // on "to ponder", so the prefix "to " matches.
    if (e.glosses.empty()) return false;
    const std::string& gloss = e.glosses.front();
    size_t b = 0;
    while (b < gloss.size() && gloss[b] == '(') {
        const size_t end = gloss.find(") ", b);
        if (end == std::string::npos) break;
        b = end + 2;
    }
    return gloss.compare(b, prefix.size(), prefix) == 0;
}

// The word (UTF-8) a gloss "see 甲乙縣|甲乙县[Jia3 yi3 Xian4]" or "see 甲乙[...]"
// refers to; "" when the gloss is no such reference.
std::string ReferredWord(const std::string& gloss) {
    // The gloss must start exactly with "see " and hold a '['; otherwise the result is "". When
    // the text before '[' holds a '|', only the part after the bar is returned.
    const std::string see = "see ";
    if (gloss.compare(0, see.size(), see) != 0) return "";
    const size_t end = gloss.find('[', see.size());
    if (end == std::string::npos) return "";
    std::string word = gloss.substr(see.size(), end - see.size());
    const size_t bar = word.find('|');
    return bar == std::string::npos ? word : word.substr(bar + 1);
}

// Only the first gloss of the first entry is checked for a reference. The referred UTF-8 word must
// encode exactly to GBK and be present in the map; otherwise the word's own entries are
// classified. The recursive call passes false, so a chain A→B→C stops at B and reference cycles
// cannot recurse.
DictionaryGroup GroupOfEntries(const DictionaryEntries& entries, const std::vector<DictionaryEntry>& list,
                               bool followReferences) {
    if (list.empty()) return DictionaryGroup::kNone;
    if (followReferences && !list.front().glosses.empty()) {
        const std::string referred = ReferredWord(list.front().glosses.front());
        std::string gbk;
        if (!referred.empty() && GbkCodec().EncodeExact(referred, &gbk)) {
            const auto found = entries.find(gbk);
            if (found != entries.end()) return GroupOfEntries(entries, found->second, false);
        }
    }
    // The proper-name group applies only when every entry is a proper name, and then the first
    // entry alone decides. A mixed list goes on to the tests below, which skip its proper-name
    // entries.
    if (std::all_of(list.begin(), list.end(), IsProperName)) return ProperNameGroup(list.front());
    // Here at least one common entry exists, and no first gloss can start with both "to " and
    // "abbr. for ", so at most one flag stays true. For example, entries "to ponder" and "thought"
    // leave both flags false, giving kNone.
    bool allVerbs = true, allAbbreviations = true;
    for (const DictionaryEntry& e : list) {
        if (IsProperName(e)) continue;
        allVerbs = allVerbs && FirstGlossBegins(e, "to ");
        allAbbreviations = allAbbreviations && FirstGlossBegins(e, "abbr. for ");
    }
    if (allVerbs) return DictionaryGroup::kVerb;
    if (allAbbreviations) return DictionaryGroup::kAbbreviation;
    return DictionaryGroup::kNone;
}

}  // namespace

// Skips lines without two tabs, lines with an empty word, and words GBK cannot encode exactly.
// Entries are appended to the caller's map without clearing it, so a repeated word keeps its
// entries in file order.
bool ReadDictionaryEntries(const std::string& path, DictionaryEntries* entries) {
    std::string text;
    if (!ReadFileText(path, &text)) return false;
    GbkCodec codec;
    for (const std::string& line : SplitLines(text)) {
        const size_t tab1 = line.find('\t');
        if (tab1 == std::string::npos || tab1 == 0) continue;
        const size_t tab2 = line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) continue;
        std::string gbk;
        if (!codec.EncodeExact(line.substr(0, tab1), &gbk)) continue;
        DictionaryEntry e;
        e.pinyin = line.substr(tab1 + 1, tab2 - tab1 - 1);
        // Splits the glosses at '/' and drops empty pieces, so "/a//b/" yields "a" and "b". The
        // last piece ends at the line end, and b = size + 1 ends the loop.
        for (size_t b = tab2 + 1; b <= line.size();) {
            const size_t cut = std::min(line.find('/', b), line.size());
            if (cut > b) e.glosses.push_back(line.substr(b, cut - b));
            b = cut + 1;
        }
        (*entries)[gbk].push_back(std::move(e));
    }
    return true;
}

// The return after the switch covers values outside the listed enumerators.
const char* GroupName(DictionaryGroup group) {
    switch (group) {
        case DictionaryGroup::kNone: return "none";
        case DictionaryGroup::kPerson: return "person";
        case DictionaryGroup::kPlace: return "place";
        case DictionaryGroup::kOrganisation: return "organisation";
        case DictionaryGroup::kOtherName: return "other name";
        case DictionaryGroup::kVerb: return "verb";
        case DictionaryGroup::kAbbreviation: return "abbreviation";
    }
    return "none";
}

// Each comma-separated piece has '-' turned into spaces and is then compared with the GroupName
// strings, so "other-name" matches and "none" is accepted too. An empty text, or ",,", gives an
// empty name that matches nothing, so the result is false. Groups inserted before a failure stay
// in the set.
bool ParseGroupNames(const std::string& text, std::set<DictionaryGroup>* groups) {
    const DictionaryGroup all[] = {DictionaryGroup::kNone,      DictionaryGroup::kPerson,    DictionaryGroup::kPlace,
                                   DictionaryGroup::kOrganisation, DictionaryGroup::kOtherName,
                                   DictionaryGroup::kVerb,      DictionaryGroup::kAbbreviation};
    size_t begin = 0;
    while (true) {
        const size_t end = std::min(text.find(',', begin), text.size());
        std::string name = text.substr(begin, end - begin);
        std::replace(name.begin(), name.end(), '-', ' ');
        const auto group = std::find_if(std::begin(all), std::end(all),
                                        [&](DictionaryGroup g) { return name == GroupName(g); });
        if (group == std::end(all)) return false;
        groups->insert(*group);
        if (end == text.size()) return true;
        begin = end + 1;
    }
}

// `word` must be the GBK bytes the map is keyed by; the lookup follows one reference.
DictionaryGroup GroupOfWord(const DictionaryEntries& entries, const std::string& word) {
    const auto found = entries.find(word);
    return found == entries.end() ? DictionaryGroup::kNone : GroupOfEntries(entries, found->second, true);
}

// When `groups` is empty, the short-circuit skips classification entirely. Every word gets
// frequency 1, and std::map iteration yields byte order of the GBK keys.
std::vector<ListWord> DictionaryWords(const DictionaryEntries& entries, const std::set<DictionaryGroup>& groups) {
    std::vector<ListWord> words;
    for (const auto& e : entries) {
        if (!groups.empty() && groups.count(GroupOfEntries(entries, e.second, true)) == 0) continue;
        ListWord w;
        w.text = e.first;
        w.frequency = 1;
        words.push_back(w);
    }
    return words;
}

// Words under 4 bytes, fewer than two GBK double-byte characters, are skipped. groupOf caches each
// text's group so that each distinct word is classified once. With byWordTypes, `seen` admits each
// (word, tag) pair once, so a word seen under two tags adds one count to each tag.
std::map<DictionaryGroup, GroupClass> LearnGroupClasses(const std::vector<const CorpusParagraph*>& paragraphs,
                                                        const DictionaryEntries& entries, const ClassRules& rules) {
    std::unordered_map<std::string, DictionaryGroup> groupOf;  // corpus word -> its group
    std::map<DictionaryGroup, std::map<std::string, int64_t>> tags;
    std::set<std::pair<std::string, std::string>> seen;  // (word, tag) counted, by word types
    for (const CorpusParagraph* p : paragraphs) {
        for (const CorpusWord& w : p->words) {
            if (w.text.size() < 4) continue;
            auto known = groupOf.find(w.text);
            if (known == groupOf.end()) known = groupOf.emplace(w.text, GroupOfWord(entries, w.text)).first;
            if (known->second == DictionaryGroup::kNone) continue;
            if (rules.byWordTypes && !seen.insert({w.text, w.tag}).second) continue;
            tags[known->second][w.tag] += 1;
        }
    }
    std::map<DictionaryGroup, GroupClass> classes;
    // A group appears in `tags` only after at least one increment, so total is above zero. Because
    // the comparison is strict, ties go to the first tag in map order. For example, ns 6 and nr 2
    // give tag ns with share 0.75.
    for (const auto& group : tags) {
        int64_t total = 0, top = 0;
        GroupClass c;
        for (const auto& t : group.second) {
            total += t.second;
            if (t.second > top) {
                top = t.second;
                c.tag = t.first;
            }
        }
        c.share = static_cast<double>(top) / static_cast<double>(total);
        classes[group.first] = c;
    }
    return classes;
}

// Words whose group has no learnt class are left untouched; this includes kNone, which is never
// counted. Abbreviations are skipped unless rules.abbreviations is set. applied.words counts each
// word before the branch on rules.use.
AppliedClasses ApplyDictionaryClasses(const std::vector<const CorpusParagraph*>& paragraphs,
                                      const DictionaryEntries& entries, const ClassRules& rules,
                                      std::vector<SupplementWord>* listWords) {
    AppliedClasses applied;
    applied.classes = LearnGroupClasses(paragraphs, entries, rules);
    const std::map<DictionaryGroup, GroupClass>& classes = applied.classes;
    for (SupplementWord& w : *listWords) {
        const DictionaryGroup group = GroupOfWord(entries, w.text);
        if (group == DictionaryGroup::kAbbreviation && !rules.abbreviations) continue;
        const auto found = classes.find(group);
        if (found == classes.end()) continue;
        const uint8_t code = CodeForCorpusWord(w.text, found->second.tag);
        applied.words[group] += 1;
        if (rules.use == ClassUse::kReplace) {
            w.tags.clear();
            w.tags[code] = w.count;
            continue;
        }
        // Weighted use scales every existing count by 1 - share, then gives the class code the
        // rounded share of the word's count. For example, with count 8, tags {a: 8} and share
        // 0.75, a becomes 2 and the code gets 6; a code already present is scaled first and then
        // added to.
        const double share = found->second.share;
        for (auto& t : w.tags) t.second = std::llround(static_cast<double>(t.second) * (1.0 - share));
        w.tags[code] += std::llround(static_cast<double>(w.count) * share);
        // Drops tags that rounding brought to zero but keeps the code's entry, which the next line
        // needs.
        for (auto t = w.tags.begin(); t != w.tags.end();) {
            t = t->second > 0 || t->first == code ? std::next(t) : w.tags.erase(t);
        }
        // Ensures the word keeps at least one count for its class even when count × share rounds
        // to 0.
        w.tags[code] = std::max<int64_t>(1, w.tags[code]);
    }
    return applied;
}

}  // namespace morvexa
