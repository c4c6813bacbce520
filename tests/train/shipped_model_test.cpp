// The shipped model in data/: its data design invariants, initialisation and
// analysis of a few sentences, and the accuracy gate on the PKU test set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/text/engine_text.h"
#include "keywords/keywords.h"
#include "lexicon/charset.h"
#include "lexicon/context_stat.h"
#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_map.h"
#include "lexicon/pos_table.h"
#include "lexicon/unigram.h"
#include "morvexa.h"
#include "segment/reserved_words.h"
#include "segment/word_item.h"
#include "tagging/fsa.h"
#include "tools/encoding.h"
#include "train/corpus_reader.h"
#include "train/evaluate.h"
#include "train/tag_design.h"

namespace morvexa {
namespace {

namespace fs = std::filesystem;

const fs::path kModel = fs::path(MORVEXA_SOURCE_DIR) / "data";
const char* const kMapFiles[4] = {"MORVEXA.map", "MORVEXA_First.map", "PKU.map", "PKU_First.map"};

std::string Data(const char* name) { return (kModel / "Data" / name).string(); }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The keyword weight class of a code, as the weight the keyword tag rule
// gives 90 occurrences of a 4-byte word: 180 doubled, 10 and 9 divided by 9
// and 10, 90 plain.
int WeightClass(int code) { return KeywordWeight(90, static_cast<uint8_t>(code), 4); }

// The weight class of a tag name in `map`: the rule looks the name up with
// IndexOf.
int WeightByTagName(const CPOSmap& map, const char* name) { return WeightClass(map.IndexOf(name)); }

TEST(ShippedDataTest, TagMapsAgreeOnCodesAndNames) {
    CContextStat ctx;
    ASSERT_TRUE(ctx.Load(Data("MORVEXA30.ctx").c_str(), false));
    // The codes the engine gives a meaning, and the name each map must give.
    struct Fixed {
        uint8_t code;
        const char* names[4];
    };
    const Fixed fixed[] = {
        {kTagNumeral, {"m", "m", "m", "m"}},
        {kTagDefault, {"n", "n", "n", "n"}},
        {22, {"Ng", "n", "Ng", "g"}},
        {kTagString, {"nx", "n", "nx", "n"}},
        {kTagPerson, {"nr", "n", "nr", "n"}},
        {kTagPlace, {"ns", "n", "ns", "n"}},
        {kTagOrganisation, {"nt", "n", "nt", "n"}},
        {kTagProperNoun, {"nz", "n", "nz", "n"}},
        {34, {"c", "c", "c", "c"}},
        {36, {"u", "u", "u", "u"}},
        {54, {"ude1", "u", "u", "u"}},
        {58, {"ule", "u", "u", "u"}},
        {66, {"d", "d", "d", "d"}},
        {67, {"dbu", "d", "d", "d"}},
        {37, {"rr", "r", "r", "r"}},
        {63, {"cc", "c", "c", "c"}},
        {44, {"vshi", "v", "v", "v"}},
        {64, {"pba", "p", "p", "p"}},
        {42, {"e", "e", "e", "e"}},
        {43, {"o", "o", "o", "o"}},
        {68, {"Dg", "d", "Dg", "g"}},
        {3, {"Ag", "a", "Ag", "g"}},
        {78, {"w", "w", "w", "w"}},
        {79, {"wj", "w", "w", "w"}},
        {17, {"rsv17", "rsv17", "rsv17", "rsv17"}},
        {kTagBegin, {"begin", "begin", "begin", "begin"}},
        {kTagEnd, {"end", "end", "end", "end"}},
        {kTagSpace, {"wsp", "w", "w", "w"}},
    };
    // The map whose names a map's shared names stand for: the fine names for
    // both MORVEXA maps and PKU.map, the corpus names for PKU_First.map.
    const int namesFrom[4] = {0, 0, 0, 2};
    for (int set = 0; set < 4; ++set) {
        CPOSmap map;
        ASSERT_TRUE(map.Load(Data(kMapFiles[set]).c_str())) << kMapFiles[set];
        EXPECT_EQ(map.NameCount(), ctx.TagCount()) << kMapFiles[set];
        CPOSmap fineMap;
        ASSERT_TRUE(fineMap.Load(Data(kMapFiles[namesFrom[set]]).c_str()));
        std::set<std::string> seen;
        for (int code = 0; code < map.NameCount(); ++code) {
            const std::string name = map.NameOf(static_cast<uint8_t>(code));
            EXPECT_LE(name.size(), 7u) << name;
            const bool first = seen.insert(Lower(name)).second;
            if (set == 0) {
                // Unique names: the keyword weight found by name is the code's own.
                EXPECT_TRUE(first) << kMapFiles[set] << " repeats " << name;
                EXPECT_EQ(map.IndexOf(name.c_str()), code) << name;
                continue;
            }
            // A shared name finds its lowest code, which must weigh like the
            // family's plain tag of that name, if any.
            const int found = map.IndexOf(name.c_str());
            EXPECT_LE(found, code) << name;
            if (first) {
                EXPECT_EQ(found, code) << name;
            }
            const int plain = fineMap.IndexOf(name.c_str());
            if (plain != 255) {
                EXPECT_EQ(WeightClass(found), WeightClass(plain)) << kMapFiles[set] << " " << name;
            }
            if (set == 2) {
                // PKU.map holds the corpus names: every name is a plain tag of
                // the fine map, found at that very code.
                EXPECT_EQ(found, plain) << name;
                const bool ownCode = name == "begin" || name == "end" || name.rfind("rsv", 0) == 0;
                EXPECT_EQ(CorpusTagOfName(fineMap.NameOf(static_cast<uint8_t>(code))), ownCode ? "" : name)
                    << code;
            }
        }
        for (const Fixed& f : fixed) EXPECT_STREQ(map.NameOf(f.code), f.names[set]) << int(f.code);
    }
    EXPECT_LT(ctx.TagCount(), 255);
}

// The keyword tag weight rule finds a tag's code by its name. Under PKU.map
// a refined code is named by its family's corpus tag (cc as "c", vshi as "v",
// ude1 as "u"), whose lowest code IndexOf finds; a word must weigh the same
// there as under the fine names, for every code a word can carry.
TEST(ShippedDataTest, KeywordTagWeightRuleWeighsEveryCodeAlikeInFineAndPkuMaps) {
    CPOSmap fine, pku;
    ASSERT_TRUE(fine.Load(Data("MORVEXA.map").c_str()));
    ASSERT_TRUE(pku.Load(Data("PKU.map").c_str()));
    ASSERT_EQ(fine.NameCount(), pku.NameCount());
    for (int code = 0; code < fine.NameCount(); ++code) {
        const char* fineName = fine.NameOf(static_cast<uint8_t>(code));
        const char* pkuName = pku.NameOf(static_cast<uint8_t>(code));
        EXPECT_EQ(WeightByTagName(fine, fineName), WeightByTagName(pku, pkuName))
            << code << " " << fineName << " / " << pkuName;
    }
    // The function words and their refinements divide by 9 in both maps; the
    // refined verbs 是 and 有 weigh plain like v.
    const struct {
        const char* fine;
        const char* pku;
        int weight;
    } cases[] = {{"cc", "c", 10},   {"pba", "p", 10}, {"pbei", "p", 10}, {"dbu", "d", 10},
                 {"ude1", "u", 10}, {"y", "y", 10},   {"vshi", "v", 90}, {"vyou", "v", 90},
                 {"e", "e", 90},    {"o", "o", 90},   {"nr", "nr", 180}, {"wj", "w", 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(WeightByTagName(fine, c.fine), c.weight) << c.fine;
        EXPECT_EQ(WeightByTagName(pku, c.pku), c.weight) << c.pku;
        EXPECT_STREQ(pku.NameOf(fine.IndexOf(c.fine)), c.pku) << c.fine;
    }
}

TEST(ShippedDataTest, EveryTagAndRoleCodeIsInRange) {
    CPDAT dict;
    ASSERT_TRUE(dict.Load(Data("CoreDict.pdat").c_str()));
    CUnigram uni;
    ASSERT_TRUE(uni.Load(Data("CoreDict.unig").c_str()));
    struct Table {
        const char* pos;
        const char* ctx;
        int32_t words;
    };
    const Table tables[] = {{"CoreDict.pos", "MORVEXA30.ctx", uni.WordCount()},
                            {"nr.role", "nr.ctx", uni.WordCount()}};
    for (const Table& t : tables) {
        CPOS pos;
        CContextStat ctx;
        ASSERT_TRUE(pos.Load(Data(t.pos).c_str()));
        ASSERT_TRUE(ctx.Load(Data(t.ctx).c_str(), false));
        EXPECT_EQ(pos.WordCount(), t.words) << t.pos;
        for (int32_t id = 0; id < pos.WordCount(); ++id) {
            int32_t count = 0;
            const TagEntry* e = pos.Tags(id, &count);
            for (int32_t k = 0; k < count; ++k) {
                ASSERT_LT(e[k].tag, ctx.TagCount()) << t.pos << " word " << id;
                ASSERT_GT(e[k].frequency, 0);
            }
        }
    }
    CContextStat roles;
    ASSERT_TRUE(roles.Load(Data("nr.ctx").c_str(), false));
    EXPECT_GT(roles.TagCount(), 22);  // the role tagger's default
    CFSA fsa;
    ASSERT_TRUE(fsa.Load(Data("nr.fsa").c_str()));
    EXPECT_EQ(fsa.SymbolCount(), roles.TagCount());
    // A joined word is a person, place or organisation name, or an unknown
    // or derived noun (n) or verb (v).
    for (int32_t s = 0; s < fsa.StateCount(); ++s) {
        if (fsa.IsAccepting(s)) {
            const int tag = fsa.OutputTag(s);
            EXPECT_TRUE(tag == kTagPerson || tag == kTagPlace || tag == kTagOrganisation ||
                        tag == kTagDefault || tag == kTagVerb)
                << s;
        }
    }
}

TEST(ShippedDataTest, SpecialWordsArePresentWithCandidates) {
    CPDAT dict;
    CUnigram uni;
    CPOS pos, roles;
    ASSERT_TRUE(dict.Load(Data("CoreDict.pdat").c_str()));
    ASSERT_TRUE(uni.Load(Data("CoreDict.unig").c_str()));
    ASSERT_TRUE(pos.Load(Data("CoreDict.pos").c_str()));
    ASSERT_TRUE(roles.Load(Data("nr.role").c_str()));
    for (int i = 0; i < 15; ++i) {
        const int32_t id = dict.Lookup(kSpecialWords[i]);
        ASSERT_GE(id, 0) << i;
        EXPECT_GT(uni.Frequency(id), 0) << i;
        EXPECT_NE(pos.FirstTag(id), 255) << i;
    }
    for (int i = 0; i < 2; ++i) {  // sentence begin and end: one candidate each
        int32_t count = 0;
        pos.Tags(dict.Lookup(kSpecialWords[i]), &count);
        EXPECT_EQ(count, 1);
        roles.Tags(dict.Lookup(kSpecialWords[i]), &count);
        EXPECT_EQ(count, 1);
    }
    // The full-width marks the atom rules look up: 。，；：？！％／（）｛＋｝［］＝
    const char marks[] =
        "\xA1\xA3\xA3\xAC\xA3\xBB\xA3\xBA\xA3\xBF\xA3\xA1\xA3\xA5\xA3\xAF\xA3\xA8\xA3\xA9"
        "\xA3\xFB\xA3\xAB\xA3\xFD\xA3\xDB\xA3\xDD\xA3\xBD";
    for (size_t i = 0; i + 1 < sizeof marks; i += 2) {
        EXPECT_GE(dict.LookupN(marks + i, 2), 0) << i;
    }
}

TEST(ShippedDataTest, CharacterClassesFollowTheAtomRules) {
    CCharset charset;
    ASSERT_TRUE(charset.Load(Data("charset.type").c_str()));
    for (uint32_t c = '0'; c <= '9'; ++c) EXPECT_EQ(charset.ClassOf(c), kClassDigit);
    for (uint32_t c = 0xA3B0; c <= 0xA3B9; ++c) {  // ０-９
        EXPECT_EQ(charset.ClassOf(c), kClassFullWidthDigit);
    }
    const int quote = charset.ClassOf('"'), apostrophe = charset.ClassOf('\'');
    EXPECT_TRUE(quote == kClassPunctuation || quote == kClassInnerMark);
    EXPECT_TRUE(apostrophe == kClassPunctuation || apostrophe == kClassInnerMark);
    EXPECT_EQ(charset.ClassOf('\n'), kClassLineEnd);
    EXPECT_EQ(charset.ClassOf('\r'), kClassLineEnd);
    // White space: atoms that start no word.
    EXPECT_EQ(charset.ClassOf(' '), kClassPunctuation);
    EXPECT_EQ(charset.ClassOf('\t'), kClassPunctuation);
    EXPECT_EQ(charset.ClassOf(0xA1A1), kClassPunctuation);  // U+3000
    EXPECT_EQ(charset.ClassOf(0xA1A3), kClassSentenceEnd);  // 。
    EXPECT_EQ(charset.ClassOf(0xD2BB), kClassNumeral);  // 一
    EXPECT_EQ(charset.ClassOf(0xC4EA), kClassYear);  // 年
    EXPECT_EQ(charset.ClassOf(0xB5DA), kClassOrdinalPrefix);  // 第
    EXPECT_EQ(charset.ClassOf(0xB7D6), kClassFraction);  // 分
    EXPECT_EQ(charset.ClassOf(0xD6AE), kClassFractionOf);  // 之
    // Letters of every alphabet the code space holds, the pinyin letters among
    // them; math operators are symbols, never letters; signs start numbers.
    const struct {
        uint32_t code;
        int cls;
        const char* what;
    } classes[] = {
        {0xA8BB, kClassLetter, "pinyin a (U+0251)"},
        {0xA8C0, kClassLetter, "pinyin g (U+0261)"},
        {0xA8AE, kClassLetter, "o acute"},
        {0xA8B9, kClassLetter, "u diaeresis"},
        {0xA3C1, kClassLetter, "full-width A"},
        {0xA6C1, kClassLetter, "alpha"},
        {0xA7A8, kClassLetter, "Cyrillic zhe"},
        {0xA1C1, kClassPunctuation, "times"},
        {0xA1C2, kClassPunctuation, "division"},
        {0xA1DC, kClassPunctuation, "less or equal"},
        {0xA1FA, kClassPunctuation, "right arrow"},
        {0xA3BD, kClassPunctuation, "full-width equals"},
        {0xA1C3, kClassInnerMark, "ratio (separator)"},
        {0xA1AB, kClassInnerMark, "full-width tilde"},
        {0xA3AD, kClassSign, "full-width minus"},
        {'-', kClassSign, "minus"},
        {0xA1C0, kClassSign, "plus-minus"},
        {0xA3AB, kClassSign, "full-width plus"},
        {kStandInCode, kClassPunctuation, "the stand-in of characters GBK lacks"},
        {0xAFFE, kClassPunctuation, "the end of the stand-in's user-defined area"},
        {0xF8A1, kClassPlain, "another user-defined area"},
    };
    for (const auto& c : classes) EXPECT_EQ(charset.ClassOf(c.code), c.cls) << c.what;
    const std::set<int> twoByteOnly = {
        kClassBoundMagnitude, kClassMagnitudeStop, kClassNumeralFiller, kClassFillerTimeUnit,
        kClassFraction, kClassFractionOf, kClassDateUnit, kClassTimeUnit, kClassYear,
        kClassBoundTimeUnit};
    for (uint32_t code = 0; code < 65536; ++code) {
        const int cls = charset.ClassOf(code);
        ASSERT_NE(cls, kMarkRecognisedWord) << code;
        if (code < 0x8140) {
            ASSERT_EQ(twoByteOnly.count(cls), 0u) << code;
        }
    }
    // ASCII marks that take a full-width form are punctuation classes.
    for (char c : std::string(".,;:?!%(){+}[]/=")) {
        const int cls = charset.ClassOf(static_cast<unsigned char>(c));
        EXPECT_TRUE(cls >= kClassPunctuation && cls <= kClassInnerMark) << c;
        if (cls == kClassSentenceEnd) {
            EXPECT_TRUE(c == '?' || c == '!') << c;
        }
    }
}

// Runs the engine on the shipped model for the tests below.
class ShippedModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path cwd = fs::current_path();
        fs::current_path(fs::temp_directory_path());
        initialised = MORVEXA_Init(kModel.string().c_str());
        fs::current_path(cwd);
    }
    static void TearDownTestSuite() { MORVEXA_Exit(); }
    static bool initialised;
};
bool ShippedModelTest::initialised = false;

TEST_F(ShippedModelTest, AnalysesSentences) {
    ASSERT_TRUE(initialised);
    struct Case {
        const char* text;
        const char* words;  // expected segmentation, untagged
    };
    const Case cases[] = {
        // 中国人民银行今天发布了新的规定。
        {"\xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1\xD2\xF8\xD0\xD0\xBD\xF1\xCC\xEC\xB7\xA2\xB2\xBC\xC1\xCB"
         "\xD0\xC2\xB5\xC4\xB9\xE6\xB6\xA8\xA1\xA3",
         "\xD6\xD0\xB9\xFA \xC8\xCB\xC3\xF1 \xD2\xF8\xD0\xD0 \xBD\xF1\xCC\xEC \xB7\xA2\xB2\xBC \xC1\xCB "
         "\xD0\xC2 \xB5\xC4 \xB9\xE6\xB6\xA8 \xA1\xA3 "},
        // １９９８年１２月３１日: three time atoms
        {"\xA3\xB1\xA3\xB9\xA3\xB9\xA3\xB8\xC4\xEA\xA3\xB1\xA3\xB2\xD4\xC2\xA3\xB3\xA3\xB1\xC8\xD5",
         "\xA3\xB1\xA3\xB9\xA3\xB9\xA3\xB8\xC4\xEA \xA3\xB1\xA3\xB2\xD4\xC2 \xA3\xB3\xA3\xB1\xC8\xD5 "},
        // 我们去年买了３０％的股票
        {"\xCE\xD2\xC3\xC7\xC8\xA5\xC4\xEA\xC2\xF2\xC1\xCB\xA3\xB3\xA3\xB0\xA3\xA5\xB5\xC4\xB9\xC9\xC6\xB1",
         "\xCE\xD2\xC3\xC7 \xC8\xA5\xC4\xEA \xC2\xF2 \xC1\xCB \xA3\xB3\xA3\xB0\xA3\xA5 \xB5\xC4 "
         "\xB9\xC9\xC6\xB1 "},
        // 克林顿总统访问中国。
        {"\xBF\xCB\xC1\xD6\xB6\xD9\xD7\xDC\xCD\xB3\xB7\xC3\xCE\xCA\xD6\xD0\xB9\xFA\xA1\xA3",
         "\xBF\xCB\xC1\xD6\xB6\xD9 \xD7\xDC\xCD\xB3 \xB7\xC3\xCE\xCA \xD6\xD0\xB9\xFA \xA1\xA3 "},
        // two lines keep their line break: "ab\ncd" as letters
        {"ab\ncd", "ab \ncd "},
        // 3×4: a number, the operator, a number
        {"3\xA1\xC1" "4", "3 \xA1\xC1 4 "},
        // ɡuó: pinyin letters form one string
        {"\xA8\xC0u\xA8\xAE", "\xA8\xC0u\xA8\xAE "},
        // ±０．５ and １０＋３: signs start and join numbers
        {"\xA1\xC0\xA3\xB0\xA3\xAE\xA3\xB5", "\xA1\xC0\xA3\xB0\xA3\xAE\xA3\xB5 "},
        {"\xA3\xB1\xA3\xB0\xA3\xAB\xA3\xB3", "\xA3\xB1\xA3\xB0\xA3\xAB\xA3\xB3 "},
        // The stand-in of characters GBK lacks stays a word of its own between
        // name characters, inside a word and beside letters and digits:
        // 王<s>小明, 科技<s>馆, ab<s>12<s><s>
        {"\xCD\xF5\xAA\xA1\xD0\xA1\xC3\xF7", "\xCD\xF5 \xAA\xA1 \xD0\xA1\xC3\xF7 "},
        {"\xBF\xC6\xBC\xBC\xAA\xA1\xB9\xDD", "\xBF\xC6\xBC\xBC \xAA\xA1 \xB9\xDD "},
        {"ab\xAA\xA1" "12\xAA\xA1\xAA\xA1", "ab \xAA\xA1 12 \xAA\xA1 \xAA\xA1 "},
    };
    for (const Case& c : cases) {
        const char* result = MORVEXA_ParagraphProcess(c.text, 0);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(std::string(result), c.words) << c.text;
    }
    // Tags: 王小明昨天在上海参观了新开的科技馆。 -> 王/nr 小明/nr ... 。/wj
    const std::string tagged = MORVEXA_ParagraphProcess(
        "\xCD\xF5\xD0\xA1\xC3\xF7\xD7\xF2\xCC\xEC\xD4\xDA\xC9\xCF\xBA\xA3\xB2\xCE\xB9\xDB"
        "\xC1\xCB\xD0\xC2\xBF\xAA\xB5\xC4\xBF\xC6\xBC\xBC\xB9\xDD\xA1\xA3", 1);
    EXPECT_EQ(tagged.substr(0, 14), "\xCD\xF5/nr \xD0\xA1\xC3\xF7/nr ");
    EXPECT_NE(tagged.find("\xA1\xA3/wj "), std::string::npos);
    // White space is punctuation of its own kind, and the words around it
    // keep their tags: Hello/nx  /wsp world/nx
    EXPECT_EQ(std::string(MORVEXA_ParagraphProcess("Hello world", 1)), "Hello/nx  /wsp world/nx ");
    // An operator between numbers is punctuation, not a string: 3/m ×/w 4/m
    EXPECT_EQ(std::string(MORVEXA_ParagraphProcess("3\xA1\xC1" "4", 1)), "3/m \xA1\xC1/w 4/m ");
}

// A word of no dictionary made of bound characters is one word tagged by its
// class: 授信 (grant credit), which the corpus never shows, in two contexts.
TEST_F(ShippedModelTest, JoinsAnUnknownVerbOfBoundCharacters) {
    ASSERT_TRUE(initialised);
    const std::string verb = " \xCA\xDA\xD0\xC5/v ";  // " 授信/v ": a word of its own
    // 银行向企业授信三亿元。
    const std::string first = MORVEXA_ParagraphProcess(
        "\xD2\xF8\xD0\xD0\xCF\xF2\xC6\xF3\xD2\xB5"
        "\xCA\xDA\xD0\xC5\xC8\xFD\xD2\xDA\xD4\xAA\xA1\xA3", 1);
    EXPECT_NE(first.find(verb), std::string::npos) << first;
    // 商业银行要严格授信管理。
    const std::string second = MORVEXA_ParagraphProcess(
        "\xC9\xCC\xD2\xB5\xD2\xF8\xD0\xD0\xD2\xAA\xD1\xCF\xB8\xF1"
        "\xCA\xDA\xD0\xC5\xB9\xDC\xC0\xED\xA1\xA3", 1);
    EXPECT_NE(second.find(verb), std::string::npos) << second;
}

// The engine's tagged result of a UTF-8 sentence, in UTF-8.
std::string AnalyseUtf8(const std::string& sentence) {
    std::string gbk, utf8;
    GbkCodec codec;
    EXPECT_TRUE(codec.EncodeExact(sentence, &gbk)) << sentence;
    const char* result = MORVEXA_ParagraphProcess(gbk.c_str(), 1);
    EXPECT_TRUE(codec.DecodeExact(result != nullptr ? result : "", &utf8));
    return utf8;
}

// Words of the supplementary vocabulary that the 1998 corpus lacks, and the
// number, unit, place and name rules, in sentences written for this test.
TEST_F(ShippedModelTest, ModernWordsNumbersAndNamesKeepTheirBounds) {
    ASSERT_TRUE(initialised);
    struct Case {
        const char* sentence;
        const char* expected;  // part of the tagged result
    };
    const Case cases[] = {
        {"我每天用微信给家里人发消息。", " 微信/"},
        {"同学们在课上背圆周率。", " 圆周率/n "},
        {"这条路径比那条近得多。", " 路径/n "},
        {"这家公司在互联网上卖东西。", " 互联网/n "},
        {"他把数据库备份到硬盘上。", " 数据库/n "},
        // List words that the corpus standard writes as two words stay out:
        // a verb before its complement, a free verb and object, a full name
        // (surname and given name are two words; the role model tags them).
        {"他终于看清楚了黑板上的字。", " 看/v 清楚/"},
        {"孩子们在河边捡垃圾。", " 捡/v 垃圾/n "},
        {"胡斌今天来上班。", "胡/nr 斌/nr "},
        // A word and a word-forming suffix the corpus shows with many words.
        {"他是一名长跑者。", " 长跑者/n "},
        {"这次活动的参与性很强。", " 参与性/n "},
        // A new place name takes the class of the many words of its suffix.
        {"周末我们去义乌市看朋友。", " 义乌市/ns "},
        // A magnitude starts the unit word the corpus writes apart.
        {"这条线路的电压是220千伏。", " 220/m 千伏/q "},
        {"电站装机3000千瓦。", " 3000/m 千瓦/q "},
        // ASCII thousands separators stay inside one number.
        {"全市人口为1,234,567人。", " 1,234,567/m 人/n "},
        // Brackets never join a place name.
        {"他住在东风乡（镇）政府旁边。", " （/wkz "},
        {"会议在（市）政府召开。", "（/wkz 市/"},
        // A given name does not swallow the function word after it.
        {"余隆的演出很成功。", " 的/ude1 "},
    };
    for (const Case& c : cases) {
        const std::string result = AnalyseUtf8(c.sentence);
        EXPECT_NE(result.find(c.expected), std::string::npos) << c.sentence << " -> " << result;
    }
}

// Modern words that the 1998 corpus lacks and that the second word list
// (a curated lexicon) brings in, each in sentences of its own written for
// this test: each must come out as one word, whole between spaces.
TEST_F(ShippedModelTest, ModernWordsOfTheSecondListAreOneWord) {
    ASSERT_TRUE(initialised);
    struct Case {
        const char* sentence;
        const char* word;
    };
    const Case cases[] = {
        {"这家银行正在试验区块链技术。", "区块链"},
        {"他们用区块链记录每一笔交易。", "区块链"},
        {"小镇的学校也用上了云计算服务。", "云计算"},
        {"公司把旧服务器换成了云计算平台。", "云计算"},
        {"老师在微信里发了开会的通知。", "微信"},
        {"奶奶学会了用微信视频。", "微信"},
        {"他在大学里研究人工智能和机器人。", "人工智能"},
        {"这家工厂用人工智能检查零件的质量。", "人工智能"},
    };
    for (const Case& c : cases) {
        const std::string result = AnalyseUtf8(c.sentence);
        EXPECT_NE(result.find(std::string(" ") + c.word + "/"), std::string::npos) << c.sentence << " -> " << result;
    }
}

// Keywords weigh a word by the code of its tag name in the tag set in force:
// 以及 (cc, corpus tag c) is divided by 9 under the fine and the corpus names
// alike.
TEST_F(ShippedModelTest, KeywordWeightOfAConjunctionIsTheSameInFineAndPkuTagSets) {
    ASSERT_TRUE(initialised);
    const std::string conjunction = "\xD2\xD4\xBC\xB0";  // 以及
    std::string text;
    for (int i = 0; i < 18; ++i) text += "\xB9\xA4\xC8\xCB" + conjunction + "\xC5\xA9\xC3\xF1\xA3\xAC";
    const struct {
        int tagSet;
        const char* tag;
    } sets[] = {{0, "cc"}, {2, "c"}};
    for (const auto& set : sets) {
        ASSERT_EQ(MORVEXA_SetPOSmap(set.tagSet), 1);
        int count = 0;
        ASSERT_NE(MORVEXA_ParagraphProcessA(text.c_str(), &count), nullptr);
        std::vector<WordResult> keywords(static_cast<size_t>(count));
        ASSERT_EQ(MORVEXA_KeyWord(keywords.data(), &count), 1);
        int found = 0;
        for (int k = 0; k < count; ++k) {
            const WordResult& w = keywords[static_cast<size_t>(k)];
            if (text.compare(static_cast<size_t>(w.start), static_cast<size_t>(w.length), conjunction) != 0) {
                continue;
            }
            ++found;
            EXPECT_STREQ(w.tag, set.tag);
            EXPECT_EQ(w.weight, 2) << "18 occurrences / 9, tag set " << set.tagSet;
        }
        EXPECT_EQ(found, 1) << set.tagSet;
    }
    MORVEXA_SetPOSmap(0);
}

// The PKU test F of the shipped model must not fall more than 0.002 below
// the figure recorded in pku_f.txt. Needs the shared test data.
TEST_F(ShippedModelTest, PkuAccuracyGate) {
    ASSERT_TRUE(initialised);
    const fs::path dir = fs::path(MORVEXA_SHARED_DIR) / "data" / "pku-test";
    if (!fs::exists(dir / "pku_test.txt")) GTEST_SKIP() << "no PKU test data in " << dir;
    std::ifstream recorded(fs::path(MORVEXA_SOURCE_DIR) / "tests" / "train" / "pku_f.txt");
    double expected = 0;
    ASSERT_TRUE(recorded >> expected);
    auto lines = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return SplitLines(s.str());
    };
    const std::vector<std::string> text = lines(dir / "pku_test.txt");
    const std::vector<std::string> gold = lines(dir / "pku_test_gold.txt");
    ASSERT_EQ(text.size(), gold.size());
    EvalScores scores;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* result = text[i].empty() ? "" : MORVEXA_ParagraphProcess(text[i].c_str(), 0);
        ScoreLine(SplitWords(gold[i], false), SplitWords(result, false), nullptr, &scores);
    }
    EXPECT_GE(scores.F(), expected - 0.002) << "recorded " << expected;
    std::printf("PKU test F %.4f (recorded %.4f)\n", scores.F(), expected);
}

}  // namespace
}  // namespace morvexa
