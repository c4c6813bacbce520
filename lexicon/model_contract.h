// The model's contract: what the engine, the trainer, the tests and the
// benchmarks agree on about the files of a model directory and the codes in
// them (file names, character classes, tag codes and their keyword families,
// name roles). data/README.md documents the same names and codes for people;
// a test checks that both list the same codes.
#ifndef MORVEXA_LEXICON_MODEL_CONTRACT_H
#define MORVEXA_LEXICON_MODEL_CONTRACT_H

#include <cstdint>

namespace morvexa {
namespace model_file {

// Required stores, in the order initialisation loads them.
constexpr const char* kCharset = "charset.type";
constexpr const char* kCoreDict = "CoreDict.pdat";
constexpr const char* kUnigram = "CoreDict.unig";
constexpr const char* kBigram = "BiWord.big";
constexpr const char* kCoreTags = "CoreDict.pos";
constexpr const char* kCoreContext = "MORVEXA30.ctx";
constexpr const char* kRoleTable = "nr.role";
constexpr const char* kRoleContext = "nr.ctx";
constexpr const char* kNameAutomaton = "nr.fsa";

// Tag set maps. The fine map is the one Configure.xml names by default.
constexpr const char* kFineMap = "MORVEXA.map";
constexpr const char* kFineFirstMap = "MORVEXA_First.map";
constexpr const char* kPkuMap = "PKU.map";
constexpr const char* kPkuFirstMap = "PKU_First.map";

// Optional stores.
constexpr const char* kUserDict = "UserDict.pdat";
constexpr const char* kFieldDict = "FieldDict.pdat";
constexpr const char* kFieldTags = "FieldDict.pos";
constexpr const char* kGranDict = "GranDict.pdat";
constexpr const char* kGranTags = "GranDict.pos";
// Traditional -> Simplified character folding, applied by the program's
// UTF-8 layer before analysis (lexicon/char_fold.h).
constexpr const char* kTraditionalFold = "t2s.fold";

// The manifest of the data folder, written by the trainer after every other
// file: "<sha256 hex>  <size>  <name>" per model file, sorted by name
// (lexicon/model_manifest.h). The quiet loader refuses a model whose files
// differ from it; a folder without one loads unchecked.
constexpr const char* kManifest = "MANIFEST.sha256";
// Document frequencies of the corpus words, for TF-IDF keywords (lexicon/idf_table.h);
// a model without it weighs keywords by counts.
constexpr const char* kIdf = "CoreDict.idf";

}  // namespace model_file

// Character classes of charset.type: the class of a character decides the
// atom rule that applies to it, and an atom's mark byte holds its class
// during segmentation. Values without a name here (14, 30-255) have no rule
// of their own: the character is a one-character atom.
enum CharClass : uint8_t {
    kClassPlain = 0,            // no rule: every Chinese character, the ellipsis
    kClassPunctuation = 1,      // a one-character atom; ASCII quotes alternate open/close
    kClassSentenceEnd = 2,      // 。？！: the sentence ends after it
    kClassInnerMark = 3,        // punctuation also taken into digit, letter and numeral runs
    kClassDash = 4,             // a run of dashes is one atom, "———"
    kClassSign = 5,             // starts a digit run (－０．４), continues a letter run
    kClassNumberSign = 6,       // circled, bracketed and Roman numerals: one number atom
    kClassDigit = 7,            // ASCII digits
    kClassLetter = 8,           // letters: letter runs are strings
    kClassNumeral = 9,          // 一 二 三 ...: numeral runs
    kClassMagnitude = 10,       // 十 百 千 万: numeral runs; continue digit runs
    kClassBoundMagnitude = 11,  // as a magnitude, but not before a kClassMagnitudeStop
    kClassMagnitudeStop = 12,   // keeps a preceding kClassBoundMagnitude out of a run
    kClassApproximate = 13,     // 几 数: a run over magnitudes (几十, 数百)
    kClassNumeralFiller = 15,   // 多 余: inside a numeral run, never its last character
    kClassFillerTimeUnit = 16,  // a filler that is also a time unit after a number
    kClassOrdinalPrefix = 17,   // 第: a following number joins it
    kClassFraction = 18,        // 分: in a run only before 之; a time unit after a number
    kClassFractionOf = 19,      // 之
    kClassPrefix = 20,          // 初: a following number joins it
    kClassDateUnit = 21,        // 月 日
    kClassTimeUnit = 22,        // 号 时 秒
    kClassYear = 23,            // 年 after a year-like number
    kClassYearStop = 24,        // 代 级: keep 年 out of the time (八十年代)
    kClassBoundTimeUnit = 25,   // a time unit unless a kClassMinuteStop follows
    kClassMinuteStop = 26,      // 钟: keeps 分 out of the time (十分钟)
    kClassFractionStop = 27,    // 子 母: keep 分 out of the time (三分子)
    kClassLineEnd = 28,         // line feed, carriage return: ends the sentence, keeps the line
    kClassFullWidthDigit = 29,  // full-width digits, never mixed with ASCII digits
};

// Every class with a rule of its own, in code order.
constexpr CharClass kRuledClasses[] = {
    kClassPunctuation, kClassSentenceEnd, kClassInnerMark, kClassDash, kClassSign,
    kClassNumberSign, kClassDigit, kClassLetter, kClassNumeral, kClassMagnitude,
    kClassBoundMagnitude, kClassMagnitudeStop, kClassApproximate, kClassNumeralFiller,
    kClassFillerTimeUnit, kClassOrdinalPrefix, kClassFraction, kClassFractionOf, kClassPrefix,
    kClassDateUnit, kClassTimeUnit, kClassYear, kClassYearStop, kClassBoundTimeUnit,
    kClassMinuteStop, kClassFractionStop, kClassLineEnd, kClassFullWidthDigit};

// Classes of the characters of number tokens (the C++ interface's
// TokenKind::kNumber): a number token holds digits of some kind and
// otherwise only the other classes IsNumberClass admits.
constexpr bool IsDigitClass(int32_t c) {
    return c == kClassNumberSign || c == kClassDigit || c == kClassFullWidthDigit || c == kClassNumeral ||
           c == kClassMagnitude;
}
constexpr bool IsNumberClass(int32_t c) {
    return IsDigitClass(c) || c == kClassSign || c == kClassApproximate || c == kClassNumeralFiller ||
           c == kClassInnerMark || c == kClassFraction || c == kClassFractionOf;
}
// The characters of a text fed one class at a time: Number() once they
// make a number token (every class a number class, at least one digit).
class NumberClasses {
public:
    void Add(int32_t c) {
        allNumber_ = allNumber_ && IsNumberClass(c);
        anyDigit_ = anyDigit_ || IsDigitClass(c);
    }
    bool Possible() const { return allNumber_; }
    bool Number() const { return allNumber_ && anyDigit_; }

private:
    bool allNumber_ = true;
    bool anyDigit_ = false;
};

// Atoms of these classes start no dictionary word (punctuation, sentence
// ends, inner marks, dashes, line ends).
constexpr bool IsWordlessClass(int32_t c) {
    return (c >= kClassPunctuation && c <= kClassDash) || c == kClassLineEnd;
}

// Part-of-speech tag codes of CoreDict.pos and MORVEXA30.ctx that the engine
// or the trainer relies on. The full layout is the trainer's tag table
// (train/tag_design.cpp).
constexpr uint8_t kTagNumeral = 18;       // "m": the tag of the "一" reduplication rule
constexpr uint8_t kTagTime = 19;          // "t"
constexpr uint8_t kTagDefault = 21;       // "n": words without candidates, merged words without a tag
constexpr uint8_t kTagString = 23;        // "nx"
constexpr uint8_t kTagPerson = 24;        // "nr"
constexpr uint8_t kTagVerb = 25;          // "v"
constexpr uint8_t kTagPlace = 29;         // "ns"
constexpr uint8_t kTagOrganisation = 31;  // "nt"
constexpr uint8_t kTagProperNoun = 52;    // "nz"
constexpr uint8_t kTagOpenQuote = 86;     // "wyz"
constexpr uint8_t kTagCloseQuote = 87;    // "wyy"
constexpr uint8_t kTagDash = 90;          // "wp"
constexpr uint8_t kTagBegin = 92;         // the only candidate of the sentence-begin word
constexpr uint8_t kTagEnd = 93;           // the only candidate of the sentence-end word
constexpr uint8_t kTagSpace = 94;         // "wsp", white space
constexpr int kTagCount = 95;             // n of MORVEXA30.ctx
constexpr uint8_t kNoTag = 255;           // never a tag: no candidate, a name a map lacks

// Every named tag code, in code order.
constexpr uint8_t kNamedTags[] = {kTagNumeral, kTagTime, kTagDefault, kTagString, kTagPerson,
                                  kTagVerb, kTagPlace, kTagOrganisation, kTagProperNoun,
                                  kTagOpenQuote, kTagCloseQuote, kTagDash, kTagBegin, kTagEnd,
                                  kTagSpace};

// Keyword families: a keyword's count is weighed by its tag code.
// Proper nouns (nr ns nt nz) count double.
constexpr bool IsProperNounTag(int32_t tag) {
    return tag == kTagPerson || tag == kTagPlace || tag == kTagOrganisation ||
           tag == kTagProperNoun;
}
// Function words: c p u (34-36) and ude1 ... udeng y cc pba pbei d dbu
// (54-67) count a ninth.
constexpr uint8_t kFunctionTagsFirst = 34;
constexpr uint8_t kFunctionTagsLast = 36;
constexpr uint8_t kFunctionWordTagsFirst = 54;
constexpr uint8_t kFunctionWordTagsLast = 67;
constexpr bool IsFunctionWordTag(int32_t tag) {
    return (tag >= kFunctionTagsFirst && tag <= kFunctionTagsLast) ||
           (tag >= kFunctionWordTagsFirst && tag <= kFunctionWordTagsLast);
}
// Punctuation, sentence begin and end and white space (78 and up) count a tenth.
constexpr uint8_t kPunctuationTagsFirst = 78;
constexpr bool IsPunctuationTag(int32_t tag) { return tag >= kPunctuationTagsFirst; }
// Pronouns: r (13), the morpheme Rg (14) and rr rz ry (37-39).
constexpr uint8_t kTagPronoun = 13;
constexpr uint8_t kTagPronounMorpheme = 14;
constexpr uint8_t kPronounTagsFirst = 37;
constexpr uint8_t kPronounTagsLast = 39;
constexpr bool IsPronounTag(int32_t tag) {
    return tag == kTagPronoun || tag == kTagPronounMorpheme ||
           (tag >= kPronounTagsFirst && tag <= kPronounTagsLast);
}
// Numerals: m (18) and the morpheme Mg (41).
constexpr uint8_t kTagNumeralMorpheme = 41;
constexpr bool IsNumeralTag(int32_t tag) { return tag == kTagNumeral || tag == kTagNumeralMorpheme; }

// Name roles: the code space of nr.role, nr.ctx and nr.fsa.
enum Role : uint8_t {
    kRoleBegin = 0,            // the sentence-begin word
    kRoleEnd = 1,              // the sentence-end word
    kRoleSurname = 2,          // a surname followed by a given name
    kRoleGiven1 = 3,           // first character of a two-character given name
    kRoleGiven2 = 4,           // second character of a two-character given name
    kRoleGivenWhole = 5,       // a given name that is one word (known name, one character)
    kRoleBefore = 6,           // the word before a person name
    kRoleAfter = 7,            // the word after a person name
    kRoleForeign1 = 8,         // first character of a transliterated name
    kRoleForeignMid = 9,       // inner character of a transliterated name
    kRoleForeignEnd = 10,      // last character of a transliterated name
    kRolePlaceBody = 11,       // a word before the suffix of a place name (水心 of 水心村)
    kRolePlaceSuffix = 12,     // the suffix character of a place name (村 of 水心村)
    kRoleForeignPlace1 = 13,   // first character of a transliterated place name
    kRoleForeignPlaceMid = 14, // inner character of a transliterated place name
    kRoleForeignPlaceEnd = 15, // last character of a transliterated place name
    kRoleOrgBody = 16,         // a word before the suffix of an organisation name (农业 of 农业部)
    kRoleOrgSuffix = 17,       // the suffix of an organisation name (部 of 农业部)
    kRoleUnknownNoun = 18,     // first or inner character of an unknown noun (钻 of 钻塔)
    kRoleUnknownNounEnd = 19,  // last character of an unknown noun
    kRoleUnknownVerb = 20,     // first or inner character of an unknown verb
    kRoleUnknownVerbEnd = 21,  // last character of an unknown verb
    kRoleOther = 22,           // any other word; the role tagger's default
    kRoleDerivedBody = 23,     // a word before a word-forming suffix (生产 of 生产率)
    kRoleDerivedNounSuffix = 24,  // a suffix that forms nouns (率 of 生产率)
    kRoleDerivedVerbSuffix = 25,  // a suffix that forms verbs (化 of 电气化)
};
constexpr int kRoleCount = 26;

}  // namespace morvexa

#endif
