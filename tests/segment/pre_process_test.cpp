/*
 * Tests CPreProcess, which cuts GBK text into sentences of atoms and builds a word lattice over
 * each sentence. Atomize reads one sentence using a character-class table and the dictionary, and
 * returns a pointer past it. Each atom holds byte offsets from the sentence start, a mark and a
 * word id, and begin and end items enclose the atoms. BuildLattice atomizes a sentence and then
 * fills one column per byte with the dictionary words starting at each atom. The fixture builds a
 * dictionary of the special words plus fixture words, a charset, and a CPreProcess over both;
 * CheckAtoms and CheckLatticeInvariants hold the shared checks.
 */
#include "segment/pre_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lexicon/charset.h"
#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "segment/reserved_words.h"

namespace morvexa {
namespace {

// GBK characters used by the fixtures.
const char kYi[] = "\xD2\xBB";     // 一 class 9
const char kEr[] = "\xB6\xFE";     // 二 class 9
const char kSan[] = "\xC8\xFD";    // 三 class 9
const char kWu[] = "\xCE\xE5";     // 五 class 9
const char kShi[] = "\xCA\xAE";    // 十 class 10
const char kLiang[] = "\xC1\xBD";  // 两 class 11
const char kGe[] = "\xB8\xF6";     // 个 class 12
const char kJi[] = "\xBC\xB8";     // 几 class 6
const char kNian4[] = "\xD8\xA5";  // 廿 class 13
const char kSa[] = "\xD8\xA6";     // 卅 class 13
const char kDi[] = "\xB5\xDA";     // 第 class 17
const char kYue1[] = "\xD4\xBC";   // 约 class 20
const char kDuo[] = "\xB6\xE0";    // 多 class 15
const char kYu[] = "\xD3\xE0";     // 余 class 16
const char kDian[] = "\xB5\xE3";   // 点 class 18
const char kBan[] = "\xB0\xEB";    // 半 class 19
const char kFen[] = "\xB7\xD6";    // 分 class 26
const char kZheng[] = "\xD5\xFB";  // 整 class 27
const char kYue[] = "\xD4\xC2";    // 月 class 21
const char kFen4[] = "\xB7\xDD";   // 份 class 0
const char kRi[] = "\xC8\xD5";     // 日 class 22
const char kNian[] = "\xC4\xEA";   // 年 class 23
const char kDai[] = "\xB4\xFA";    // 代 class 24
const char kShi2[] = "\xCA\xB1";   // 时 class 25
const char kFw0[] = "\xA3\xB0";    // ０ class 7
const char kFw1[] = "\xA3\xB1";    // １ class 7
const char kRoman1[] = "\xA2\xF1"; // Ⅰ class 29
const char kZhong[] = "\xD6\xD0";  // 中 class 0
// Characters from kGuo to kSheng get no entry in kClasses; they serve as dictionary words.
const char kGuo[] = "\xB9\xFA";    // 国
const char kRen[] = "\xC8\xCB";    // 人
const char kMin[] = "\xC3\xF1";    // 民
const char kDa[] = "\xB4\xF3";     // 大
const char kXue[] = "\xD1\xA7";    // 学
const char kSheng[] = "\xC9\xFA";  // 生
const char kJia[] = "\xBC\xD7";    // 甲, not in the dictionary
const char kStop[] = "\xA1\xA3";   // 。 class 2
const char kComma[] = "\xA3\xAC";  // ， class 1
const char kQuestion[] = "\xA3\xBF";  // ？

std::string Cat(std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* part : parts) s += part;
    return s;
}

// Key passed to CCharset::SetClass. A byte below 0x80 is its own code, and a two-byte character is
// lead * 256 + trail, so 中 (D6 D0) gives 0xD6D0, the value GetCharCode returns for it.
uint32_t CodeOf(const char* ch) {
    const auto* b = reinterpret_cast<const unsigned char*>(ch);
    return b[0] < 0x80 ? b[0] : b[0] * 256u + b[1];
}

// Exact-size heap copy, so that a read past the terminating zero is caught
// by the address sanitizer.
std::unique_ptr<char[]> HeapText(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// One character and the class SetClass gives it.
struct ClassEntry {
    const char* ch;
    uint8_t cls;
};

// Character classes of the main fixture.
const ClassEntry kClasses[] = {
    {",", kClassPunctuation}, {";", kClassPunctuation}, {"\"", kClassPunctuation},
    {"'", kClassInnerMark}, {":", kClassInnerMark}, {".", kClassInnerMark},
    {"!", kClassSentenceEnd}, {"?", kClassSentenceEnd}, {"-", kClassDash}, {"\n", kClassLineEnd},
    {kComma, kClassPunctuation},
    {kStop, kClassSentenceEnd}, {kYi, kClassNumeral}, {kEr, kClassNumeral}, {kSan, kClassNumeral},
    {kWu, kClassNumeral}, {kShi, kClassMagnitude}, {kLiang, kClassBoundMagnitude},
    {kGe, kClassMagnitudeStop}, {kJi, kClassNumberSign}, {kNian4, kClassApproximate},
    {kSa, kClassApproximate}, {kDi, kClassOrdinalPrefix}, {kYue1, kClassPrefix},
    {kDuo, kClassNumeralFiller}, {kYu, kClassFillerTimeUnit}, {kDian, kClassFraction},
    {kBan, kClassFractionOf}, {kFen, kClassMinuteStop}, {kZheng, kClassFractionStop},
    {kYue, kClassDateUnit}, {kRi, kClassTimeUnit}, {kNian, kClassYear}, {kDai, kClassYearStop},
    {kShi2, kClassBoundTimeUnit}, {kFw0, kClassDigit}, {kFw1, kClassDigit},
    {kRoman1, kClassFullWidthDigit},
};

// The first 15 special words come first so that LookupSpecialWordIds can find them. Each other
// word serves a test: 十中 makes 十 leave a digit run, 中1 and 中12 show that no lattice word ends
// inside the atom 12, and 人。中 would cross a sentence end.
std::vector<std::string> DictionaryWords() {
    std::vector<std::string> words(kSpecialWords, kSpecialWords + 15);
    for (const char* w : {kZhong, kGuo, kRen, kMin, kDa, kXue, kSheng, kYi, kShi, kComma,
                          kStop, kQuestion}) {
        words.emplace_back(w);
    }
    for (const std::string& w :
         {Cat({kZhong, kGuo}), Cat({kRen, kMin}), Cat({kDa, kXue}), Cat({kDa, kXue, kSheng}),
          Cat({kXue, kSheng}), Cat({kSan, kGuo}), Cat({kShi, kYi}), Cat({kWu, kYue}),
          Cat({kZhong, "1"}), Cat({kZhong, "12"}), Cat({kRen, kStop}),
          Cat({kRen, kStop, kZhong}), Cat({kComma, kZhong}), Cat({"ab", kZhong}),
          Cat({"3", kYue, kZhong}), Cat({"1", kZhong}), Cat({"--", kZhong}), Cat({kDi, kEr}),
          std::string("34"), Cat({"34", kGuo}), Cat({kShi, kZhong})}) {
        words.push_back(w);
    }
    return words;
}

class PreProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dict = std::make_unique<CPDAT>();
        ASSERT_GT(dict->BuildFromWords(DictionaryWords(), nullptr), 0);
        // The special ids are read back from the built dictionary, and every one must be found.
        ASSERT_TRUE(LookupSpecialWordIds([&](const char* w) { return dict->Lookup(w); }, ids));
        // Digits and ASCII letters are classed before kClasses is applied;
        // AsciiThousandsSeparators reclasses the digits for its own cases.
        for (char c = '0'; c <= '9'; ++c) charset.SetClass(static_cast<uint8_t>(c), kClassSign);
        for (char c = 'a'; c <= 'z'; ++c) charset.SetClass(static_cast<uint8_t>(c), kClassLetter);
        for (char c = 'A'; c <= 'Z'; ++c) charset.SetClass(static_cast<uint8_t>(c), kClassLetter);
        for (const ClassEntry& e : kClasses) charset.SetClass(CodeOf(e.ch), e.cls);
        // pre also sees SetClass calls made after this point: AsciiThousandsSeparators and
        // ClassTwoQuoteIsNotPaired change classes afterwards and expect different atoms.
        pre = std::make_unique<CPreProcess>(charset, *dict, ids);
    }

