#include "train/tag_design.h"

#include <cctype>
#include <cstring>
#include <map>

namespace morvexa {
namespace {

// Fine name and corpus tag of every code, in code order. "" as corpus tag:
// a code of the engine's own (sentence begin and end) or a reserved code
// that no word carries.
//
// Keywords weigh by code: 24, 29, 31, 52 double (nr, ns, nt, nz), 34-36 and
// 54-67 divide by 9, codes above 77 by 10. The 17 codes that divide by 9
// hold exactly the function words: c p u, ude1 ... udeng, y, and the refined
// cc, pba, pbei, d, dbu; every other word class sits at a plain code (e, o,
// vshi and vyou among the formerly reserved 42-45). A refined code and the
// plain tag of its family (cc and c, dbu and d, vshi and v, wj and w, rr and
// r) then fall into the same weight class, so that a word weighs the same
// under the fine names and under PKU.map, where IndexOf of the shared corpus
// name finds the family's plain tag: each family's plain tag has its lowest
// code (c before cc, d before dbu).
struct BaseDef {
    const char* fine;
    const char* corpus;
};

const BaseDef kBase[kTagCount] = {
    {"a", "a"},       {"ad", "ad"},     {"an", "an"},     {"Ag", "Ag"},     // 0
    {"b", "b"},       {"Bg", "Bg"},     {"f", "f"},       {"h", "h"},       // 4
    {"i", "i"},       {"j", "j"},       {"k", "k"},       {"l", "l"},       // 8
    {"q", "q"},       {"r", "r"},       {"Rg", "Rg"},     {"s", "s"},       // 12
    {"z", "z"},       {"rsv17", ""},    {"m", "m"},       {"t", "t"},       // 16
    {"Tg", "Tg"},     {"n", "n"},       {"Ng", "Ng"},     {"nx", "nx"},     // 20
    {"nr", "nr"},     {"v", "v"},       {"vd", "vd"},     {"vn", "vn"},     // 24
    {"Vg", "Vg"},     {"ns", "ns"},     {"x", "x"},       {"nt", "nt"},     // 28
    {"rsv32", ""},    {"rsv33", ""},    {"c", "c"},       {"p", "p"},       // 32
    {"u", "u"},       {"rr", "r"},      {"rz", "r"},      {"ry", "r"},      // 36
    {"rsv40", ""},    {"Mg", "Mg"},     {"e", "e"},       {"o", "o"},       // 40
    {"vshi", "v"},    {"vyou", "v"},    {"rsv46", ""},    {"rsv47", ""},    // 44
    {"rsv48", ""},    {"rsv49", ""},    {"rsv50", ""},    {"rsv51", ""},    // 48
    {"nz", "nz"},     {"rsv53", ""},    {"ude1", "u"},    {"ude2", "u"},    // 52
    {"ude3", "u"},    {"uzhe", "u"},    {"ule", "u"},     {"uguo", "u"},    // 56
    {"usuo", "u"},    {"udeng", "u"},   {"y", "y"},       {"cc", "c"},      // 60
    {"pba", "p"},     {"pbei", "p"},    {"d", "d"},       {"dbu", "d"},     // 64
    {"Dg", "Dg"},     {"rsv69", ""},    {"rsv70", ""},    {"rsv71", ""},    // 68
    {"Yg", "Yg"},     {"rsv73", ""},    {"rsv74", ""},    {"rsv75", ""},    // 72
    {"rsv76", ""},    {"rsv77", ""},    {"w", "w"},       {"wj", "w"},      // 76
    {"ww", "w"},      {"wt", "w"},      {"wd", "w"},      {"wf", "w"},      // 80
    {"wn", "w"},      {"wm", "w"},      {"wyz", "w"},     {"wyy", "w"},     // 84
    {"wkz", "w"},     {"wky", "w"},     {"wp", "w"},      {"ws", "w"},      // 88
    {"begin", ""},    {"end", ""},      {"wsp", "w"},                       // 92
};

// Words whose code is refined: fine name, corpus tag, GBK words separated
// by single spaces (a space is never part of a GBK character).
struct Refinement {
    const char* fine;
    const char* corpus;
    const char* words;
};

const Refinement kRefinements[] = {
    {"wj", "w", "\xA1\xA3"},
    {"ww", "w", "\xA3\xBF"},
    {"wt", "w", "\xA3\xA1"},
    {"wd", "w", "\xA3\xAC"},
    {"wf", "w", "\xA3\xBB"},
    {"wn", "w", "\xA1\xA2"},
    {"wm", "w", "\xA3\xBA"},
    {"wyz", "w", "\xA1\xB0 \xA1\xAE \xA1\xB8 \xA1\xBA"},
    {"wyy", "w", "\xA1\xB1 \xA1\xAF \xA1\xB9 \xA1\xBB"},
    {"wkz", "w", "\xA3\xA8 \xA1\xB6 \xA1\xB4 \xA1\xBE \xA1\xB2 \xA3\xDB \xA3\xFB"},
    {"wky", "w", "\xA3\xA9 \xA1\xB7 \xA1\xB5 \xA1\xBF \xA1\xB3 \xA3\xDD \xA3\xFD"},
    {"ws", "w", "\xA1\xAD\xA1\xAD \xA1\xAD"},
    {"ude1", "u", "\xB5\xC4"},
    {"ude2", "u", "\xB5\xD8"},
    {"ude3", "u", "\xB5\xC3"},
    {"uzhe", "u", "\xD7\xC5"},
    {"ule", "u", "\xC1\xCB"},
    {"uguo", "u", "\xB9\xFD"},
    {"usuo", "u", "\xCB\xF9"},
    {"udeng", "u", "\xB5\xC8 \xB5\xC8\xB5\xC8"},
    {"vshi", "v", "\xCA\xC7"},
    {"vyou", "v", "\xD3\xD0"},
    {"pba", "p", "\xB0\xD1"},
    {"pbei", "p", "\xB1\xBB"},
    {"rr", "r", "\xCE\xD2 \xC4\xE3 \xC4\xFA \xCB\xFB \xCB\xFD \xCB\xFC \xCE\xD2\xC3\xC7 \xC4\xE3\xC3\xC7 \xCB\xFB\xC3\xC7 \xCB\xFD\xC3\xC7 \xCB\xFC\xC3\xC7 \xD4\xDB\xC3\xC7 \xD7\xD4\xBC\xBA \xC8\xCB\xBC\xD2 \xB4\xF3\xBC\xD2 \xB1\xBE\xC8\xCB \xD4\xDB"},
    {"ry", "r", "\xCA\xB2\xC3\xB4 \xCB\xAD \xC4\xC4 \xC4\xC4\xC0\xEF \xC4\xC4\xB6\xF9 \xD4\xF5\xC3\xB4 \xD4\xF5\xD1\xF9 \xD4\xF5\xC3\xB4\xD1\xF9 \xB6\xE0\xC9\xD9 \xCE\xAA\xCA\xB2\xC3\xB4 \xC8\xE7\xBA\xCE \xC4\xC4\xD0\xA9 \xC9\xB6"},
    {"rz", "r", "\xD5\xE2 \xC4\xC7 \xD5\xE2\xB8\xF6 \xC4\xC7\xB8\xF6 \xD5\xE2\xD0\xA9 \xC4\xC7\xD0\xA9 \xD5\xE2\xC0\xEF \xC4\xC7\xC0\xEF \xB4\xCB \xB8\xC3 \xD5\xE2\xD1\xF9 \xC4\xC7\xD1\xF9 \xC6\xE4 \xB8\xF7 \xC3\xBF \xB1\xBE \xD5\xE2\xD6\xD6 \xC4\xC7\xD6\xD6 \xD5\xE2\xB6\xF9 \xC4\xC7\xB6\xF9 \xD5\xE2\xC3\xB4 \xC4\xC7\xC3\xB4"},
    {"cc", "c", "\xBA\xCD \xD3\xEB \xBC\xB0 \xD2\xD4\xBC\xB0 \xBB\xF2 \xBB\xF2\xD5\xDF \xB2\xA2 \xB6\xF8"},
    {"dbu", "d", "\xB2\xBB \xC3\xBB \xC3\xBB\xD3\xD0 \xCE\xB4 \xB1\xF0"},
};

bool IsMorpheme(const std::string& corpus) {
    return corpus.size() == 2 && std::isupper(static_cast<unsigned char>(corpus[0])) &&
           corpus[1] == 'g';
}

// First-level family of a code: the lower-case first letter of its corpus
// tag; in the PKU first level the morphemes (Ag, Ng, ...) form family "g".
// Codes without corpus tag are families of their own.
std::string Family(const BaseDef& def, bool pku) {
    const std::string corpus = def.corpus;
    if (corpus.empty()) return def.fine;
    if (pku && IsMorpheme(corpus)) return "g";
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(corpus[0]))));
}

