#include "train/name_parts.h"

namespace morvexa {
namespace {

// Last characters that make a place name out of the words before them
// (水心村, 京山县): a place name tagged ns that ends in one is counted as
// its body and its suffix, as the dictionary would split an unknown one.
const char* const kPlaceSuffixes[] = {
    "\xCA\xD0", "\xCA\xA1", "\xCF\xD8", "\xC7\xF8", "\xCF\xE7", "\xD5\xF2", "\xB4\xE5",
    "\xD6\xDD", "\xB5\xBA", "\xCD\xE5", "\xB8\xDB", "\xC9\xBD", "\xBD\xAD", "\xBA\xD3",
    "\xBA\xFE"};  // 市 省 县 区 乡 镇 村 州 岛 湾 港 山 江 河 湖

// Last characters that make an organisation name out of the words before
// them (农业部, 奥申委): an organisation name tagged nt that ends in one is
// counted as its body and its suffix. Two-character suffixes (公司 集团
// 银行 大学 中学 小学) joined names the PKU standard splits (四川/大学).
const char* const kOrgSuffixes[] = {
    "\xBB\xE1", "\xB2\xBF", "\xBE\xD6", "\xCE\xAF", "\xD4\xBA", "\xCB\xF9", "\xB3\xA7",
    "\xCD\xC5", "\xB6\xD3", "\xC9\xE7", "\xD7\xE9", "\xB4\xA6", "\xB0\xEC",
    "\xB5\xB3"};  // 会 部 局 委 院 所 厂 团 队 社 组 处 办 党

// Unknown words: a corpus word of two or three Chinese characters that occurs
// at most kUnknownMaxFrequency times, tagged as a noun or a verb below, and
// whose every character is bound (stands alone as a one-character word in at
// most kUnknownAlonePercent per cent of its occurrences in corpus words) is
// counted in the role view as its characters, as the dictionary would split
// an unknown word. Wider choices (more frequent words, freer characters,
// given-name-like floors) found more unknown words but tagged too many of
// them wrongly (data/EXPERIMENTS.md).
constexpr int64_t kUnknownMaxFrequency = 2;
constexpr size_t kUnknownMaxCharacters = 3;
constexpr int64_t kUnknownAlonePercent = 5;
const char* const kUnknownNounTags[] = {"n", "nz", "j"};
const char* const kUnknownVerbTags[] = {"v", "vn"};

// Derived words: a character is a word-forming suffix when it ends at least
// kDerivedMinTypes distinct corpus words of two or three characters whose
// rest is a corpus word, at least kDerivedMinSharePercent per cent of them
// nouns (majority tag n) or verbs (v, vn), and it stands alone in at most
// kDerivedAlonePercent per cent of its occurrences (a suffix that is often
// a word of its own, 人 出, joined words the corpus writes apart). A
// three-character corpus word that occurs at most kUnknownMaxFrequency
// times, ends in such a suffix and is tagged its part (生产率/n) counts in
// the role view as its body and its suffix, as the dictionary would split an
// unknown one. Lower thresholds (20 words, any frequency) or suffixes that
// stand alone more often cost PKU IV recall (data/EXPERIMENTS.md).
constexpr int64_t kDerivedMinTypes = 50;
constexpr int64_t kDerivedMinSharePercent = 60;
constexpr int64_t kDerivedAlonePercent = 10;
constexpr size_t kDerivedCharacters = 3;

// The majority tag of a counted short word ("" when none).
std::string MajorityTag(const std::map<std::string, int64_t>& tags) {
    std::string best;
    int64_t count = 0;
    for (const auto& t : tags) {
        if (t.second > count) {
            best = t.first;
            count = t.second;
        }
    }
    return best;
}

NamePart DerivedPartOfTag(const std::string& tag) {
    if (tag == "n") return NamePart::kDerivedNoun;
    if (tag == "v" || tag == "vn") return NamePart::kDerivedVerb;
    return NamePart::kNone;
}

// kDerivedNoun, kDerivedVerb or kNone for a corpus word.
NamePart DerivedWordPart(const CorpusWord& word, const WordStatistics& stats) {
    const std::string& w = word.text;
    if (w.size() != 2 * kDerivedCharacters || !IsChineseCharacters(w)) return NamePart::kNone;
    const auto suffix = stats.derivedSuffixes.find(w.substr(w.size() - 2));
    if (suffix == stats.derivedSuffixes.end()) return NamePart::kNone;
    const auto found = stats.words.find(w);
    if (found == stats.words.end() || found->second > kUnknownMaxFrequency) {
        return NamePart::kNone;
    }
    return DerivedPartOfTag(word.tag) == suffix->second ? suffix->second : NamePart::kNone;
}

// True for a word of two or more characters ending in one of `suffixes`.
template <size_t N>
bool EndsInSuffix(const std::string& word, const char* const (&suffixes)[N]) {
    if (word.size() < 4) return false;
    const std::string last = word.substr(word.size() - 2);
    for (const char* s : suffixes) {
        if (last == s) return true;
    }
    return false;
}

// kUnknownNoun, kUnknownVerb or kNone for a corpus word.
NamePart UnknownWordPart(const CorpusWord& word, const WordStatistics& stats) {
    const std::string& w = word.text;
    if (w.size() < 4 || w.size() > 2 * kUnknownMaxCharacters || !IsChineseCharacters(w)) {
        return NamePart::kNone;
    }
    const auto found = stats.words.find(w);
    if (found == stats.words.end() || found->second > kUnknownMaxFrequency) return NamePart::kNone;
    NamePart part = NamePart::kNone;
    for (const char* t : kUnknownNounTags) {
        if (word.tag == t) part = NamePart::kUnknownNoun;
    }
    for (const char* t : kUnknownVerbTags) {
        if (word.tag == t) part = NamePart::kUnknownVerb;
    }
    for (size_t b = 0; part != NamePart::kNone && b < w.size(); b += 2) {
        const std::string ch = w.substr(b, 2);
        const auto alone = stats.alone.find(ch);
        const auto all = stats.characters.find(ch);
        if (alone != stats.alone.end() && alone->second * 100 > kUnknownAlonePercent * all->second) {
            part = NamePart::kNone;
        }
    }
    return part;
}

}  // namespace

bool IsChineseCharacters(const std::string& word) {
    if (word.size() % 2 != 0) return false;
    for (size_t b = 0; b < word.size(); b += 2) {
        if (static_cast<unsigned char>(word[b]) < 0xB0) return false;
    }
    return true;
}

void CountWord(const CorpusWord& w, WordStatistics* stats) {
    const std::string& word = w.text;
    stats->words[word] += 1;
    if (!IsChineseCharacters(word)) return;
    if (word.size() == 4 || word.size() == 6) stats->shortWordTags[word][w.tag] += 1;
    for (size_t b = 0; b < word.size(); b += 2) stats->characters[word.substr(b, 2)] += 1;
    if (word.size() == 2) stats->alone[word] += 1;
}

void FindDerivedSuffixes(WordStatistics* stats) {
    stats->derivedSuffixes.clear();
    // Per suffix character: distinct words, and those of each part.
    std::map<std::string, std::map<NamePart, int64_t>> types;
    for (const auto& w : stats->shortWordTags) {
        const std::string body = w.first.substr(0, w.first.size() - 2);
        if (stats->words.count(body) == 0) continue;
        auto& t = types[w.first.substr(w.first.size() - 2)];
        t[NamePart::kNone] += 1;
        const NamePart part = DerivedPartOfTag(MajorityTag(w.second));
        if (part != NamePart::kNone) t[part] += 1;
    }
    for (const auto& t : types) {
        const int64_t all = t.second.at(NamePart::kNone);
        if (all < kDerivedMinTypes) continue;
        const auto alone = stats->alone.find(t.first);
        if (alone != stats->alone.end() &&
            alone->second * 100 > kDerivedAlonePercent * stats->characters.at(t.first)) {
            continue;
        }
        for (const NamePart part : {NamePart::kDerivedNoun, NamePart::kDerivedVerb}) {
            const auto n = t.second.find(part);
            if (n != t.second.end() && n->second * 100 >= kDerivedMinSharePercent * all) {
                stats->derivedSuffixes[t.first] = part;
            }
        }
    }
}

GoldView MakeGoldView(const CorpusParagraph& p, size_t length,
                      const std::set<std::string>* foreignChars, const WordStatistics* stats) {
    GoldView g;
    g.wordAt.assign(length + 1, -1);
    g.isBoundary.assign(length + 1, 0);
    int pos = 0;
    for (size_t i = 0; i < p.words.size(); ++i) {
        g.starts.push_back(pos);
        g.isBoundary[pos] = 1;
        for (size_t b = 0; b < p.words[i].text.size(); ++b) g.wordAt[pos + b] = static_cast<int>(i);
        pos += static_cast<int>(p.words[i].text.size());
        g.ends.push_back(pos);
        g.isBoundary[pos] = 1;
    }
    g.names.assign(p.words.size(), NamePart::kNone);
    for (size_t i = 0; i + 1 < p.words.size(); ++i) {
        const CorpusWord& s = p.words[i];
        const CorpusWord& n = p.words[i + 1];
        if (s.tag != "nr" || n.tag != "nr" || g.names[i] != NamePart::kNone) continue;
        const size_t sl = s.text.size(), nl = n.text.size();
        if ((sl != 2 && sl != 4) || (nl != 2 && nl != 4)) continue;
        if (static_cast<unsigned char>(s.text[0]) < 0x80 ||
            static_cast<unsigned char>(n.text[0]) < 0x80) {
            continue;
        }
        g.names[i] = NamePart::kSurname;
        g.names[i + 1] = nl == 2 ? NamePart::kGivenOne : NamePart::kGivenTwo;
    }
    for (size_t i = 0; i < p.words.size(); ++i) {
        const CorpusWord& word = p.words[i];
        if (g.names[i] != NamePart::kNone || !IsChineseCharacters(word.text)) continue;
        if (word.tag == "nr" && word.text.size() >= 4) {
            g.names[i] = NamePart::kForeign;
        } else if (word.tag == "ns" && EndsInSuffix(word.text, kPlaceSuffixes)) {
            g.names[i] = NamePart::kPlace;
        } else if (word.tag == "nt" && EndsInSuffix(word.text, kOrgSuffixes)) {
            g.names[i] = NamePart::kOrganisation;
        }
    }
    // A transliterated place name: three or more characters that all occur
    // in transliterated person names.
    for (size_t i = 0; foreignChars != nullptr && i < p.words.size(); ++i) {
        const std::string& w = p.words[i].text;
        if (p.words[i].tag != "ns" || g.names[i] != NamePart::kNone || w.size() < 6 ||
            w.size() % 2 != 0) {
            continue;
        }
        bool foreign = true;
        for (size_t b = 0; b < w.size(); b += 2) {
            if (foreignChars->count(w.substr(b, 2)) == 0) foreign = false;
        }
        if (foreign) g.names[i] = NamePart::kForeignPlace;
    }
    for (size_t i = 0; stats != nullptr && i < p.words.size(); ++i) {
        if (g.names[i] == NamePart::kNone) g.names[i] = UnknownWordPart(p.words[i], *stats);
    }
    for (size_t i = 0; stats != nullptr && i < p.words.size(); ++i) {
        if (g.names[i] == NamePart::kNone) g.names[i] = DerivedWordPart(p.words[i], *stats);
    }
    return g;
}

}  // namespace morvexa