    std::unique_ptr<CPDAT> dict;
    CCharset charset;
    SpecialWordIds ids;
    std::unique_ptr<CPreProcess> pre;
};

// Kind decides how ExpectedId derives an atom's expected word id. kWordOf takes the id of another
// dictionary word, as when an ASCII comma carries the id of the full-width comma.
enum class Kind { kWord, kUnknown, kNumber, kTime, kString, kDash, kSentenceEnd,
                  kOpenDouble, kCloseDouble, kOpenSingle, kCloseSingle, kWordOf };

struct ExpectedAtom {
    std::string bytes;
    Kind kind;
    // Compared with the atom's mark. The cases give class constants or plain numbers.
    int mark;
    const char* word = nullptr;  // for kWordOf: the dictionary word whose id it takes
};

struct AtomCase {
    const char* note;
    std::string text;
    std::vector<ExpectedAtom> atoms;  // the first sentence
};

// Maps an expected atom to the id Atomize should give it: the dictionary id of its own bytes or of
// the named word, -1 for an unknown atom, or one of the special ids. A fixture word missing from
// the dictionary fails the test.
int32_t ExpectedId(const AtomCase& c, const ExpectedAtom& a, const CPDAT& dict,
                   const SpecialWordIds& ids) {
    switch (a.kind) {
    case Kind::kWord: {
        const int32_t id = dict.Lookup(a.bytes.c_str());
        EXPECT_GE(id, 0) << c.note << ": fixture word missing";
        return id;
    }
    case Kind::kWordOf: {
        const int32_t id = dict.Lookup(a.word);
        EXPECT_GE(id, 0) << c.note << ": fixture word missing";
        return id;
    }
    case Kind::kUnknown: return -1;
    case Kind::kNumber: return ids.number;
    case Kind::kTime: return ids.timeWord;
    case Kind::kString: return ids.stringWord;
    case Kind::kDash: return ids.dash;
    case Kind::kSentenceEnd: return ids.sentenceEnd;
    case Kind::kOpenDouble: return ids.openDoubleQuote;
    case Kind::kCloseDouble: return ids.closeDoubleQuote;
    case Kind::kOpenSingle: return ids.openSingleQuote;
    case Kind::kCloseSingle: return ids.closeSingleQuote;
    }
    // Reached only for a Kind value outside the cases above.
    return -2;
}