// A first-level map names every code by its family, so several codes share
// a name (nr, ns, Ng ... all read "n"). IndexOf finds the lowest code of a
// name, and that code decides a keyword's weight; the layout puts each
// family's plain tag first (n = 21, u = 36, d = 66, w = 78). Where the first
// level merges codes of different weight classes the coarser view weighs by
// the plain tag: proper nouns read "n" (plain, not doubled), and in the
// MORVEXA first level the morphemes Dg and Yg read "d" and "y" (divided by 9).
std::vector<std::string> FirstLevelNames(bool pku) {
    std::vector<std::string> names;
    for (int code = 0; code < kTagCount; ++code) names.push_back(Family(kBase[code], pku));
    return names;
}

// The "PKU.map" name of a code: its corpus tag, so refined codes share their
// family's name (ude1 ... udeng read "u", wj ... ws read "w", vshi "v"). The
// plain tag of each family comes first in the layout, so IndexOf finds it, and
// it has the weight class of every code of its family, so a keyword weighs
// the same as under the fine names (cc and c both by 9, vshi and v both
// plain). Codes without a corpus tag keep their own names (begin, end,
// rsvNN): no corpus word carries them and none of them is a corpus tag.
std::string CorpusName(const BaseDef& def) { return def.corpus[0] != '\0' ? def.corpus : def.fine; }

