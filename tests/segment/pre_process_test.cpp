#include "segment/pre_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lexicon/charset.h"
#include "lexicon/pdat.h"
#include "segment/fixed_word_ids.h"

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

struct ClassEntry {
    const char* ch;
    uint8_t cls;
};

// Character classes of the main fixture.
const ClassEntry kClasses[] = {
    {",", 1}, {";", 1}, {"\"", 1}, {"'", 3}, {":", 3}, {".", 3}, {"!", 2}, {"?", 2},
    {"-", 4}, {"\n", 28}, {kComma, 1}, {kStop, 2},
    {kYi, 9}, {kEr, 9}, {kSan, 9}, {kWu, 9}, {kShi, 10}, {kLiang, 11}, {kGe, 12},
    {kJi, 6}, {kNian4, 13}, {kSa, 13}, {kDi, 17}, {kYue1, 20}, {kDuo, 15}, {kYu, 16},
    {kDian, 18}, {kBan, 19}, {kFen, 26}, {kZheng, 27}, {kYue, 21}, {kRi, 22},
    {kNian, 23}, {kDai, 24}, {kShi2, 25}, {kFw0, 7}, {kFw1, 7}, {kRoman1, 29},
};

std::vector<std::string> DictionaryWords() {
    std::vector<std::string> words(kFixedWords, kFixedWords + 15);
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
        ASSERT_TRUE(LookupFixedWordIds([&](const char* w) { return dict->Lookup(w); }, ids));
        FixedIds() = ids;
        for (char c = '0'; c <= '9'; ++c) charset.SetClass(static_cast<uint8_t>(c), 5);
        for (char c = 'a'; c <= 'z'; ++c) charset.SetClass(static_cast<uint8_t>(c), 8);
        for (char c = 'A'; c <= 'Z'; ++c) charset.SetClass(static_cast<uint8_t>(c), 8);
        for (const ClassEntry& e : kClasses) charset.SetClass(CodeOf(e.ch), e.cls);
        pre = std::make_unique<CPreProcess>(charset, *dict);
    }

    std::unique_ptr<CPDAT> dict;
    CCharset charset;
    FixedWordIds ids;
    std::unique_ptr<CPreProcess> pre;
};

enum class Kind { kWord, kUnknown, kNumber, kTime, kString, kDash, kSentenceEnd,
                  kOpenDouble, kCloseDouble, kOpenSingle, kCloseSingle, kWordOf };

struct ExpectedAtom {
    std::string bytes;
    Kind kind;
    int mark;
    const char* word = nullptr;  // for kWordOf: the dictionary word whose id it takes
};

struct AtomCase {
    const char* note;
    std::string text;
    std::vector<ExpectedAtom> atoms;  // the first sentence
};

int32_t ExpectedId(const AtomCase& c, const ExpectedAtom& a, const CPDAT& dict,
                   const FixedWordIds& ids) {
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
    return -2;
}

// Atomizes the case's text and checks the atoms of its first sentence, the
// begin and end items, and that the sentence is exactly the listed atoms.
void CheckAtoms(CPreProcess& pre, const CPDAT& dict, const FixedWordIds& ids,
                const AtomCase& c) {
    SCOPED_TRACE(c.note);
    const auto text = HeapText(c.text);
    const char* next = pre.Atomize(text.get());
    ASSERT_EQ(pre.atomCount, static_cast<int32_t>(c.atoms.size()) + 2);

    const WordItem& begin = pre.atoms[0];
    EXPECT_EQ(begin.wordId, ids.sentenceBegin);
    EXPECT_EQ(begin.start, 0);
    EXPECT_EQ(begin.end, 0);
    EXPECT_EQ(begin.mark, kMarkSentenceBegin);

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
    EXPECT_EQ(c.text.compare(0, static_cast<size_t>(offset), [&] {
        std::string joined;
        for (const ExpectedAtom& a : c.atoms) joined += a.bytes;
        return joined;
    }()), 0) << "expected atoms do not spell the text";

    const WordItem& end = pre.atoms[pre.atomCount - 1];
    EXPECT_EQ(end.wordId, ids.sentenceEnd);
    EXPECT_EQ(end.start, offset);
    EXPECT_EQ(end.end, offset);
    EXPECT_EQ(end.mark, kMarkSentenceEnd);
    EXPECT_EQ(next - text.get(), offset);
}