// Atomizes the case's text and checks the atoms of its first sentence, the
// begin and end items, and that the sentence is exactly the listed atoms.
void CheckAtoms(CPreProcess& pre, const CPDAT& dict, const SpecialWordIds& ids,
                const AtomCase& c) {
    SCOPED_TRACE(c.note);
    const auto text = HeapText(c.text);
    const char* next = pre.Atomize(text.get());
    // The listed atoms plus the begin and end items.
    ASSERT_EQ(pre.atomCount, static_cast<int32_t>(c.atoms.size()) + 2);

    const WordItem& begin = pre.atoms[0];
    EXPECT_EQ(begin.wordId, ids.sentenceBegin);
    EXPECT_EQ(begin.start, 0);
    EXPECT_EQ(begin.end, 0);
    EXPECT_EQ(begin.mark, kMarkSentenceBegin);

    // Expected atoms are laid end to end from offset 0, so each one starts where the previous one
    // ended.
    int32_t offset = 0;
    for (size_t k = 0; k < c.atoms.size(); ++k) {
        const ExpectedAtom& a = c.atoms[k];
        const WordItem& atom = pre.atoms[k + 1];
        SCOPED_TRACE("atom " + std::to_string(k));
        EXPECT_EQ(atom.start, offset);
        EXPECT_EQ(atom.end, offset + static_cast<int32_t>(a.bytes.size()));
        EXPECT_EQ(atom.mark, a.mark);
        EXPECT_EQ(atom.wordId, ExpectedId(c, a, dict, ids));
        EXPECT_EQ(atom.weight, 0.0);
        EXPECT_EQ(atom.tag, kNoTag);
        offset += static_cast<int32_t>(a.bytes.size());
    }
    // Guards the fixture: the listed atoms must spell the first offset bytes of the text, or the
    // offset checks above would test wrong positions.
    EXPECT_EQ(c.text.compare(0, static_cast<size_t>(offset), [&] {
        std::string joined;
        for (const ExpectedAtom& a : c.atoms) joined += a.bytes;
        return joined;
    }()), 0) << "expected atoms do not spell the text";

    // The end item has zero width at the sentence length, and the returned pointer lies exactly
    // that many bytes into the text.
    const WordItem& end = pre.atoms[pre.atomCount - 1];
    EXPECT_EQ(end.wordId, ids.sentenceEnd);
    EXPECT_EQ(end.start, offset);
    EXPECT_EQ(end.end, offset);
    EXPECT_EQ(end.mark, kMarkSentenceEnd);
    EXPECT_EQ(next - text.get(), offset);
}

