#include "train/trainer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "lexicon/bigram.h"
#include "lexicon/char_fold.h"
#include "lexicon/charset.h"
#include "lexicon/context_stat.h"
#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_map.h"
#include "lexicon/pos_table.h"
#include "lexicon/unigram.h"
#include "segment/pre_process.h"
#include "segment/fixed_word_ids.h"
#include "tagging/fsa.h"
#include "train/charset_design.h"
#include "tools/encoding.h"
#include "train/tag_design.h"

namespace morvexa {

const char* const kDataFolder = "Data";

// Role counts of a given-name role that the corpus never shows for a
// character, and of the other-word role of a character it never shows alone.
constexpr int64_t kUnseenGivenCount = 1;
constexpr int64_t kUnseenOtherCount = 1;
constexpr int64_t kUnseenPlaceBodyCount = 1;
constexpr int64_t kUnseenOrgBodyCount = 1;

const char* const kFineMapFile = "MORVEXA.map";

namespace {

// The full-width marks that the atom rules look up for ASCII punctuation:
// 。，；：？！％／（）｛＋｝［］＝
const char* const kFullWidthMarks[] = {
    "\xA1\xA3", "\xA3\xAC", "\xA3\xBB", "\xA3\xBA", "\xA3\xBF", "\xA3\xA1",
    "\xA3\xA5", "\xA3\xAF", "\xA3\xA8", "\xA3\xA9", "\xA3\xFB", "\xA3\xAB",
    "\xA3\xFD", "\xA3\xDB", "\xA3\xDD", "\xA3\xBD"};

// White space the corpus never shows: ASCII space, tab and the full-width
// space U+3000. Each is a word of the core dictionary with the smallest
// count and the one tag wsp, whose transitions are made up so that a space
// says little about its neighbours: every tag is followed by it with the
// same share of its occurrences (kSpaceShare), and it is followed by the
// tags that begin a sentence.
const char* const kWhiteSpaceWords[] = {" ", "\t", "\xA1\xA1"};
constexpr int64_t kWhiteSpaceCount = 1;
constexpr double kSpaceShare = 0.05;
constexpr int64_t kSpaceRowTotal = 1000;

// The made-up transitions of wsp given the counted ones: a column of
// kSpaceShare times each tag's row total, and a row that spreads
// kSpaceRowTotal like the tags after the sentence begin.
std::vector<int64_t> SpaceTransitions(const std::vector<int64_t>& counted) {
    const int n = kTagCount;
    std::vector<int64_t> cells(counted.size(), 0);
    int64_t beginTotal = 0;
    for (int c = 0; c < n; ++c) beginTotal += counted[kTagBegin * n + c];
    for (int c = 0; c < n && beginTotal > 0; ++c) {
        const int64_t k = counted[kTagBegin * n + c];
        if (k > 0) cells[kTagSpace * n + c] = std::max<int64_t>(1, k * kSpaceRowTotal / beginTotal);
    }
    for (int p = 0; p < n; ++p) {
        int64_t row = 0;
        for (int c = 0; c < n; ++c) row += counted[p * n + c];
        if (p == kTagSpace) row = kSpaceRowTotal;
        if (p == kTagEnd || row == 0) continue;
        cells[p * n + kTagSpace] = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(row) * kSpaceShare));
    }
    return cells;
}

// A person name in the corpus is a surname word followed by a given-name
// word, each of one or two characters, both tagged nr.
// A transliterated name is an nr word of two or more characters outside that
// pattern.
// A rare noun or verb whose characters are bound stands for an unknown word.
enum class NamePart {
    kNone, kSurname, kGivenOne, kGivenTwo, kForeign, kPlace, kForeignPlace, kOrganisation,
    kUnknownNoun, kUnknownVerb
};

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

// True for whole two-byte characters whose lead bytes are all Chinese (0xB0 up).
bool IsChineseCharacters(const std::string& word) {
    if (word.size() % 2 != 0) return false;
    for (size_t b = 0; b < word.size(); b += 2) {
        if (static_cast<unsigned char>(word[b]) < 0xB0) return false;
    }
    return true;
}

// Unknown words: a corpus word of two or three Chinese characters that occurs
// at most kUnknownMaxFrequency times, tagged as a noun or a verb below, and
// whose every character is bound (stands alone as a one-character word in at
// most kUnknownAlonePercent per cent of its occurrences in corpus words) is
// counted in the role view as its characters, as the dictionary would split
// an unknown word. Wider choices (more frequent words, freer characters,
// given-name-like floors) found more unknown words but tagged too many of
// them wrongly (data/README.md).
constexpr int64_t kUnknownMaxFrequency = 2;
constexpr size_t kUnknownMaxCharacters = 3;
constexpr int64_t kUnknownAlonePercent = 5;
const char* const kUnknownNounTags[] = {"n", "nz", "j"};
const char* const kUnknownVerbTags[] = {"v", "vn"};

// How often each corpus word occurs, and each Chinese character in corpus
// words and alone.
struct WordStatistics {
    std::unordered_map<std::string, int64_t> words;
    std::unordered_map<std::string, int64_t> characters;  // occurrences inside Chinese words
    std::unordered_map<std::string, int64_t> alone;       // occurrences as a one-character word
};