TEST(GetCharCode, ReadsOneCharacter) {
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
    const AtomCase cases[] = {
        {"digits", Cat({"2024", kZhong}), {{"2024", Kind::kNumber, 5}, {kZhong, Kind::kWord, 0}}},
        {"class 3 inside digits", "3.14", {{"3.14", Kind::kNumber, 5}}},
        {"digits take a letter", Cat({"12ab3", kZhong}),
         {{"12ab3", Kind::kString, 8}, {kZhong, Kind::kWord, 0}}},
        {"after a letter no numeral", Cat({"1a", kShi}),
         {{"1a", Kind::kString, 8}, {kShi, Kind::kWord, 9}}},
        {"digits take a numeral", Cat({"5", kShi}), {{Cat({"5", kShi}), Kind::kNumber, 5}}},
        {"11 before 12 left out", Cat({"5", kLiang, kGe}),
         {{"5", Kind::kNumber, 5}, {kLiang, Kind::kUnknown, 11}, {kGe, Kind::kUnknown, 12}}},
        {"class 7 stops at 29", Cat({kFw0, kFw1, kRoman1}),
         {{Cat({kFw0, kFw1}), Kind::kNumber, 7}, {kRoman1, Kind::kNumber, 29}}},
        {"class 29 stops at 7", Cat({kRoman1, kFw0}),
         {{kRoman1, Kind::kNumber, 29}, {kFw0, Kind::kNumber, 7}}},
        {"class 5 takes 7 and 29", Cat({"5", kFw0, kRoman1}),
         {{Cat({"5", kFw0, kRoman1}), Kind::kNumber, 5}}},
        {"letter run", Cat({"ab1-c:", kZhong}),
         {{"ab1-c:", Kind::kString, 8}, {kZhong, Kind::kWord, 0}}},
        {"dash run", "--a", {{"--", Kind::kDash, 4}, {"a", Kind::kString, 8}}},
        {"class 6", Cat({kJi, kZhong}), {{kJi, Kind::kNumber, 6}, {kZhong, Kind::kWord, 0}}},
        {"trailing lead byte", "a\xD6", {{"a", Kind::kString, 8}, {"\xD6", Kind::kUnknown, 255}}},
        {"unknown character", kJia, {{kJia, Kind::kUnknown, 0}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(*pre, *dict, ids, c);
}

// A magnitude character that begins a dictionary word of an ordinary
// character (十中 standing for a unit such as 千伏) leaves the digit run; one
// that begins no such word joins it.
TEST_F(PreProcessTest, DigitRunsLeaveUnitWords) {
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
    for (char c = '0'; c <= '9'; ++c) charset.SetClass(static_cast<uint8_t>(c), 7);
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
    const AtomCase cases[] = {
        {"numerals", Cat({kYi, kEr, kSan}), {{Cat({kYi, kEr, kSan}), Kind::kNumber, 9}}},
        {"dictionary numeral keeps mark 9", Cat({kShi, kYi}), {{Cat({kShi, kYi}), Kind::kWord, 9}}},
        {"single dictionary numeral", kYi, {{kYi, Kind::kWord, 9}}},
        {"class 3 makes a time", Cat({kEr, ":", kSan}), {{Cat({kEr, ":", kSan}), Kind::kTime, 9}}},
        // Class 4 counts only as the character after one taken into the run.
        {"dash right after the first", Cat({kEr, "-", kSan}),
         {{Cat({kEr, "-", kSan}), Kind::kNumber, 9}}},
        {"dash later makes a time", Cat({kEr, kSan, "-", kSan}),
         {{Cat({kEr, kSan, "-", kSan}), Kind::kTime, 9}}},
        {"18 with 19", Cat({kSan, kDian, kBan}), {{Cat({kSan, kDian, kBan}), Kind::kNumber, 9}}},
        {"18 without 19 is given back, then a unit", Cat({kSan, kDian, kZhong}),
         {{Cat({kSan, kDian}), Kind::kTime, 9}, {kZhong, Kind::kWord, 0}}},
        {"unit 18 blocked by 26", Cat({kSan, kDian, kFen}),
         {{kSan, Kind::kNumber, 9}, {kDian, Kind::kUnknown, 18}, {kFen, Kind::kUnknown, 26}}},
        {"final 15 given back", Cat({kSan, kDuo}),
         {{kSan, Kind::kNumber, 9}, {kDuo, Kind::kUnknown, 15}}},
        {"inner 15 kept", Cat({kSan, kDuo, kWu}), {{Cat({kSan, kDuo, kWu}), Kind::kNumber, 9}}},
        {"final 16 given back and taken as a unit", Cat({kShi, kYu}),
         {{Cat({kShi, kYu}), Kind::kTime, 9}}},
        {"11 before 12 inside a run", Cat({kSan, kLiang, kGe}),
         {{kSan, Kind::kNumber, 9}, {kLiang, Kind::kUnknown, 11}, {kGe, Kind::kUnknown, 12}}},
        {"11 then 12 at the start", Cat({kLiang, kGe}),
         {{kLiang, Kind::kUnknown, 11}, {kGe, Kind::kUnknown, 12}}},
        {"11 starts a run", Cat({kLiang, kSan}), {{Cat({kLiang, kSan}), Kind::kNumber, 9}}},
        {"class 13 run", Cat({kNian4, kShi}), {{Cat({kNian4, kShi}), Kind::kNumber, 13}}},
        {"class 13 run ending in 13", Cat({kNian4, kSa}),
         {{kNian4, Kind::kUnknown, 13}, {kSa, Kind::kUnknown, 13}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(*pre, *dict, ids, c);
}

TEST_F(PreProcessTest, PrefixesAndUnits) {
    const AtomCase cases[] = {
        {"prefix 17 joins a number", Cat({kDi, "5", kZhong}),
         {{Cat({kDi, "5"}), Kind::kNumber, 17}, {kZhong, Kind::kWord, 0}}},
        {"prefix 20 joins, no unit after it", Cat({kYue1, "3", kYue}),
         {{Cat({kYue1, "3"}), Kind::kNumber, 20}, {kYue, Kind::kUnknown, 21}}},
        {"prefix joins a numeral run", Cat({kDi, kSan}), {{Cat({kDi, kSan}), Kind::kNumber, 17}}},
        {"joined prefix takes its dictionary id", Cat({kDi, kEr}),
         {{Cat({kDi, kEr}), Kind::kWord, 17}}},
        {"month unit", Cat({"3", kYue}), {{Cat({"3", kYue}), Kind::kTime, 5}}},
        {"month unit with fen", Cat({"3", kYue, kFen4, kZhong}),
         {{Cat({"3", kYue, kFen4}), Kind::kTime, 5}, {kZhong, Kind::kWord, 0}}},
        {"time word in the dictionary", Cat({kWu, kYue}), {{Cat({kWu, kYue}), Kind::kWord, 9}}},
        {"large number takes no unit", Cat({"123", kYue}),
         {{"123", Kind::kNumber, 5}, {kYue, Kind::kUnknown, 21}}},
        {"day unit", Cat({"3", kRi}), {{Cat({"3", kRi}), Kind::kTime, 5}}},
        {"unit 25", Cat({"3", kShi2}), {{Cat({"3", kShi2}), Kind::kTime, 5}}},
        {"unit 25 blocked by 26", Cat({"3", kShi2, kFen}),
         {{"3", Kind::kNumber, 5}, {kShi2, Kind::kUnknown, 25}, {kFen, Kind::kUnknown, 26}}},
        {"unit 18 blocked by 27", Cat({"3", kDian, kZheng}),
         {{"3", Kind::kNumber, 5}, {kDian, Kind::kUnknown, 18}, {kZheng, Kind::kUnknown, 27}}},
        {"year", Cat({"1998", kNian}), {{Cat({"1998", kNian}), Kind::kTime, 5}}},
        {"two-digit year", Cat({"98", kNian}), {{Cat({"98", kNian}), Kind::kTime, 5}}},
        {"no year", Cat({"45", kNian}), {{"45", Kind::kNumber, 5}, {kNian, Kind::kUnknown, 23}}},
        {"year unit before 24", Cat({"1998", kNian, kDai}),
         {{"1998", Kind::kNumber, 5}, {kNian, Kind::kUnknown, 23}, {kDai, Kind::kUnknown, 24}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(*pre, *dict, ids, c);
}

TEST_F(PreProcessTest, PunctuationAndSentenceEnds) {
    const AtomCase cases[] = {
        {"ASCII comma takes the full-width id", "a,b",
         {{"a", Kind::kString, 8}, {",", Kind::kWordOf, 1, kComma}, {"b", Kind::kString, 8}}},
        {"full-width form not in the dictionary", "a;",
         {{"a", Kind::kString, 8}, {";", Kind::kUnknown, 1}}},
        {"class 2 ends the sentence", Cat({kZhong, kGuo, kStop, kRen, kMin}),
         {{kZhong, Kind::kWord, 0}, {kGuo, Kind::kWord, 0}, {kStop, Kind::kWord, 2}}},
        {"ASCII class 2 with its full-width id", "a?b",
         {{"a", Kind::kString, 8}, {"?", Kind::kWordOf, 2, kQuestion}}},
        {"class 28 ends the sentence", Cat({kZhong, "\n", kGuo}),
         {{kZhong, Kind::kWord, 0}, {"\n", Kind::kSentenceEnd, 28}}},
        {"single quotes of class 3", Cat({"'", kZhong, "'"}),
         {{"'", Kind::kOpenSingle, 3}, {kZhong, Kind::kWord, 0}, {"'", Kind::kCloseSingle, 3}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(*pre, *dict, ids, c);
}

TEST_F(PreProcessTest, DoubleQuotesAlternateWithinOneSentence) {
    const std::string text = "\"a\"b\"!\"";
    CheckAtoms(*pre, *dict, ids,
               {"first sentence", text,
                {{"\"", Kind::kOpenDouble, 1}, {"a", Kind::kString, 8},
                 {"\"", Kind::kCloseDouble, 1}, {"b", Kind::kString, 8},
                 {"\"", Kind::kOpenDouble, 1}, {"!", Kind::kUnknown, 2}}});
    // The next sentence starts with an opening quote again.
    CheckAtoms(*pre, *dict, ids, {"second sentence", "\"", {{"\"", Kind::kOpenDouble, 1}}});
}

// Quote pairing belongs to classes 1 and 3 only: a class-2 quote ends the
// sentence and keeps its own single-character id.
TEST_F(PreProcessTest, ClassTwoQuoteIsNotPaired) {
    charset.SetClass('"', 2);
    CheckAtoms(*pre, *dict, ids,
               {"class 2 quote", "a\"b", {{"a", Kind::kString, 8}, {"\"", Kind::kUnknown, 2}}});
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
    EXPECT_EQ(atomCounts, (std::vector<int32_t>{5, 5, 3}));
    EXPECT_EQ(lengths, (std::vector<std::ptrdiff_t>{5, 6, 2}));
}

// A table that gives two-byte-only classes to ASCII characters must still
// give atoms of at least one character that end inside the text.
TEST(PreProcessOneByteClasses, AtomsStayWithinTheText) {
    auto dict = std::make_unique<CPDAT>();
    std::vector<std::string> words(kFixedWords, kFixedWords + 15);
    ASSERT_GT(dict->BuildFromWords(words, nullptr), 0);
    FixedWordIds ids;
    ASSERT_TRUE(LookupFixedWordIds([&](const char* w) { return dict->Lookup(w); }, ids));
    FixedIds() = ids;
    CCharset charset;
    for (char c = '0'; c <= '9'; ++c) charset.SetClass(static_cast<uint8_t>(c), 5);
    charset.SetClass(CodeOf(kYi), 9);
    const ClassEntry oneByte[] = {{"x", 11}, {"y", 12}, {"m", 15}, {"n", 16}, {"p", 18},
                                  {"q", 19}, {"u", 21}, {"Y", 23}, {"z", 26}};
    for (const ClassEntry& e : oneByte) charset.SetClass(CodeOf(e.ch), e.cls);
    CPreProcess pre(charset, *dict);

    // 一 is a dictionary word (one of the special words): alone it takes its id.
    const AtomCase cases[] = {
        {"digit run gives 11 back", "1xy",
         {{"1", Kind::kNumber, 5}, {"x", Kind::kUnknown, 11}, {"y", Kind::kUnknown, 12}}},
        {"numeral run gives 18 back", Cat({kYi, "pz"}),
         {{kYi, Kind::kWord, 9}, {"p", Kind::kUnknown, 18}, {"z", Kind::kUnknown, 26}}},
        {"numeral run takes 19 at the end", Cat({kYi, "pq"}),
         {{Cat({kYi, "pq"}), Kind::kNumber, 9}}},
        {"numeral run gives 15 back", Cat({kYi, "m"}),
         {{kYi, Kind::kWord, 9}, {"m", Kind::kUnknown, 15}}},
        {"numeral run gives 11 back", Cat({kYi, "xy"}),
         {{kYi, Kind::kWord, 9}, {"x", Kind::kUnknown, 11}, {"y", Kind::kUnknown, 12}}},
        {"unit at the end", "5u", {{"5u", Kind::kTime, 5}}},
        {"16 given back, then a unit", Cat({kYi, "n"}), {{Cat({kYi, "n"}), Kind::kTime, 9}}},
        {"year unit at the end", "1998Y", {{"1998Y", Kind::kTime, 5}}},
    };
    for (const AtomCase& c : cases) CheckAtoms(pre, *dict, ids, c);
}

// Lattice checks shared by the lattice tests: the invariants every lattice
// must satisfy.
void CheckLatticeInvariants(const CPreProcess& pre) {
    ASSERT_GE(pre.atomCount, 2);
    const int32_t length = pre.atoms[pre.atomCount - 1].start;
    ASSERT_EQ(pre.columnCount, length + 2);
    ASSERT_EQ(pre.columnSizes[0], 1);
    EXPECT_EQ(pre.columns[0][0].mark, kMarkSentenceBegin);
    ASSERT_EQ(pre.columnSizes[length + 1], 1);
    EXPECT_EQ(pre.columns[length + 1][0].mark, kMarkSentenceEnd);
    int32_t atom = 1;
    for (int32_t c = 1; c <= length; ++c) {
        if (pre.columnSizes[c] == 0) {
            EXPECT_EQ(pre.columns[c], nullptr) << "column " << c;
            continue;
        }
        ASSERT_NE(pre.columns[c], nullptr);
        const WordItem* column = pre.columns[c];
        ASSERT_LT(atom, pre.atomCount - 1);
        EXPECT_EQ(column[0].start, pre.atoms[atom].start);
        EXPECT_EQ(column[0].end, pre.atoms[atom].end);
        EXPECT_EQ(column[0].start, c - 1);
        for (int32_t k = 1; k < pre.columnSizes[c]; ++k) {
            EXPECT_EQ(column[k].start, c - 1);
            EXPECT_GT(column[k].end, column[k - 1].end);
            EXPECT_EQ(column[k].mark, column[0].mark);
        }
        for (int32_t k = 0; k < pre.columnSizes[c]; ++k) {
            EXPECT_GT(pre.columnSizes[column[k].end + 1], 0) << "successor of column " << c;
        }
        ++atom;
    }
    EXPECT_EQ(atom, pre.atomCount - 1) << "every atom has a column";
}

// Words of one column as GBK strings, the atom first.
std::vector<std::string> ColumnWords(const CPreProcess& pre, const char* text, int32_t column) {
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
        pre->BuildLattice(text.get());
        CheckLatticeInvariants(*pre);
        EXPECT_EQ(ColumnWords(*pre, text.get(), c.column), c.words);
    }
}

TEST_F(PreProcessTest, LatticeItemsCarryIdsAndEmptyFields) {
    const std::string text = Cat({kDa, kXue, kSheng});
    pre->BuildLattice(text.c_str());
    ASSERT_EQ(pre->columnCount, 8);
    EXPECT_EQ(std::vector<int32_t>(pre->columnSizes, pre->columnSizes + 8),
              (std::vector<int32_t>{1, 3, 0, 2, 0, 1, 0, 1}));
    const WordItem& word = pre->columns[1][2];
    EXPECT_EQ(word.wordId, dict->Lookup(text.c_str()));
    EXPECT_EQ(word.weight, 0.0);
    EXPECT_EQ(word.tag, kNoTag);
    EXPECT_EQ(pre->columns[7][0].wordId, ids.sentenceEnd);
    EXPECT_EQ(pre->columns[0][0].wordId, ids.sentenceBegin);
}

TEST_F(PreProcessTest, OneCharacterSentence) {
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