TEST(GetCharCode, ReadsOneCharacter) {
    // Starting length at -5 shows that length is written even for empty text.
    int32_t length = -5;
    EXPECT_EQ(GetCharCode("", length), -1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(GetCharCode("a\xD6\xD0", length), 'a');
    EXPECT_EQ(length, 1);
    EXPECT_EQ(GetCharCode("\xD6\xD0" "a", length), 0xD6D0);
    EXPECT_EQ(length, 2);
    // A lead byte that ends the text reads as a negative code.
    EXPECT_EQ(GetCharCode("\xD6", length), static_cast<int8_t>(0xD6));
    EXPECT_LT(GetCharCode("\xD6", length), 0);
    EXPECT_EQ(length, 1);
}

TEST_F(PreProcessTest, DigitAndLetterRuns) {
    // A run starting with a kClassSign digit takes further digits, a class-3 mark between digits
    // as in 3.14, numerals as in 5十, and both full-width digit classes. kClassDigit and
    // kClassFullWidthDigit runs stop at each other. A letter makes the run a string with the
    // letter mark, and after a letter a numeral is not taken. A bound magnitude before a magnitude
    // stop stays out of the run, and both become unknown atoms. A trailing lone lead byte forms a
    // one-byte unknown atom with kMarkNone.
    const AtomCase cases[] = {
        {"digits",
         Cat({"2024", kZhong}),
         {{"2024", Kind::kNumber, kClassSign}, {kZhong, Kind::kWord, kClassPlain}}},
        {"class 3 inside digits", "3.14", {{"3.14", Kind::kNumber, kClassSign}}},
        {"digits take a letter",
         Cat({"12ab3", kZhong}),
         {{"12ab3", Kind::kString, kClassLetter}, {kZhong, Kind::kWord, kClassPlain}}},
        {"after a letter no numeral",
         Cat({"1a", kShi}),
         {{"1a", Kind::kString, kClassLetter}, {kShi, Kind::kWord, kClassNumeral}}},
        {"digits take a numeral",
         Cat({"5", kShi}),
         {{Cat({"5", kShi}), Kind::kNumber, kClassSign}}},
        {"11 before 12 left out",
         Cat({"5", kLiang, kGe}),
         {{"5", Kind::kNumber, kClassSign},
          {kLiang, Kind::kUnknown, kClassBoundMagnitude},
          {kGe, Kind::kUnknown, kClassMagnitudeStop}}},
        {"class 7 stops at 29",
         Cat({kFw0, kFw1, kRoman1}),
         {{Cat({kFw0, kFw1}), Kind::kNumber, kClassDigit},
          {kRoman1, Kind::kNumber, kClassFullWidthDigit}}},
        {"class 29 stops at 7",
         Cat({kRoman1, kFw0}),
         {{kRoman1, Kind::kNumber, kClassFullWidthDigit}, {kFw0, Kind::kNumber, kClassDigit}}},
        {"class 5 takes 7 and 29",
         Cat({"5", kFw0, kRoman1}),
         {{Cat({"5", kFw0, kRoman1}), Kind::kNumber, kClassSign}}},
        {"letter run",
         Cat({"ab1-c:", kZhong}),
         {{"ab1-c:", Kind::kString, kClassLetter}, {kZhong, Kind::kWord, kClassPlain}}},
        {"dash run", "--a", {{"--", Kind::kDash, kClassDash}, {"a", Kind::kString, kClassLetter}}},
        {"class 6",
         Cat({kJi, kZhong}),
         {{kJi, Kind::kNumber, kClassNumberSign}, {kZhong, Kind::kWord, kClassPlain}}},
        {"trailing lead byte",
         "a\xD6",
         {{"a", Kind::kString, kClassLetter}, {"\xD6", Kind::kUnknown, kMarkNone}}},
        {"unknown character", kJia, {{kJia, Kind::kUnknown, kClassPlain}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(*pre, *dict, ids, c);
}

// A magnitude character that begins a dictionary word of an ordinary
// character (十中 standing for a unit such as 千伏) leaves the digit run; one
// that begins no such word joins it.
TEST_F(PreProcessTest, DigitRunsLeaveUnitWords) {
    // 220十中: the dictionary holds 十中, so 十 and 中 become atoms of their own. 220十国: no dictionary
    // word begins with 十国, so 220十 stays one number.
    const AtomCase cases[] = {
        {"unit word after digits", Cat({"220", kShi, kZhong}),
         {{"220", Kind::kNumber, 5}, {kShi, Kind::kWord, 9}, {kZhong, Kind::kWord, 0}}},
        {"magnitude without a unit word", Cat({"220", kShi, kGuo}),
         {{Cat({"220", kShi}), Kind::kNumber, 5}, {kGuo, Kind::kWord, 0}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(*pre, *dict, ids, c);
}

// ASCII digits (class 7, as in the shipped character table) take in commas
// that separate groups of three digits, and no other comma.
TEST_F(PreProcessTest, AsciiThousandsSeparators) {
    // Affects only this test, because gtest builds a new fixture, and runs SetUp again, for each
    // test.
    for (char c = '0'; c <= '9'; ++c) charset.SetClass(static_cast<uint8_t>(c), 7);
    // A comma joins the number only when exactly three digits follow it, as in 1,234,567 and
    // 12,345.6. 1,2345, 1,23 and 1,2 fail on the digits after the comma, and 1234,567 on the four
    // digits before it. A refused comma becomes its own atom with mark 1 and the id of the
    // full-width comma.
    const AtomCase cases[] = {
        {"groups of three", "1,234,567", {{"1,234,567", Kind::kNumber, 7}}},
        {"group then a decimal part", "12,345.6", {{"12,345.6", Kind::kNumber, 7}}},
        {"four digits after the comma", "1,2345",
         {{"1", Kind::kNumber, 7}, {",", Kind::kWordOf, 1, kComma}, {"2345", Kind::kNumber, 7}}},
        {"four digits before the comma", "1234,567",
         {{"1234", Kind::kNumber, 7}, {",", Kind::kWordOf, 1, kComma}, {"567", Kind::kNumber, 7}}},
        {"two digits after the comma", "1,23",
         {{"1", Kind::kNumber, 7}, {",", Kind::kWordOf, 1, kComma}, {"23", Kind::kNumber, 7}}},
        {"list of numbers", Cat({"1,2", kComma}),
         {{"1", Kind::kNumber, 7}, {",", Kind::kWordOf, 1, kComma}, {"2", Kind::kNumber, 7},
          {kComma, Kind::kWord, 1}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(*pre, *dict, ids, c);
}

TEST_F(PreProcessTest, NumeralRuns) {
    // A numeral run becomes a number unless it spells a dictionary word, as 十一 and a lone 一 do;
    // such a run takes the word's id and keeps the numeral mark. A class-3 mark makes a time. A
    // dash makes a time only after the second numeral. 点 needs 半 after it; otherwise it is given
    // back and read as a unit, making 三点 a time, unless 分 follows and all three split. A trailing
    // 多 is given back and an inner one kept. A trailing 余 makes a time. A class-13 run may not end
    // in class 13.
    const AtomCase cases[] = {
        {"numerals",
         Cat({kYi, kEr, kSan}),
         {{Cat({kYi, kEr, kSan}), Kind::kNumber, kClassNumeral}}},
        {"dictionary numeral keeps mark 9",
         Cat({kShi, kYi}),
         {{Cat({kShi, kYi}), Kind::kWord, kClassNumeral}}},
        {"single dictionary numeral", kYi, {{kYi, Kind::kWord, kClassNumeral}}},
        {"class 3 makes a time",
         Cat({kEr, ":", kSan}),
         {{Cat({kEr, ":", kSan}), Kind::kTime, kClassNumeral}}},
        // Class 4 counts only as the character after one taken into the run.
        {"dash right after the first",
         Cat({kEr, "-", kSan}),
         {{Cat({kEr, "-", kSan}), Kind::kNumber, kClassNumeral}}},
        {"dash later makes a time",
         Cat({kEr, kSan, "-", kSan}),
         {{Cat({kEr, kSan, "-", kSan}), Kind::kTime, kClassNumeral}}},
        {"18 with 19",
         Cat({kSan, kDian, kBan}),
         {{Cat({kSan, kDian, kBan}), Kind::kNumber, kClassNumeral}}},
        {"18 without 19 is given back, then a unit",
         Cat({kSan, kDian, kZhong}),
         {{Cat({kSan, kDian}), Kind::kTime, kClassNumeral}, {kZhong, Kind::kWord, kClassPlain}}},
        {"unit 18 blocked by 26",
         Cat({kSan, kDian, kFen}),
         {{kSan, Kind::kNumber, kClassNumeral},
          {kDian, Kind::kUnknown, kClassFraction},
          {kFen, Kind::kUnknown, kClassMinuteStop}}},
        {"final 15 given back",
         Cat({kSan, kDuo}),
         {{kSan, Kind::kNumber, kClassNumeral}, {kDuo, Kind::kUnknown, kClassNumeralFiller}}},
        {"inner 15 kept",
         Cat({kSan, kDuo, kWu}),
         {{Cat({kSan, kDuo, kWu}), Kind::kNumber, kClassNumeral}}},
        {"final 16 given back and taken as a unit",
         Cat({kShi, kYu}),
         {{Cat({kShi, kYu}), Kind::kTime, kClassNumeral}}},
        {"11 before 12 inside a run",
         Cat({kSan, kLiang, kGe}),
         {{kSan, Kind::kNumber, kClassNumeral},
          {kLiang, Kind::kUnknown, kClassBoundMagnitude},
          {kGe, Kind::kUnknown, kClassMagnitudeStop}}},
        {"11 then 12 at the start",
         Cat({kLiang, kGe}),
         {{kLiang, Kind::kUnknown, kClassBoundMagnitude},
          {kGe, Kind::kUnknown, kClassMagnitudeStop}}},
        {"11 starts a run",
         Cat({kLiang, kSan}),
         {{Cat({kLiang, kSan}), Kind::kNumber, kClassNumeral}}},
        {"class 13 run",
         Cat({kNian4, kShi}),
         {{Cat({kNian4, kShi}), Kind::kNumber, kClassApproximate}}},
        {"class 13 run ending in 13",
         Cat({kNian4, kSa}),
         {{kNian4, Kind::kUnknown, kClassApproximate}, {kSa, Kind::kUnknown, kClassApproximate}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(*pre, *dict, ids, c);
}

TEST_F(PreProcessTest, PrefixesAndUnits) {
    // A prefix joins the number after it, with its own class as the mark, and 第二 takes its
    // dictionary id; after 约3 the unit is not taken. Month, day and 时 units after a short digit
    // number make a time, and 3月份 also takes 份; 123月 is refused. A unit followed by 分 or 整 is
    // refused and every atom splits. 1998年 and 98年 become times but 45年 does not, and 年 is refused
    // before 代.
    const AtomCase cases[] = {
        {"prefix 17 joins a number",
         Cat({kDi, "5", kZhong}),
         {{Cat({kDi, "5"}), Kind::kNumber, kClassOrdinalPrefix},
          {kZhong, Kind::kWord, kClassPlain}}},
        {"prefix 20 joins, no unit after it",
         Cat({kYue1, "3", kYue}),
         {{Cat({kYue1, "3"}), Kind::kNumber, kClassPrefix},
          {kYue, Kind::kUnknown, kClassDateUnit}}},
        {"prefix joins a numeral run",
         Cat({kDi, kSan}),
         {{Cat({kDi, kSan}), Kind::kNumber, kClassOrdinalPrefix}}},
        {"joined prefix takes its dictionary id",
         Cat({kDi, kEr}),
         {{Cat({kDi, kEr}), Kind::kWord, kClassOrdinalPrefix}}},
        {"month unit", Cat({"3", kYue}), {{Cat({"3", kYue}), Kind::kTime, kClassSign}}},
        {"month unit with fen",
         Cat({"3", kYue, kFen4, kZhong}),
         {{Cat({"3", kYue, kFen4}), Kind::kTime, kClassSign}, {kZhong, Kind::kWord, kClassPlain}}},
        {"time word in the dictionary",
         Cat({kWu, kYue}),
         {{Cat({kWu, kYue}), Kind::kWord, kClassNumeral}}},
        {"large number takes no unit",
         Cat({"123", kYue}),
         {{"123", Kind::kNumber, kClassSign}, {kYue, Kind::kUnknown, kClassDateUnit}}},
        {"day unit", Cat({"3", kRi}), {{Cat({"3", kRi}), Kind::kTime, kClassSign}}},
        {"unit 25", Cat({"3", kShi2}), {{Cat({"3", kShi2}), Kind::kTime, kClassSign}}},
        {"unit 25 blocked by 26",
         Cat({"3", kShi2, kFen}),
         {{"3", Kind::kNumber, kClassSign},
          {kShi2, Kind::kUnknown, kClassBoundTimeUnit},
          {kFen, Kind::kUnknown, kClassMinuteStop}}},
        {"unit 18 blocked by 27",
         Cat({"3", kDian, kZheng}),
         {{"3", Kind::kNumber, kClassSign},
          {kDian, Kind::kUnknown, kClassFraction},
          {kZheng, Kind::kUnknown, kClassFractionStop}}},
        {"year", Cat({"1998", kNian}), {{Cat({"1998", kNian}), Kind::kTime, kClassSign}}},
        {"two-digit year", Cat({"98", kNian}), {{Cat({"98", kNian}), Kind::kTime, kClassSign}}},
        {"no year",
         Cat({"45", kNian}),
         {{"45", Kind::kNumber, kClassSign}, {kNian, Kind::kUnknown, kClassYear}}},
        {"year unit before 24",
         Cat({"1998", kNian, kDai}),
         {{"1998", Kind::kNumber, kClassSign},
          {kNian, Kind::kUnknown, kClassYear},
          {kDai, Kind::kUnknown, kClassYearStop}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(*pre, *dict, ids, c);
}

TEST_F(PreProcessTest, PunctuationAndSentenceEnds) {
    // An ASCII comma or question mark takes the id of its full-width form; ; has no dictionary
    // form and gets -1. A sentence-end or line-end character closes the sentence after itself,
    // leaving the rest for the next call. ASCII single quotes of the inner-mark class take open
    // and close ids in turn.
    const AtomCase cases[] = {
        {"ASCII comma takes the full-width id",
         "a,b",
         {{"a", Kind::kString, kClassLetter},
          {",", Kind::kWordOf, 1, kComma},
          {"b", Kind::kString, kClassLetter}}},
        {"full-width form not in the dictionary",
         "a;",
         {{"a", Kind::kString, kClassLetter}, {";", Kind::kUnknown, kClassPunctuation}}},
        {"class 2 ends the sentence",
         Cat({kZhong, kGuo, kStop, kRen, kMin}),
         {{kZhong, Kind::kWord, kClassPlain},
          {kGuo, Kind::kWord, kClassPlain},
          {kStop, Kind::kWord, kClassSentenceEnd}}},
        {"ASCII class 2 with its full-width id",
         "a?b",
         {{"a", Kind::kString, kClassLetter}, {"?", Kind::kWordOf, 2, kQuestion}}},
        {"class 28 ends the sentence",
         Cat({kZhong, "\n", kGuo}),
         {{kZhong, Kind::kWord, kClassPlain}, {"\n", Kind::kSentenceEnd, kClassLineEnd}}},
        {"single quotes of class 3",
         Cat({"'", kZhong, "'"}),
         {{"'", Kind::kOpenSingle, kClassInnerMark},
          {kZhong, Kind::kWord, kClassPlain},
          {"'", Kind::kCloseSingle, kClassInnerMark}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(*pre, *dict, ids, c);
}

TEST_F(PreProcessTest, OverlongSentencesAreCutBeforeTheCharacterCrossingTheLimit) {
    const size_t limit = static_cast<size_t>(morvexa::kMaxSentenceBytes);
    std::string chinese;
    std::string fullWidthDigits;
    for (size_t i = 0; i < limit; ++i) {
        chinese += kZhong;
        fullWidthDigits += kFw0;
    }
    // Each text is longer than the limit, and the expected length is where the last whole
    // character within the limit ends. That is limit - 1 for two-byte characters from offset 0,
    // limit once one leading x shifts them by a byte, and limit for one-byte text.
    const struct {
        const char* name;
        std::string text;
        size_t sentenceBytes;
    } cases[] = {
        {"a two-byte character across the limit", chinese, limit - 1},
        {"a two-byte character ending at the limit", "x" + chinese, limit},
        {"one-byte characters", std::string(limit + 5000, 'a'), limit},
        {"a run of full-width digits", fullWidthDigits, limit - 1},
        {"exactly the limit, then the end", std::string(limit, 'a'), limit},
        {"a sentence end before the limit", Cat({kZhong, kStop}) + chinese, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = HeapText(c.text);
        const char* next = pre->Atomize(text.get());
        EXPECT_EQ(static_cast<size_t>(next - text.get()), c.sentenceBytes);
        ASSERT_GE(pre->atomCount, 3);
        // The last atom before the end item ends exactly at the cut.
        EXPECT_EQ(static_cast<size_t>(pre->atoms[pre->atomCount - 2].end), c.sentenceBytes);
        // The rest is analysed as the next sentence, from a character start.
        if (*next != '\0') {
            // Atomizing the rest must advance past next.
            EXPECT_GT(pre->Atomize(next), next);
        }
    }
}

TEST_F(PreProcessTest, DoubleQuotesAlternateWithinOneSentence) {
    // The three quotes take open, close and open ids in turn. ! ends the sentence with no
    // dictionary id, so the final quote falls into the second sentence.
    const std::string text = "\"a\"b\"!\"";
    CheckAtoms(*pre, *dict, ids,
               {"first sentence",
                text,
                {{"\"", Kind::kOpenDouble, kClassPunctuation},
                 {"a", Kind::kString, kClassLetter},
                 {"\"", Kind::kCloseDouble, kClassPunctuation},
                 {"b", Kind::kString, kClassLetter},
                 {"\"", Kind::kOpenDouble, kClassPunctuation},
                 {"!", Kind::kUnknown, kClassSentenceEnd}}});
    // The next sentence starts with an opening quote again.
    CheckAtoms(*pre, *dict, ids,
               {"second sentence", "\"", {{"\"", Kind::kOpenDouble, kClassPunctuation}}});
}

// Quote pairing belongs to classes 1 and 3 only: a class-2 quote ends the
// sentence and keeps its own single-character id.
TEST_F(PreProcessTest, ClassTwoQuoteIsNotPaired) {
    // Changes the fixture's charset after pre was built; pre sees the new class.
    charset.SetClass('"', kClassSentenceEnd);
    CheckAtoms(*pre, *dict, ids,
               {"class 2 quote",
                "a\"b",
                {{"a", Kind::kString, kClassLetter}, {"\"", Kind::kUnknown, kClassSentenceEnd}}});
}

TEST_F(PreProcessTest, SentencesFollowEachOther) {
    const std::string text = Cat({kDa, kXue, "!", kJia, "12", kStop, kZhong});
    const auto buffer = HeapText(text);
    const char* p = buffer.get();
    std::vector<int32_t> atomCounts;
    std::vector<std::ptrdiff_t> lengths;
    while (*p != 0) {
        const char* next = pre->Atomize(p);
        ASSERT_GT(next, p);
        atomCounts.push_back(pre->atomCount);
        lengths.push_back(next - p);
        // Offsets are relative to the sentence's first byte.
        EXPECT_EQ(pre->atoms[1].start, 0);
        EXPECT_EQ(pre->atoms[pre->atomCount - 1].start, next - p);
        p = next;
    }
    // The sentences are 大学!, 甲12。 and 中, with atoms 大 学 !, 甲 12 。 and 中. With begin and end that
    // gives counts 5, 5 and 3, and the byte lengths are 2+2+1, 2+2+2 and 2.
    EXPECT_EQ(atomCounts, (std::vector<int32_t>{5, 5, 3}));
    EXPECT_EQ(lengths, (std::vector<std::ptrdiff_t>{5, 6, 2}));
}

// A table that gives two-byte-only classes to ASCII characters must still
// give atoms of at least one character that end inside the text.
TEST(PreProcessOneByteClasses, AtomsStayWithinTheText) {
    auto dict = std::make_unique<CPDAT>();
    std::vector<std::string> words(kSpecialWords, kSpecialWords + 15);
    ASSERT_GT(dict->BuildFromWords(words, nullptr), 0);
    SpecialWordIds ids;
    ASSERT_TRUE(LookupSpecialWordIds([&](const char* w) { return dict->Lookup(w); }, ids));
    CCharset charset;
    for (char c = '0'; c <= '9'; ++c) charset.SetClass(static_cast<uint8_t>(c), kClassSign);
    charset.SetClass(CodeOf(kYi), kClassNumeral);
    // These ASCII letters take classes that the main fixture gives to two-byte characters; other
    // letters stay unclassed. In 1xy, x and y are given back as a bound magnitude before a
    // magnitude stop. 一pz gives back the fraction before a minute stop, while 一pq keeps it.
    const ClassEntry oneByte[] = {
        {"x", kClassBoundMagnitude}, {"y", kClassMagnitudeStop}, {"m", kClassNumeralFiller},
        {"n", kClassFillerTimeUnit}, {"p", kClassFraction},      {"q", kClassFractionOf},
        {"u", kClassDateUnit},       {"Y", kClassYear},          {"z", kClassMinuteStop}};
    for (const ClassEntry& e : oneByte) charset.SetClass(CodeOf(e.ch), e.cls);
    CPreProcess pre(charset, *dict, ids);

    // 一 is a dictionary word (one of the special words): alone it takes its id.
    const AtomCase cases[] = {
        {"digit run gives 11 back",
         "1xy",
         {{"1", Kind::kNumber, kClassSign},
          {"x", Kind::kUnknown, kClassBoundMagnitude},
          {"y", Kind::kUnknown, kClassMagnitudeStop}}},
        {"numeral run gives 18 back",
         Cat({kYi, "pz"}),
         {{kYi, Kind::kWord, kClassNumeral},
          {"p", Kind::kUnknown, kClassFraction},
          {"z", Kind::kUnknown, kClassMinuteStop}}},
        {"numeral run takes 19 at the end",
         Cat({kYi, "pq"}),
         {{Cat({kYi, "pq"}), Kind::kNumber, kClassNumeral}}},
        {"numeral run gives 15 back",
         Cat({kYi, "m"}),
         {{kYi, Kind::kWord, kClassNumeral}, {"m", Kind::kUnknown, kClassNumeralFiller}}},
        {"numeral run gives 11 back",
         Cat({kYi, "xy"}),
         {{kYi, Kind::kWord, kClassNumeral},
          {"x", Kind::kUnknown, kClassBoundMagnitude},
          {"y", Kind::kUnknown, kClassMagnitudeStop}}},
        {"unit at the end", "5u", {{"5u", Kind::kTime, kClassSign}}},
        {"16 given back, then a unit",
         Cat({kYi, "n"}),
         {{Cat({kYi, "n"}), Kind::kTime, kClassNumeral}}},
        {"year unit at the end", "1998Y", {{"1998Y", Kind::kTime, kClassSign}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(pre, *dict, ids, c);
}

// Lattice checks shared by the lattice tests: the invariants every lattice
// must satisfy.
void CheckLatticeInvariants(const CPreProcess& pre) {
    ASSERT_GE(pre.atomCount, 2);
    // The end item's start is the sentence length in bytes.
    const int32_t length = pre.atoms[pre.atomCount - 1].start;
    // Column c, for 1 to length, holds the words starting at byte c - 1. Column 0 holds the begin
    // item and column length + 1 the end item, so a 2-byte sentence has 4 columns.
    ASSERT_EQ(pre.columnCount, length + 2);
    ASSERT_EQ(pre.columnSizes[0], 1);
    EXPECT_EQ(pre.columns[0][0].mark, kMarkSentenceBegin);
    ASSERT_EQ(pre.columnSizes[length + 1], 1);
    EXPECT_EQ(pre.columns[length + 1][0].mark, kMarkSentenceEnd);
    int32_t atom = 1;
    for (int32_t c = 1; c <= length; ++c) {
        // A byte where no atom starts has an empty column with a null pointer.
        if (pre.columnSizes[c] == 0) {
            EXPECT_EQ(pre.columns[c], nullptr) << "column " << c;
            continue;
        }
        ASSERT_NE(pre.columns[c], nullptr);
        const WordItem* column = pre.columns[c];
        // Non-empty columns match the atoms in order, and the first item of each column is the
        // atom itself.
        ASSERT_LT(atom, pre.atomCount - 1);
        EXPECT_EQ(column[0].start, pre.atoms[atom].start);
        EXPECT_EQ(column[0].end, pre.atoms[atom].end);
        EXPECT_EQ(column[0].start, c - 1);
        // Further words share the atom's start and mark, sorted by increasing end.
        for (int32_t k = 1; k < pre.columnSizes[c]; ++k) {
            EXPECT_EQ(column[k].start, c - 1);
            EXPECT_GT(column[k].end, column[k - 1].end);
            EXPECT_EQ(column[k].mark, column[0].mark);
        }
        for (int32_t k = 0; k < pre.columnSizes[c]; ++k) {
            // Each word ends where a non-empty column begins, possibly the end column at length +
            // 1, so every word has a successor.
            EXPECT_GT(pre.columnSizes[column[k].end + 1], 0) << "successor of column " << c;
        }
        ++atom;
    }
    EXPECT_EQ(atom, pre.atomCount - 1) << "every atom has a column";
}

// Words of one column as GBK strings, the atom first.
std::vector<std::string> ColumnWords(const CPreProcess& pre, const char* text, int32_t column) {
    // Items hold offsets from the sentence start, so text must point at the sentence's first byte.
    std::vector<std::string> words;
    for (int32_t k = 0; k < pre.columnSizes[column]; ++k) {
        const WordItem& item = pre.columns[column][k];
        words.emplace_back(text + item.start, static_cast<size_t>(item.end - item.start));
    }
    return words;
}

TEST_F(PreProcessTest, LatticeHoldsWordsEndingOnAtomBoundaries) {
    struct LatticeCase {
        const char* note;
        std::string text;
        int32_t column;
        std::vector<std::string> words;
    };
    // For two-byte characters, column 1 is the first character's column and column 3 the second's.
    // 中1 ends inside the atom 12 and 人。中 runs past 。, so neither appears. Punctuation, strings,
    // times, dashes and digit numbers without an id hold only their atom. 34, which has an id, and
    // 三, with the numeral mark, start longer words.
    const LatticeCase cases[] = {
        {"all prefixes", Cat({kDa, kXue, kSheng}), 1,
         {kDa, Cat({kDa, kXue}), Cat({kDa, kXue, kSheng})}},
        {"second character", Cat({kDa, kXue, kSheng}), 3, {kXue, Cat({kXue, kSheng})}},
        {"not inside a digit run", Cat({kZhong, "12"}), 1, {kZhong, Cat({kZhong, "12"})}},
        {"not past the sentence", Cat({kRen, kStop, kZhong}), 1, {kRen, Cat({kRen, kStop})}},
        {"a numeral with mark 9 starts words", Cat({kSan, kGuo}), 1, {kSan, Cat({kSan, kGuo})}},
        {"punctuation stands alone", Cat({kComma, kZhong}), 1, {kComma}},
        {"a string stands alone", Cat({"ab", kZhong}), 1, {"ab"}},
        {"a time stands alone", Cat({"3", kYue, kZhong}), 1, {Cat({"3", kYue})}},
        {"a digit number stands alone", Cat({"1", kZhong}), 1, {"1"}},
        {"a digit number with a dictionary id starts words", Cat({"34", kGuo}), 1,
         {"34", Cat({"34", kGuo})}},
        {"a dash stands alone", Cat({"--", kZhong}), 1, {"--"}},
    };
    for (const LatticeCase& c : cases) {
        SCOPED_TRACE(c.note);
        const auto text = HeapText(c.text);
        // The same pre is reused for each case, so each lattice replaces the previous one.
        pre->BuildLattice(text.get());
        CheckLatticeInvariants(*pre);
        EXPECT_EQ(ColumnWords(*pre, text.get(), c.column), c.words);
    }
}

TEST_F(PreProcessTest, LatticeItemsCarryIdsAndEmptyFields) {
    const std::string text = Cat({kDa, kXue, kSheng});
    pre->BuildLattice(text.c_str());
    // 大学生 is 6 bytes, giving 8 columns. Column 1 has 大, 大学 and 大学生, column 3 has 学 and 学生, and
    // column 5 has 生. Columns 2, 4 and 6 fall on trail bytes and are empty.
    ASSERT_EQ(pre->columnCount, 8);
    EXPECT_EQ(std::vector<int32_t>(pre->columnSizes, pre->columnSizes + 8),
              (std::vector<int32_t>{1, 3, 0, 2, 0, 1, 0, 1}));
    // The third word of column 1 spans the whole text.
    const WordItem& word = pre->columns[1][2];
    EXPECT_EQ(word.wordId, dict->Lookup(text.c_str()));
    EXPECT_EQ(word.weight, 0.0);
    EXPECT_EQ(word.tag, kNoTag);
    EXPECT_EQ(pre->columns[7][0].wordId, ids.sentenceEnd);
    EXPECT_EQ(pre->columns[0][0].wordId, ids.sentenceBegin);
}

TEST_F(PreProcessTest, OneCharacterSentence) {
    // next points just past the character's two bytes, at the terminator.
    const char* next = pre->BuildLattice(kZhong);
    EXPECT_EQ(next, kZhong + 2);
    EXPECT_EQ(pre->atomCount, 3);
    ASSERT_EQ(pre->columnCount, 4);
    EXPECT_EQ(std::vector<int32_t>(pre->columnSizes, pre->columnSizes + 4),
              (std::vector<int32_t>{1, 1, 0, 1}));
    EXPECT_EQ(pre->columns[2], nullptr);
}

TEST_F(PreProcessTest, LatticesOfSuccessiveSentences) {
    // A long sentence first, then shorter ones: nothing of the earlier
    // lattice may show through.
    const std::string text =
        Cat({kDa, kXue, kSheng, kZhong, kGuo, kRen, kMin, kStop, kZhong, kGuo, "!", kSan});
    const auto buffer = HeapText(text);
    const char* p = buffer.get();
    std::vector<std::vector<std::string>> firstColumns;
    while (*p != 0) {
        const char* next = pre->BuildLattice(p);
        CheckLatticeInvariants(*pre);
        firstColumns.push_back(ColumnWords(*pre, p, 1));
        p = next;
    }
    // The sentences are 大学生中国人民。, then 中国!, then 三. Each list holds the words in that sentence's
    // column 1.
    const std::vector<std::vector<std::string>> expected = {
        {kDa, Cat({kDa, kXue}), Cat({kDa, kXue, kSheng})},
        {kZhong, Cat({kZhong, kGuo})},
        {kSan},
    };
    EXPECT_EQ(firstColumns, expected);
}

TEST_F(PreProcessTest, EndsAtAtomBoundary) {
    // Atoms: 中 [0,2), 12 [2,4), 国 [4,6).
    pre->Atomize(Cat({kZhong, "12", kGuo}).c_str());
    ASSERT_EQ(pre->atomCount, 5);
    struct Case {
        int32_t atom;
        int32_t length;
        bool expected;
    };
    // A length counts bytes from the atom's start. Lengths ending at byte 3 fall inside the atom
    // 12, and length 8 from atom 1 runs past the sentence end at 6, so these cases are false.
    const Case cases[] = {
        {1, 4, true}, {1, 3, false}, {1, 6, true}, {1, 8, false}, {1, 2, false},
        {2, 4, true}, {2, 1, false}, {3, 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pre->EndsAtAtomBoundary(c.atom, c.length), c.expected)
            << "atom " << c.atom << " length " << c.length;
    }
}

}  // namespace
}  // namespace morvexa