void CountWord(const std::string& word, WordStatistics* stats) {
    stats->words[word] += 1;
    if (!IsChineseCharacters(word)) return;
    for (size_t b = 0; b < word.size(); b += 2) stats->characters[word.substr(b, 2)] += 1;
    if (word.size() == 2) stats->alone[word] += 1;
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

// One word as the engine will see it: an atom or a dictionary word.
struct Unit {
    int32_t id = -1;
    uint8_t tag = kTagDefault;
    int gold = -1;        // the gold word it equals, -1 when it is a piece
    int start = 0;        // byte offsets in the paragraph text
    int end = 0;
};

struct AtomSpan {
    int start;
    int end;
    int32_t id;
    uint8_t mark;
};

// The paragraph split into the engine's sentences and atoms.
struct ParagraphAtoms {
    std::vector<std::vector<AtomSpan>> sentences;
};

ParagraphAtoms AtomizeParagraph(CPreProcess& pre, const std::string& text) {
    ParagraphAtoms out;
    const char* base = text.c_str();
    const char* p = base;
    while (*p != '\0') {
        const char* next = pre.Atomize(p);
        const int offset = static_cast<int>(p - base);
        std::vector<AtomSpan> atoms;
        for (int32_t i = 1; i + 1 < pre.atomCount; ++i) {
            const WordItem& a = pre.atoms[i];
            atoms.push_back({offset + a.start, offset + a.end, a.wordId, a.mark});
        }
        out.sentences.push_back(std::move(atoms));
        if (next <= p) break;
        p = next;
    }
    return out;
}

bool StartsNoWord(const AtomSpan& a, const FixedWordIds& ids) {
    if (a.id == ids.number && a.mark != kMarkNumber) return true;
    if (a.id == ids.timeWord || a.id == ids.stringWord) return true;
    return (a.mark >= 1 && a.mark <= 4) || a.mark == 28;
}

// Gold words of a paragraph with their byte positions and name parts.
struct GoldView {
    std::vector<int> starts, ends;
    std::vector<int> wordAt;       // byte -> gold word covering it
    std::vector<char> isBoundary;  // byte offset -> a gold word starts or ends here
    std::vector<NamePart> names;
};

GoldView MakeGoldView(const CorpusParagraph& p, size_t length,
                      const std::set<std::string>* foreignChars = nullptr,
                      const WordStatistics* stats = nullptr) {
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
        if (static_cast<unsigned char>(s.text[0]) < 0x80 || static_cast<unsigned char>(n.text[0]) < 0x80) {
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
        if (p.words[i].tag != "ns" || g.names[i] != NamePart::kNone || w.size() < 6 || w.size() % 2 != 0) continue;
        bool foreign = true;
        for (size_t b = 0; b < w.size(); b += 2) {
            if (foreignChars->count(w.substr(b, 2)) == 0) foreign = false;
        }
        if (foreign) g.names[i] = NamePart::kForeignPlace;
    }
    for (size_t i = 0; stats != nullptr && i < p.words.size(); ++i) {
        if (g.names[i] == NamePart::kNone) g.names[i] = UnknownWordPart(p.words[i], *stats);
    }
    return g;
}

// Everything the counting passes share.
struct Context {
    const CPDAT* dict = nullptr;
    FixedWordIds ids;
    const std::vector<std::string>* wordText = nullptr;  // id -> text
};

uint8_t PlaceholderTag(int32_t id, const FixedWordIds& ids, uint8_t fallback) {
    if (id == ids.number) return kTagNumeral;
    if (id == ids.timeWord) return kTagTime;
    if (id == ids.dash) return kTagDash;
    if (id == ids.openDoubleQuote || id == ids.openSingleQuote) return kTagOpenQuote;
    if (id == ids.closeDoubleQuote || id == ids.closeSingleQuote) return kTagCloseQuote;
    return fallback;
}

// The units of one engine sentence. With `vocabulary` set (the first pass)
// it also collects the dictionary words the sentence asks for.
std::vector<Unit> SentenceUnits(const CorpusParagraph& p, const std::string& text,
                                const GoldView& g, const std::vector<AtomSpan>& atoms,
                                const Context& ctx, std::set<std::string>* vocabulary) {
    std::vector<Unit> units;
    if (atoms.empty()) return units;
    const int sEnd = atoms.back().end;
    std::unordered_map<int, size_t> atomAt;  // start byte -> atom index
    std::unordered_set<int> atomEnds;
    for (size_t i = 0; i < atoms.size(); ++i) {
        atomAt[atoms[i].start] = i;
        atomEnds.insert(atoms[i].end);
    }
    auto goldCode = [&](int word) {
        return CodeForCorpusWord(p.words[word].text, p.words[word].tag);
    };
    // One atom as a unit of its own; `wordTag` is the tag of the gold word
    // it belongs to.
    auto atomUnit = [&](const AtomSpan& a, uint8_t wordTag, int gold, bool wholeWord) {
        Unit u;
        u.id = a.id;
        u.start = a.start;
        u.end = a.end;
        u.gold = wholeWord ? gold : -1;
        u.tag = PlaceholderTag(a.id, ctx.ids, wordTag);
        if (a.id == ctx.ids.stringWord) u.tag = wholeWord ? wordTag : kTagString;
        if (vocabulary != nullptr) {
            const std::string atomText = text.substr(a.start, a.end - a.start);
            const bool number = a.id == ctx.ids.number, time = a.id == ctx.ids.timeWord;
            const bool special = a.id == ctx.ids.stringWord || a.id == ctx.ids.dash ||
                                 a.id == ctx.ids.openDoubleQuote || a.id == ctx.ids.closeDoubleQuote ||
                                 a.id == ctx.ids.openSingleQuote || a.id == ctx.ids.closeSingleQuote;
            const bool mapped = a.id >= 0 && !number && !time && !special &&
                                (*ctx.wordText)[a.id] != atomText;
            // A number or time atom stays a placeholder when the corpus tags it
            // as one; otherwise its own text becomes a word (the atom rules then
            // give it that word's id).
            bool keepPlaceholder = (number && wordTag == kTagNumeral) || (time && wordTag == kTagTime);
            if (!wholeWord && (number || time)) keepPlaceholder = true;
            if (!special && !mapped && !keepPlaceholder) vocabulary->insert(atomText);
        }
        units.push_back(u);
    };
    int pos = atoms.front().start;
    while (pos < sEnd) {
        const int gw = g.wordAt[pos];
        const bool goldStart = g.starts[gw] == pos;
        const int gEnd = g.ends[gw];
        if (goldStart && gEnd <= sEnd && atomEnds.count(gEnd) != 0) {
            // The gold word covers whole atoms.
            const size_t first = atomAt[pos];
            size_t last = first;
            while (atoms[last].end < gEnd) ++last;
            const uint8_t tag = goldCode(gw);
            if (first == last) {
                atomUnit(atoms[first], tag, gw, true);
            } else {
                const std::string word = p.words[gw].text;
                int32_t id = -1;
                if (!StartsNoWord(atoms[first], ctx.ids)) {
                    if (vocabulary != nullptr) {
                        vocabulary->insert(word);
                        id = 0;
                    } else {
                        id = ctx.dict->Lookup(word.c_str());
                    }
                }
                if (id >= 0) {
                    Unit u;
                    u.id = vocabulary != nullptr ? -1 : id;
                    u.tag = tag;
                    u.gold = gw;
                    u.start = pos;
                    u.end = gEnd;
                    units.push_back(u);
                } else {
                    for (size_t a = first; a <= last; ++a) atomUnit(atoms[a], tag, gw, false);
                }
            }
            pos = gEnd;
            continue;
        }
        // Gold and atom boundaries disagree: take atoms up to the next place
        // where both agree (or the sentence ends).
        do {
            const AtomSpan& a = atoms[atomAt[pos]];
            atomUnit(a, goldCode(g.wordAt[a.start]), -1, false);
            pos = a.end;
        } while (pos < sEnd && !g.isBoundary[pos]);
    }
    return units;
}

template <class Count>
std::vector<TagEntry> SortedEntries(const std::map<uint8_t, Count>& counts) {
    std::vector<TagEntry> entries;
    for (const auto& kv : counts) entries.push_back(MakeTagEntry(kv.first, static_cast<int32_t>(kv.second)));
    std::stable_sort(entries.begin(), entries.end(), [](const TagEntry& a, const TagEntry& b) {
        return a.frequency > b.frequency;
    });
    return entries;
}

bool SaveTagTable(const std::vector<std::map<uint8_t, int64_t>>& counts, const std::string& path) {
    std::vector<TagEntry> entries;
    std::vector<TagSpan> spans(counts.size());
    for (size_t id = 0; id < counts.size(); ++id) {
        if (counts[id].empty()) continue;
        std::vector<TagEntry> e = SortedEntries(counts[id]);
        spans[id].first = static_cast<int32_t>(entries.size());
        spans[id].count = static_cast<int32_t>(e.size());
        entries.insert(entries.end(), e.begin(), e.end());
    }
    CPOS table;
    return table.Assign(std::move(entries), std::move(spans)) && table.Save(path.c_str());
}

// Writes a context table of the counted transitions. `madeUp` (may be null)
// adds cells that change no tag's total, except the total of `madeUpTag`,
// which is its made-up row sum.
bool SaveContext(const std::vector<int64_t>& transitions, int n, const std::string& path,
                 const std::vector<int64_t>* madeUp = nullptr, int madeUpTag = -1) {
    std::vector<int32_t> totals(n, 0), cells(transitions.size());
    int64_t grand = 0;
    for (int p = 0; p < n; ++p) {
        for (int c = 0; c < n; ++c) {
            cells[p * n + c] = static_cast<int32_t>(transitions[p * n + c]);
            totals[p] += cells[p * n + c];
        }
    }
    // A tag's total is how often it occurred: its row sum, or for the
    // sentence end (which precedes nothing) its column sum.
    for (int t = 0; t < n; ++t) {
        int32_t column = 0;
        for (int p = 0; p < n; ++p) column += cells[p * n + t];
        totals[t] = std::max(totals[t], column);
    }
    if (madeUp != nullptr) {
        for (size_t i = 0; i < cells.size(); ++i) cells[i] += static_cast<int32_t>((*madeUp)[i]);
        if (madeUpTag >= 0 && madeUpTag < n) {
            totals[madeUpTag] = 0;
            for (int c = 0; c < n; ++c) totals[madeUpTag] += cells[madeUpTag * n + c];
        }
    }
    for (int t = 0; t < n; ++t) grand += totals[t];
    CContextStat stat;
    return stat.Assign(static_cast<int32_t>(grand), totals, cells) && stat.Save(path.c_str(), false);
}

bool WriteText(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

std::string ConfigureXml() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MORVEXA>\n") +
           "<DataPath>" + kDataFolder + "</DataPath>\n" +
           "<TagSet>" + kFineMapFile + "</TagSet>\n" +
           "<Log>off</Log>\n<UserDict>off</UserDict>\n<FieldDict>off</FieldDict>\n"
           "<GranularityContorl>off</GranularityContorl>\n</MORVEXA>\n";
}

// The dictionary id of the single character at `text`.
int32_t CharacterId(const CPDAT& dict, const char* text) {
    int32_t width = 0;
    return dict.SingleCharId(static_cast<uint32_t>(GetCharCode(text, width)));
}

// The role view of a place or organisation name with a suffix, as the
// dictionary would split an unknown one: the body as the longest dictionary
// words from the left, each in `bodyRole`, then the suffix in `suffixRole`.
void AddBodyAndSuffixRoles(const CPDAT& dict, const std::string& word, uint8_t bodyRole,
                           uint8_t suffixRole, std::vector<std::pair<int32_t, uint8_t>>* roles) {
    const std::string body = word.substr(0, word.size() - 2);
    for (size_t b = 0; b < body.size();) {
        int32_t id = -1;
        int32_t len = dict.LongestMatch(body.c_str() + b, &id);
        if (len <= 0) {
            len = 2;
            id = CharacterId(dict, body.c_str() + b);
        }
        roles->push_back({id, bodyRole});
        b += static_cast<size_t>(len);
    }
    roles->push_back({CharacterId(dict, word.c_str() + body.size()), suffixRole});
}

// The trainer runs the engine's pre-processor, which reads the process-wide
// special-word ids, so it points them at each dictionary it builds. This
// guard gives the process its own ids back when training ends, so that
// training leaves an initialised library as it found it. (Training while the
// library analyses in another thread is not supported.)
class FixedIdsRestorer {
public:
    FixedIdsRestorer() : saved(FixedIds()) {}
    ~FixedIdsRestorer() { FixedIds() = saved; }
    FixedIdsRestorer(const FixedIdsRestorer&) = delete;
    FixedIdsRestorer& operator=(const FixedIdsRestorer&) = delete;

private:
    const FixedWordIds saved;
};

CPDAT* NewDictionary(const std::vector<std::string>& words, Context* ctx) {
    CPDAT* dict = new CPDAT();
    dict->BuildFromExactWords(words, nullptr);
    ctx->dict = dict;
    LookupFixedWordIds([dict](const char* w) { return dict->Lookup(w); }, ctx->ids);
    FixedIds() = ctx->ids;
    return dict;
}

// Corpus tags of function words, which never stand in a name.
const char* const kFunctionWordTags[] = {"u", "p", "c", "y", "e", "o"};

// For every tag code: whether its corpus tag is a function word's.
std::vector<char> FunctionWordCodes() {
    std::vector<char> function(kTagCount, 0);
    const std::vector<std::string> names = MapNames(0);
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

// The dictionary of the first pass: the special words, and the corpus words
// that begin with a magnitude character followed by an ordinary one (千瓦,
// 千伏): the pre-processor ends a digit run before such a word, so the first
// pass must know them to see 220 千伏 as the corpus writes it.
std::vector<std::string> BootWords(const std::vector<std::string>& fixedWords,
                                   const std::vector<const CorpusParagraph*>& paragraphs,
                                   const std::vector<uint8_t>& classes) {
    constexpr uint8_t kMagnitudeClass = 10;
    std::set<std::string> unitWords;
    for (const CorpusParagraph* p : paragraphs) {
        for (const CorpusWord& w : p->words) {
            if (w.text.size() < 4 || !IsChineseCharacters(w.text)) continue;
            const auto code = [&](size_t b) {
                return static_cast<unsigned char>(w.text[b]) << 8 | static_cast<unsigned char>(w.text[b + 1]);
            };
            if (classes[code(0)] == kMagnitudeClass && classes[code(2)] == 0) unitWords.insert(w.text);
        }
    }
    std::vector<std::string> words = fixedWords;
    const std::set<std::string> fixed(fixedWords.begin(), fixedWords.end());
    for (const std::string& w : unitWords) {
        if (fixed.count(w) == 0) words.push_back(w);
    }
    return words;
}

}  // namespace

bool TrainModel(const std::vector<CorpusParagraph>& all, const std::string& baseDir, int firstDay,
                int lastDay, TrainSummary* summary, std::string* error) {
    return TrainModel(all, baseDir, firstDay, lastDay, TrainOptions(), summary, error);
}

bool TrainModel(const std::vector<CorpusParagraph>& all, const std::string& baseDir, int firstDay,
                int lastDay, const TrainOptions& options, TrainSummary* summary, std::string* error) {
    namespace fs = std::filesystem;
    const FixedIdsRestorer restoreIds;
    *summary = TrainSummary();
    std::vector<const CorpusParagraph*> paragraphs;
    for (const CorpusParagraph& p : all) {
        if (p.day == 0 || (p.day >= firstDay && p.day <= lastDay)) paragraphs.push_back(&p);
    }
    const std::string dataDir = baseDir + "/" + kDataFolder;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        *error = "cannot create " + dataDir;
        return false;
    }
    auto file = [&](const char* name) { return dataDir + "/" + name; };
    bool ok = true;

    // Character classes.
    CCharset charset;
    const std::vector<uint8_t> classes = BuildCharacterClasses();
    for (uint32_t code = 0; code < classes.size(); ++code) charset.SetClass(code, classes[code]);
    charset.SetHeader(0);
    ok = ok && charset.Save(file("charset.type").c_str());

    // Pass 1: atoms under a dictionary of the special words only, to learn
    // which corpus words the engine can see as words.
    std::vector<std::string> fixedWords(std::begin(kFixedWords), std::end(kFixedWords));
    for (const char* mark : kFullWidthMarks) fixedWords.push_back(mark);
    for (const char* space : kWhiteSpaceWords) fixedWords.push_back(space);
    Context ctx;
    std::vector<std::string> wordText = fixedWords;
    ctx.wordText = &wordText;
    std::set<std::string> vocabulary;
    std::set<std::string> granWords;
    std::set<std::string> foreignChars;  // characters of transliterated names
    std::map<std::string, std::map<uint8_t, int64_t>> granTags;
    WordStatistics wordStats;
    {
        std::unique_ptr<CPDAT> boot(NewDictionary(BootWords(fixedWords, paragraphs, classes), &ctx));
        CPreProcess pre(charset, *boot);
        for (const CorpusParagraph* p : paragraphs) {
            for (const CorpusWord& w : p->words) CountWord(w.text, &wordStats);
            const std::string text = ParagraphText(*p);
            const GoldView g = MakeGoldView(*p, text.size());
            const ParagraphAtoms pa = AtomizeParagraph(pre, text);
            for (const auto& atoms : pa.sentences) SentenceUnits(*p, text, g, atoms, ctx, &vocabulary);
            // Given-name characters become words so that the role model can
            // see a name that the dictionary splits.
            for (size_t i = 0; i < p->words.size(); ++i) {
                if (g.names[i] != NamePart::kGivenTwo && g.names[i] != NamePart::kForeign) continue;
                const std::string& w = p->words[i].text;
                for (size_t b = 0; b + 1 < w.size(); b += 2) vocabulary.insert(w.substr(b, 2));
                if (g.names[i] == NamePart::kForeign) {
                    for (size_t b = 0; b + 1 < w.size(); b += 2) foreignChars.insert(w.substr(b, 2));
                }
            }
            for (const CorpusCompound& c : p->compounds) {
                std::string word;
                for (int w = c.first; w <= c.last; ++w) word += p->words[w].text;
                granWords.insert(word);
                granTags[word][CodeForCorpusWord(word, c.tag)] += 1;
            }
        }
    }
    std::vector<std::string> dictWords = fixedWords;
    std::set<std::string> fixedSet(fixedWords.begin(), fixedWords.end());
    // Every GB2312 Chinese character that is not yet a word becomes one with
    // frequency 0: segmentation treats it exactly as an unknown atom, but the
    // role tagger can now see it as a character of an unknown given name.
    std::set<std::string> nameCharacters;
    for (uint32_t lead = 0xB0; lead <= 0xF7; ++lead) {
        for (uint32_t trail = 0xA1; trail <= 0xFE; ++trail) {
            const uint32_t code = lead * 256 + trail;
            if (classes[code] != 0 || GbkCodeToUnicode(code) == 0xFFFFFFFFu) continue;
            const std::string ch = {static_cast<char>(lead), static_cast<char>(trail)};
            if (vocabulary.count(ch) == 0 && fixedSet.count(ch) == 0) nameCharacters.insert(ch);
        }
    }
    vocabulary.insert(nameCharacters.begin(), nameCharacters.end());
    std::set<std::string> supplementary;
    for (const std::string& w : options.supplementaryWords) {
        if (w.size() >= 3 && vocabulary.count(w) == 0 && fixedSet.count(w) == 0) supplementary.insert(w);
    }
    vocabulary.insert(supplementary.begin(), supplementary.end());
    const std::vector<SupplementWord> listWords =
        SelectSupplement(paragraphs, vocabulary, options.supplementList, options.supplementRules);
    for (const SupplementWord& w : listWords) {
        if (fixedSet.count(w.text) == 0) vocabulary.insert(w.text);
    }
    for (const std::string& w : vocabulary) {
        if (fixedSet.count(w) == 0) dictWords.push_back(w);
    }
    summary->supplementaryWords = static_cast<int32_t>(supplementary.size() + listWords.size());
    wordText = dictWords;
    std::unique_ptr<CPDAT> dict(NewDictionary(dictWords, &ctx));
    const size_t V = dictWords.size();
    ok = ok && dict->Save(file("CoreDict.pdat").c_str());

    // Pass 2: count what the engine will see.
    std::vector<int64_t> unigram(V, 0);
    std::unordered_map<uint64_t, int64_t> bigram;
    std::vector<std::map<uint8_t, int64_t>> posCounts(V), roleCounts(V);
    std::vector<int64_t> posTransitions(kTagCount * kTagCount, 0);
    std::vector<int64_t> roleTransitions(kRoleCount * kRoleCount, 0);
    CPreProcess pre(charset, *dict);
    for (const CorpusParagraph* p : paragraphs) {
        ++summary->paragraphs;
        summary->corpusWords += static_cast<int64_t>(p->words.size());
        const std::string text = ParagraphText(*p);
        const GoldView g = MakeGoldView(*p, text.size(), &foreignChars, &wordStats);
        const ParagraphAtoms pa = AtomizeParagraph(pre, text);
        for (const auto& atoms : pa.sentences) {
            std::vector<Unit> units = SentenceUnits(*p, text, g, atoms, ctx, nullptr);
            Unit begin, end;
            begin.id = ctx.ids.sentenceBegin;
            begin.tag = kTagBegin;
            end.id = ctx.ids.sentenceEnd;
            end.tag = kTagEnd;
            units.insert(units.begin(), begin);
            units.push_back(end);
            ++summary->engineSentences;
            summary->engineWords += static_cast<int64_t>(units.size()) - 2;
            for (size_t i = 0; i < units.size(); ++i) {
                const Unit& u = units[i];
                if (u.id >= 0) {
                    unigram[u.id] += 1;
                    posCounts[u.id][u.tag] += 1;
                }
                if (i + 1 < units.size()) {
                    const Unit& v = units[i + 1];
                    posTransitions[u.tag * kTagCount + v.tag] += 1;
                    if (u.id >= 0 && v.id >= 0) {
                        bigram[(static_cast<uint64_t>(u.id) << 32) | static_cast<uint32_t>(v.id)] += 1;
                    }
                }
            }
            // The role view: two-character given names as the two characters
            // the dictionary would give for an unknown name.
            std::vector<std::pair<int32_t, uint8_t>> roles;
            for (size_t i = 0; i < units.size(); ++i) {
                const Unit& u = units[i];
                const NamePart part = u.gold >= 0 ? g.names[u.gold] : NamePart::kNone;
                if (i == 0) {
                    roles.push_back({u.id, kRoleBegin});
                } else if (i + 1 == units.size()) {
                    roles.push_back({u.id, kRoleEnd});
                } else if (part == NamePart::kGivenTwo) {
                    const std::string& w = p->words[u.gold].text;
                    roles.push_back({CharacterId(*dict, w.c_str()), kRoleGiven1});
                    roles.push_back({CharacterId(*dict, w.c_str() + 2), kRoleGiven2});
                    ++summary->givenNames;
                    posCounts[ctx.ids.personName][kTagPerson] += 1;
                } else if (part == NamePart::kForeign || part == NamePart::kForeignPlace) {
                    const std::string& w = p->words[u.gold].text;
                    for (size_t b = 0; b + 1 < w.size(); b += 2) {
                        const bool place = part == NamePart::kForeignPlace;
                        const uint8_t first = place ? kRoleForeignPlace1 : kRoleForeign1;
                        const uint8_t mid = place ? kRoleForeignPlaceMid : kRoleForeignMid;
                        const uint8_t last = place ? kRoleForeignPlaceEnd : kRoleForeignEnd;
                        const uint8_t role = b == 0 ? first : b + 2 >= w.size() ? last : mid;
                        roles.push_back({CharacterId(*dict, w.c_str() + b), role});
                    }
                    if (part == NamePart::kForeign) {
                        ++summary->foreignNames;
                        posCounts[ctx.ids.personName][kTagPerson] += 1;
                    }
                } else if (part == NamePart::kPlace) {
                    AddBodyAndSuffixRoles(*dict, p->words[u.gold].text, kRolePlaceBody, kRolePlaceSuffix, &roles);
                    ++summary->placeNames;
                } else if (part == NamePart::kOrganisation) {
                    AddBodyAndSuffixRoles(*dict, p->words[u.gold].text, kRoleOrgBody, kRoleOrgSuffix, &roles);
                    ++summary->organisationNames;
                } else if (part == NamePart::kUnknownNoun || part == NamePart::kUnknownVerb) {
                    const bool noun = part == NamePart::kUnknownNoun;
                    const std::string& w = p->words[u.gold].text;
                    for (size_t b = 0; b + 1 < w.size(); b += 2) {
                        const bool last = b + 2 >= w.size();
                        const uint8_t role = noun ? (last ? kRoleUnknownNounEnd : kRoleUnknownNoun)
                                                  : (last ? kRoleUnknownVerbEnd : kRoleUnknownVerb);
                        roles.push_back({CharacterId(*dict, w.c_str() + b), role});
                    }
                    ++summary->unknownWords;
                } else if (part == NamePart::kGivenOne) {
                    roles.push_back({u.id, kRoleGivenWhole});
                } else if (part == NamePart::kSurname) {
                    roles.push_back({u.id, kRoleSurname});
                } else {
                    roles.push_back({u.id, kRoleOther});
                }
            }
            for (size_t i = 1; i + 1 < roles.size(); ++i) {
                if (roles[i].second != kRoleOther) continue;
                const uint8_t prev = roles[i - 1].second, next = roles[i + 1].second;
                if (next == kRoleSurname || next == kRoleForeign1) roles[i].second = kRoleBefore;
                else if (prev == kRoleGiven2 || prev == kRoleGivenWhole || prev == kRoleForeignEnd)
                    roles[i].second = kRoleAfter;
            }
            for (size_t i = 0; i < roles.size(); ++i) {
                if (roles[i].first >= 0) roleCounts[roles[i].first][roles[i].second] += 1;
                if (i + 1 < roles.size()) roleTransitions[roles[i].second * kRoleCount + roles[i + 1].second] += 1;
            }
        }
    }

    // Special words: present with a frequency and tag candidates even when
    // the corpus never shows them; sentence begin and end with exactly one.
    posCounts[ctx.ids.sentenceBegin] = {{kTagBegin, std::max<int64_t>(1, unigram[ctx.ids.sentenceBegin])}};
    posCounts[ctx.ids.sentenceEnd] = {{kTagEnd, std::max<int64_t>(1, unigram[ctx.ids.sentenceEnd])}};
    roleCounts[ctx.ids.sentenceBegin] = {{kRoleBegin, std::max<int64_t>(1, unigram[ctx.ids.sentenceBegin])}};
    roleCounts[ctx.ids.sentenceEnd] = {{kRoleEnd, std::max<int64_t>(1, unigram[ctx.ids.sentenceEnd])}};
    unigram[ctx.ids.personName] = std::max<int64_t>(unigram[ctx.ids.personName], summary->givenNames);
    const std::pair<int32_t, uint8_t> defaults[] = {
        {ctx.ids.number, kTagNumeral},      {ctx.ids.timeWord, kTagTime},
        {ctx.ids.stringWord, kTagString},   {ctx.ids.personName, kTagPerson},
        {ctx.ids.placeName, kTagPlace},     {ctx.ids.organisation, kTagOrganisation},
        {ctx.ids.properNoun, kTagProperNoun}, {ctx.ids.dash, kTagDash},
        {ctx.ids.openDoubleQuote, kTagOpenQuote}, {ctx.ids.closeDoubleQuote, kTagCloseQuote},
        {ctx.ids.openSingleQuote, kTagOpenQuote}, {ctx.ids.closeSingleQuote, kTagCloseQuote},
        {ctx.ids.numeralOne, kTagNumeral}};
    for (const auto& d : defaults) {
        if (d.first < 0) continue;
        if (posCounts[d.first].empty()) posCounts[d.first][d.second] = 1;
        if (unigram[d.first] == 0) unigram[d.first] = 1;
    }

    for (const char* space : kWhiteSpaceWords) {
        const int32_t id = dict->Lookup(space);
        if (id < 0) continue;
        if (posCounts[id].empty()) posCounts[id][kTagSpace] = kWhiteSpaceCount;
        if (unigram[id] == 0) unigram[id] = kWhiteSpaceCount;
    }

    for (const std::string& w : nameCharacters) {
        const int32_t id = dict->Lookup(w.c_str());
        if (id < 0 || unigram[id] != 0 || !roleCounts[id].empty()) continue;
        roleCounts[id] = {{kRoleGiven1, kUnseenGivenCount}, {kRoleGiven2, kUnseenGivenCount},
                          {kRoleOther, kUnseenOtherCount}};
    }
    // Any Chinese character may stand in an unknown given name: each one that
    // is a word gets the two given-name roles it lacks, with the smallest count.
    // Function words (的, 了, 和: mostly tagged u, p, c, y, e or o) get none,
    // so that a name never swallows the word after it (余 隆的).
    const std::vector<char> functionCode = FunctionWordCodes();
    for (uint32_t code = 0xB0A1; code <= 0xF7FE; ++code) {
        if (classes[code] != 0) continue;
        const int32_t id = dict->SingleCharId(code);
        if (id < 0 || roleCounts[id].empty()) continue;
        if (!posCounts[id].empty() && functionCode[MostFrequentTag(posCounts[id])]) continue;
        roleCounts[id].emplace(kRoleGiven1, kUnseenGivenCount);
        roleCounts[id].emplace(kRoleGiven2, kUnseenGivenCount);
    }
    // A place name may stand before a suffix: every word tagged ns gets the
    // body role it lacks, with the smallest count.
    // Punctuation that the corpus once tags ns within a place (（/ns) gets
    // neither: an automaton must never join it into a name.
    for (size_t id = 0; id < V; ++id) {
        if (!IsChineseCharacters(dictWords[id])) continue;
        if (!roleCounts[id].empty() && posCounts[id].count(kTagPlace) != 0) {
            roleCounts[id].emplace(kRolePlaceBody, kUnseenPlaceBodyCount);
        }
        // Places and organisations head organisation names (中国队, 团中央 + 部).
        if (!roleCounts[id].empty() &&
            (posCounts[id].count(kTagPlace) != 0 || posCounts[id].count(kTagOrganisation) != 0)) {
            roleCounts[id].emplace(kRoleOrgBody, kUnseenOrgBodyCount);
        }
    }
    for (const std::string& w : supplementary) {
        const int32_t id = dict->Lookup(w.c_str());
        if (id >= 0 && unigram[id] == 0) unigram[id] = std::max<int32_t>(1, options.supplementaryCount);
    }

    for (const SupplementWord& w : listWords) {
        const int32_t id = dict->Lookup(w.text.c_str());
        if (id < 0 || unigram[id] != 0) continue;
        unigram[id] = w.count;
        posCounts[id] = w.tags;
    }

    // Unigram and bigram tables.
    std::vector<int32_t> freq(V);
    int64_t total = 0;
    for (size_t i = 0; i < V; ++i) {
        freq[i] = static_cast<int32_t>(unigram[i] * kUnigramScale);
        total += unigram[i] * kUnigramScale;
    }
    CUnigram uni;
    ok = ok && uni.Assign(static_cast<int32_t>(V), static_cast<int32_t>(total), freq) &&
         uni.Save(file("CoreDict.unig").c_str());
    std::vector<std::pair<uint64_t, int64_t>> pairs(bigram.begin(), bigram.end());
    std::sort(pairs.begin(), pairs.end());
    std::vector<BigramPair> bp;
    std::vector<BigramRange> ranges(V);
    for (const auto& kv : pairs) {
        const int32_t prev = static_cast<int32_t>(kv.first >> 32);
        BigramPair pair;
        pair.nextId = static_cast<int32_t>(kv.first & 0xFFFFFFFFu);
        pair.count = static_cast<int32_t>(kv.second);
        if (ranges[prev].first < 0) ranges[prev].first = static_cast<int32_t>(bp.size());
        ranges[prev].last = static_cast<int32_t>(bp.size());
        bp.push_back(pair);
    }
    summary->bigramPairs = static_cast<int32_t>(bp.size());
    CBigram bi;
    ok = ok && bi.Assign(std::move(bp), std::move(ranges)) && bi.Save(file("BiWord.big").c_str());

    // Tag tables and context statistics.
    ok = ok && SaveTagTable(posCounts, file("CoreDict.pos"));
    const std::vector<int64_t> spaceTransitions = SpaceTransitions(posTransitions);
    ok = ok && SaveContext(posTransitions, kTagCount, file("MORVEXA30.ctx"), &spaceTransitions, kTagSpace);
    ok = ok && SaveTagTable(roleCounts, file("nr.role"));
    ok = ok && SaveContext(roleTransitions, kRoleCount, file("nr.ctx"));

    // Tag set maps.
    const char* mapFiles[4] = {kFineMapFile, "MORVEXA_First.map", "PKU.map", "PKU_First.map"};
    for (int set = 0; set < 4; ++set) {
        CPOSmap map;
        ok = ok && map.Assign(MapNames(set)) && map.Save(file(mapFiles[set]).c_str());
    }

    // Name automaton: two given-name characters form one name word, and so
    // do the characters of a transliterated name (first, inner ones, last);
    // place-name body words (any number) and a suffix form one word tagged ns;
    // the characters of an unknown noun or verb (first and inner ones, last)
    // one word tagged n or v.
    {
        std::vector<int32_t> accept = {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
        std::vector<int32_t> output = {0, 0, kTagPerson, 0, kTagPerson, 0, kTagPlace, 0, kTagPlace,
                                       0, kTagOrganisation, 0, kTagDefault, 0, kTagVerb};
        std::vector<int32_t> transitions(accept.size() * kRoleCount, -1);
        transitions[0 * kRoleCount + kRoleUnknownNoun] = 11;
        transitions[11 * kRoleCount + kRoleUnknownNoun] = 11;
        transitions[11 * kRoleCount + kRoleUnknownNounEnd] = 12;
        transitions[0 * kRoleCount + kRoleUnknownVerb] = 13;
        transitions[13 * kRoleCount + kRoleUnknownVerb] = 13;
        transitions[13 * kRoleCount + kRoleUnknownVerbEnd] = 14;
        transitions[0 * kRoleCount + kRoleOrgBody] = 9;
        transitions[9 * kRoleCount + kRoleOrgBody] = 9;
        transitions[9 * kRoleCount + kRoleOrgSuffix] = 10;
        transitions[0 * kRoleCount + kRoleForeignPlace1] = 7;
        transitions[7 * kRoleCount + kRoleForeignPlaceMid] = 7;
        transitions[7 * kRoleCount + kRoleForeignPlaceEnd] = 8;
        transitions[0 * kRoleCount + kRolePlaceBody] = 5;
        transitions[5 * kRoleCount + kRolePlaceBody] = 5;
        transitions[5 * kRoleCount + kRolePlaceSuffix] = 6;
        transitions[0 * kRoleCount + kRoleGiven1] = 1;
        transitions[1 * kRoleCount + kRoleGiven2] = 2;
        transitions[0 * kRoleCount + kRoleForeign1] = 3;
        transitions[3 * kRoleCount + kRoleForeignMid] = 3;
        transitions[3 * kRoleCount + kRoleForeignEnd] = 4;
        CFSA fsa;
        ok = ok && fsa.Assign(kRoleCount, accept, output, transitions) && fsa.Save(file("nr.fsa").c_str());
    }

    // Granularity dictionary from the bracketed compounds.
    {
        std::vector<std::string> words(granWords.begin(), granWords.end());
        CPDAT gran;
        gran.BuildFromWords(words, nullptr);
        std::vector<std::map<uint8_t, int64_t>> counts(words.size());
        for (size_t i = 0; i < words.size(); ++i) {
            const int32_t id = gran.Lookup(words[i].c_str());
            if (id >= 0) counts[id] = granTags[words[i]];
        }
        summary->granularityWords = static_cast<int32_t>(words.size());
        ok = ok && gran.Save(file("GranDict.pdat").c_str()) && SaveTagTable(counts, file("GranDict.pos"));
    }

    if (!options.traditionalPairs.empty()) {
        CCharFold fold;
        ok = ok && fold.Assign(FoldedPairs(options.traditionalPairs, paragraphs)) &&
             fold.Save(file(model_file::kTraditionalFold).c_str());
        summary->foldedCharacters = static_cast<int32_t>(fold.Size());
    }

    ok = ok && WriteText(baseDir + "/Configure.xml", ConfigureXml());
    summary->dictionaryWords = static_cast<int32_t>(V);
    if (!ok) *error = "cannot write the model files under " + baseDir;
    return ok;
}

}  // namespace morvexa