struct Tables {
    std::vector<TagDef> defs;
    std::vector<std::string> fineFirst;
    std::vector<std::string> pkuFirst;
    std::map<std::string, uint8_t> refined;   // "word\ttag" -> code
    std::map<std::string, uint8_t> byCorpus;  // corpus tag -> its plain code
    std::map<std::string, uint8_t> byFine;    // fine name -> code
};

uint8_t CodeOfFine(const char* fine) {
    for (int code = 0; code < kTagCount; ++code) {
        if (std::strcmp(kBase[code].fine, fine) == 0) return static_cast<uint8_t>(code);
    }
    return kTagDefault;
}

const Tables& GetTables() {
    static const Tables tables = [] {
        Tables t;
        t.fineFirst = FirstLevelNames(false);
        t.pkuFirst = FirstLevelNames(true);
        for (int code = 0; code < kTagCount; ++code) {
            const BaseDef& b = kBase[code];
            t.defs.push_back({b.fine, t.fineFirst[code], CorpusName(b), t.pkuFirst[code], b.corpus});
            t.byFine[b.fine] = static_cast<uint8_t>(code);
            if (std::strcmp(b.fine, b.corpus) == 0) t.byCorpus[b.corpus] = static_cast<uint8_t>(code);
        }
        for (const Refinement& r : kRefinements) {
            const uint8_t code = CodeOfFine(r.fine);
            std::string words = r.words;
            size_t pos = 0;
            while (pos <= words.size()) {
                size_t space = words.find(' ', pos);
                if (space == std::string::npos) space = words.size();
                if (space > pos) t.refined[words.substr(pos, space - pos) + "\t" + r.corpus] = code;
                pos = space + 1;
            }
        }
        return t;
    }();
    return tables;
}

// True for a word made only of dash characters ("—" and "－").
bool IsDashWord(const std::string& word) {
    if (word.empty() || word.size() % 2 != 0) return false;
    for (size_t i = 0; i < word.size(); i += 2) {
        const unsigned char a = static_cast<unsigned char>(word[i]);
        const unsigned char b = static_cast<unsigned char>(word[i + 1]);
        const bool emDash = a == 0xA1 && b == 0xAA;
        const bool fullHyphen = a == 0xA3 && b == 0xAD;
        if (!emDash && !fullHyphen) return false;
    }
    return true;
}

}  // namespace

const std::vector<TagDef>& TagTable() { return GetTables().defs; }

std::vector<std::string> MapNames(int tagSet) {
    std::vector<std::string> names;
    for (const TagDef& d : TagTable()) {
        switch (tagSet) {
            case 1: names.push_back(d.fineFirst); break;
            case 2: names.push_back(d.pku); break;
            case 3: names.push_back(d.pkuFirst); break;
            default: names.push_back(d.fine); break;
        }
    }
    return names;
}

uint8_t CodeForCorpusWord(const std::string& word, const std::string& corpusTag) {
    const Tables& t = GetTables();
    if (corpusTag == "w" && IsDashWord(word)) return kTagDash;
    auto refined = t.refined.find(word + "\t" + corpusTag);
    if (refined != t.refined.end()) return refined->second;
    auto plain = t.byCorpus.find(corpusTag);
    if (plain != t.byCorpus.end()) return plain->second;
    if (!corpusTag.empty()) {
        // Misspelt tags ("vvn", "na"): the code of the first letter.
        plain = t.byCorpus.find(corpusTag.substr(0, 1));
        if (plain != t.byCorpus.end()) return plain->second;
    }
    return kTagDefault;
}

std::string CorpusTagOfName(const std::string& fineName) {
    const Tables& t = GetTables();
    auto it = t.byFine.find(fineName);
    if (it == t.byFine.end()) return "";
    return kBase[it->second].corpus;
}

}  // namespace morvexa
