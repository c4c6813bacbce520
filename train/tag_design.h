// The part-of-speech tag codes and person-name role codes of the shipped
// model: one table that the trainer writes into the four tag set maps and that
// the evaluator reads back. data/README.md documents the layout.
#ifndef MORVEXA_TRAIN_TAG_DESIGN_H
#define MORVEXA_TRAIN_TAG_DESIGN_H

#include <cstdint>
#include <string>
#include <vector>

namespace morvexa {

// Code numbers the engine treats specially.
constexpr uint8_t kTagNumeral = 18;      // "m", the tag of the "一" rule
constexpr uint8_t kTagDefault = 21;      // "n", words without candidates
constexpr uint8_t kTagVerb = 25;         // "v"
constexpr uint8_t kTagPerson = 24;       // "nr"
constexpr uint8_t kTagPlace = 29;        // "ns"
constexpr uint8_t kTagOrganisation = 31; // "nt"
constexpr uint8_t kTagProperNoun = 52;   // "nz"
constexpr uint8_t kTagTime = 19;         // "t"
constexpr uint8_t kTagString = 23;       // "nx"
constexpr uint8_t kTagDash = 90;         // "wp"
constexpr uint8_t kTagOpenQuote = 86;    // "wyz"
constexpr uint8_t kTagCloseQuote = 87;   // "wyy"
constexpr uint8_t kTagBegin = 92;        // sentence begin
constexpr uint8_t kTagEnd = 93;          // sentence end
constexpr uint8_t kTagSpace = 94;        // "wsp", white space (corpus tag w)
constexpr int kTagCount = 95;            // n of MORVEXA30.ctx

// One tag code and its name in each of the four maps.
struct TagDef {
    std::string fine;      // slot 0, "MORVEXA.map"
    std::string fineFirst; // "MORVEXA_First.map"
    std::string pku;       // "PKU.map": the corpus tag (fine name if none)
    std::string pkuFirst;  // "PKU_First.map"
    std::string corpus;    // the corpus tag the code stands for ("" if none)
};

// kTagCount entries, indexed by code.
const std::vector<TagDef>& TagTable();

// The names of one map, in code order: 0 fine, 1 fine first level, 2 PKU,
// 3 PKU first level (the tag set numbers of the engine).
std::vector<std::string> MapNames(int tagSet);

// The code of a corpus word (GBK text) with its corpus tag, refining the
// punctuation, auxiliary, pronoun and a few very frequent words by kind.
// An unknown corpus tag falls back to the code of its first letter, then 21.
uint8_t CodeForCorpusWord(const std::string& word, const std::string& corpusTag);

// The corpus tag of a fine tag name ("" when the name is not a tag).
std::string CorpusTagOfName(const std::string& fineName);

// Person-name roles: the code space of "nr.role", "nr.ctx" and "nr.fsa".
enum Role : uint8_t {
    kRoleBegin = 0,       // the sentence-begin word
    kRoleEnd = 1,         // the sentence-end word
    kRoleSurname = 2,     // a surname followed by a given name
    kRoleGiven1 = 3,      // first character of a two-character given name
    kRoleGiven2 = 4,      // second character of a two-character given name
    kRoleGivenWhole = 5,  // a given name that is one word (known name, one character)
    kRoleBefore = 6,      // the word before a person name
    kRoleAfter = 7,       // the word after a person name
    kRoleForeign1 = 8,    // first character of a transliterated name
    kRoleForeignMid = 9,  // inner character of a transliterated name
    kRoleForeignEnd = 10, // last character of a transliterated name
    kRolePlaceBody = 11,  // a word before the suffix of a place name (水心 of 水心村)
    kRolePlaceSuffix = 12, // the suffix character of a place name (村 of 水心村)
    kRoleForeignPlace1 = 13,   // first character of a transliterated place name
    kRoleForeignPlaceMid = 14, // inner character of a transliterated place name
    kRoleForeignPlaceEnd = 15, // last character of a transliterated place name
    kRoleOrgBody = 16,    // a word before the suffix of an organisation name (农业 of 农业部)
    kRoleOrgSuffix = 17,  // the suffix of an organisation name (部 of 农业部, 大学 of 北京大学)
    kRoleUnknownNoun = 18,    // first or inner character of an unknown noun (钻 of a rare noun 钻塔)
    kRoleUnknownNounEnd = 19, // last character of an unknown noun
    kRoleUnknownVerb = 20,    // first or inner character of an unknown verb
    kRoleUnknownVerbEnd = 21, // last character of an unknown verb
    kRoleOther = 22,      // any other word; the role tagger's default
};
constexpr int kRoleCount = 23;

}  // namespace morvexa

#endif
