// The C++ interface of morvexa.hpp through libmorvexa.so, as its users see
// it, over the shipped model (and copies of it the tests damage).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "morvexa.h"
#include "morvexa.hpp"
#include "support/iconv_text.h"
#include "support/shipped_model_suite.h"

namespace fs = std::filesystem;

namespace {

// String-literal concatenation with the build-time source directory; the tests that call the C
// interface load this same directory.
const std::string kModelDir = MORVEXA_SOURCE_DIR "/data";

// Label for trace and failure messages; "?" is returned only for a value outside the four
// enumerators.
std::string TagSetName(morvexa::TagSet set) {
    switch (set) {
    case morvexa::TagSet::kFine: return "fine";
    case morvexa::TagSet::kFirst: return "first";
    case morvexa::TagSet::kPku: return "pku";
    case morvexa::TagSet::kPkuFirst: return "pku-first";
    }
    return "?";
}
const morvexa::TagSet kAllTagSets[] = {morvexa::TagSet::kFine, morvexa::TagSet::kFirst,
                                       morvexa::TagSet::kPku, morvexa::TagSet::kPkuFirst};

// Default options except for the tag set.
morvexa::AnalyzerOptions WithTagSet(morvexa::TagSet set) {
    morvexa::AnalyzerOptions options;
    options.tagSet = set;
    return options;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example "上海a" has 7
// bytes but 3 lead bytes, so it counts 3. A truncated sequence such as E4 B8 also counts as 1,
// which matches how the analyser counts invalid input.
size_t CodePoints(std::string_view utf8) {
    size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// "text/tag" of every token, one string.
std::string Spell(const std::vector<morvexa::Token>& tokens) {
    // Every token is followed by a space, so expected strings end in a space, and a space token
    // shows up as a double space.
    std::string out;
    for (const morvexa::Token& t : tokens) out += t.text + "/" + t.tag + " ";
    return out;
}

// Checks that the tokens (of one analysis, default mode) tile `text` with
// consistent byte and character offsets.
void ExpectTiled(const std::string& text, const std::vector<morvexa::Token>& tokens) {
    // Each token must start exactly where the previous one ended, so gaps and overlaps both fail.
    // Character offsets are checked against a running code-point count. An ASSERT ends the check
    // at the first misplaced token.
    size_t byte = 0;
    size_t chars = 0;
    for (const morvexa::Token& t : tokens) {
        ASSERT_EQ(t.byteStart, byte) << Spell(tokens);
        ASSERT_LT(t.byteStart, t.byteEnd) << Spell(tokens);
        EXPECT_EQ(text.substr(t.byteStart, t.byteEnd - t.byteStart), t.text);
        EXPECT_EQ(t.charStart, chars) << t.text;
        chars += CodePoints(t.text);
        EXPECT_EQ(t.charEnd, chars) << t.text;
        byte = t.byteEnd;
    }
    // The last token must reach the end of the text. An empty text with no tokens passes
    // trivially.
    EXPECT_EQ(byte, text.size());
}

using morvexa_test::Convert;

// A private copy of the shipped model in a temporary directory.
class ModelCopy {
public:
    // mkdtemp replaces the XXXXXX in place. The model goes under root/model, so tests can place
    // other files beside it under root.
    ModelCopy() {
        char pattern[] = "/tmp/morvexa_cxx_XXXXXX";
        root = mkdtemp(pattern);
        fs::copy(kModelDir, root + "/model", fs::copy_options::recursive);
    }
    // Removes the whole temporary tree, copy and extra files alike.
    ~ModelCopy() { fs::remove_all(root); }
    std::string Dir() const { return root + "/model"; }
    std::string DataFile(const std::string& name) const { return Dir() + "/Data/" + name; }
    std::string root;
};

// Snapshot of a directory tree: paths, sizes and times.
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        out.push_back(entry.path().string() + " " +
                      std::to_string(entry.is_regular_file() ? entry.file_size() : 0) + " " +
                      std::to_string(entry.last_write_time().time_since_epoch().count()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

class CxxApiTest : public morvexa_test::ShippedModelSuite {};

// Whitespace tokens are kept and tagged wsp; the space token produces the double space inside the
// expected string.
TEST_F(CxxApiTest, TokensTileTheTextWithKindsTagsAndOffsets) {
    morvexa::Analyzer analyzer(*shipped);
    const std::string text = "李明华在上海参观了新开的科技馆，门票30元。\nab 好";
    const std::vector<morvexa::Token> tokens = analyzer.Tokens(text);
    ExpectTiled(text, tokens);
    EXPECT_EQ(Spell(tokens),
              "李/nr 明华/nr 在/p 上海/ns 参观/v 了/ule 新/a 开/v 的/ude1 科技馆/n ，/wd 门票/n "
              "30/m 元/q 。/wj \n/wsp ab/nx  /wsp 好/a ");
    using K = morvexa::TokenKind;
    // Returns the kind of the first token with that text; after a failure the kSymbol return only
    // lets the test go on.
    auto kindOf = [&](const std::string& word) {
        for (const auto& t : tokens) {
            if (t.text == word) return t.kind;
        }
        ADD_FAILURE() << word;
        return K::kSymbol;
    };
    EXPECT_EQ(kindOf("上海"), K::kWord);
    EXPECT_EQ(kindOf("明华"), K::kName);
    EXPECT_EQ(kindOf("30"), K::kNumber);
    EXPECT_EQ(kindOf("，"), K::kPunctuation);
    EXPECT_EQ(kindOf("\n"), K::kWhitespace);
    EXPECT_EQ(kindOf(" "), K::kWhitespace);
    EXPECT_EQ(kindOf("ab"), K::kUnknown);

    // An empty text gives no tokens and no error.
    EXPECT_TRUE(analyzer.Tokens("").empty());
}

// With tags off, Tokens keeps its tokens but leaves every tag empty, and Cut drops the space and
// line-break tokens.
TEST_F(CxxApiTest, CutAndTagLeaveOutWhiteSpace) {
    morvexa::AnalyzerOptions options;
    options.tags = false;
    morvexa::Analyzer analyzer(*shipped, options);
    const std::string text = "今天 天气\n很好。";
    for (const morvexa::Token& t : analyzer.Tokens(text)) EXPECT_EQ(t.tag, "") << t.text;
    EXPECT_EQ(analyzer.Cut(text), (std::vector<std::string>{"今天", "天气", "很", "好", "。"}));
    // Tag gives tags even when the options switch them off.
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(analyzer.Tag(text), (std::vector<P>{{"今天", "t"}, {"天气", "n"}, {"很", "d"},
                                                  {"好", "a"}, {"。", "wj"}}));
}

// Without tags the part-of-speech tagger runs only over sentences whose kinds
// depend on it: the tokens, kinds included, must be those of a tagged
// analysis. Words of number characters are numbers only when tagged "m"
// (一一 and 万一 are adverbs); the tagger also marks person names.
TEST_F(CxxApiTest, TokensWithoutTagsAreThoseOfATaggedAnalysisWithoutTheTags) {
    // Both analysers share the same model; only the tags option differs.
    morvexa::AnalyzerOptions untagged;
    untagged.tags = false;
    morvexa::Analyzer plain(*shipped, untagged), tagged(*shipped);
    const std::string texts[] = {
        "一一对应，万一下雨。他十分高兴，一百二十人来了。",
        "王小明和李华在２００８年见面，三分之一的人一步步走来。",
        "记者马利报道。第3届会议 ab 30元\n新开的科技馆",
    };
    for (const std::string& text : texts) {
        for (const morvexa::Mode mode : {morvexa::Mode::kDefault, morvexa::Mode::kSearch}) {
            // The tagged result with its tags cleared is the reference; only the start byte and
            // the end character are compared among the offsets.
            std::vector<morvexa::Token> expected = tagged.Tokens(text, mode);
            for (morvexa::Token& t : expected) t.tag.clear();
            const std::vector<morvexa::Token> got = plain.Tokens(text, mode);
            ASSERT_EQ(got.size(), expected.size()) << text;
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].text, expected[i].text) << text;
                EXPECT_EQ(got[i].tag, "") << text;
                EXPECT_EQ(got[i].kind, expected[i].kind) << got[i].text << " in " << text;
                EXPECT_EQ(got[i].byteStart, expected[i].byteStart) << text;
                EXPECT_EQ(got[i].charEnd, expected[i].charEnd) << text;
            }
        }
    }
}

// The analysers agree with the C interface's engine on text GBK can spell:
// the same words and tags, so a model's empty user-word store changes nothing.
TEST_F(CxxApiTest, AnalysisEqualsTheCInterfaces) {
    // Every text must be representable in GBK, because the C interface works in GBK; fullwidth
    // digits are included.
    const std::vector<std::string> texts = {
        "他说今天天气很好。", "中共中央总书记江泽民在北京会见了美国客人。",
        "１９９８年新年钟声敲响，３０多万人走上街头。", "我们是中国人，北京大学的学生喜欢学习。"};
    // The C interface needs its own initialisation over the same model directory; Exit at the end
    // leaves it closed for later tests.
    ASSERT_EQ(MORVEXA_Init(kModelDir.c_str()), 1);
    morvexa::Analyzer analyzer(*shipped);
    for (const std::string& text : texts) {
        // Convert takes the target encoding first: UTF-8 to GBK here, back to UTF-8 below. The C
        // output has the form "word/tag " per word, and the loop below builds the same form.
        const char* gbk = MORVEXA_ParagraphProcess(Convert(text, "GBK", "UTF-8").c_str(), 1);
        ASSERT_NE(gbk, nullptr);
        const std::string expected = Convert(gbk, "UTF-8", "GBK");
        std::string ours;
        for (const auto& [word, tag] : analyzer.Tag(text)) ours += word + "/" + tag + " ";
        EXPECT_EQ(ours, expected) << text;
    }
    MORVEXA_Exit();
}

// Every kind of character GBK lacks comes back in place as a symbol token,
// at the start, in the middle and at the end of a text, in every tag set.
TEST_F(CxxApiTest, CharactersGbkLacksComeBackInPlaceInEveryTagSet) {
    // Each entry is a character or sequence outside GBK, including multi-code-point sequences that
    // must stay one token.
    const std::vector<std::string> lacking = {
        "😀",                         // emoji
        "👨\u200D👩\u200D👧",         // ZWJ sequence
        "🇨🇳",                         // flag
        "1\uFE0F\u20E3",              // keycap
        "𠀀",                         // ideograph beyond U+FFFF
        "한",                         // Hangul
        "ゔ",                         // kana GBK lacks
        "¥", "©", "\u00A0", "\u200B", "€"};
    const std::string left = "我们在上海";
    const std::string right = "参观了科技馆。";
    for (morvexa::TagSet set : kAllTagSets) {
        morvexa::Analyzer analyzer(*shipped, WithTagSet(set));
        for (const std::string& c : lacking) {
            // The lacking sequence is placed at the start, in the middle and at the end.
            for (const std::string& text : {c + left + right, left + c + right, left + right + c}) {
                SCOPED_TRACE(TagSetName(set) + ": " + text);
                const std::vector<morvexa::Token> tokens = analyzer.Tokens(text);
                ExpectTiled(text, tokens);
                // Neither neighbouring text contains c, so the first match is its only position.
                const size_t at = text.find(c);
                int found = 0;
                for (const morvexa::Token& t : tokens) {
                    // Tiling has already been checked, so exactly one token starting at c's byte
                    // means the whole sequence forms a single symbol token with the symbol tag.
                    if (t.byteStart != at) continue;
                    ++found;
                    EXPECT_EQ(t.text, c);
                    EXPECT_EQ(t.kind, morvexa::TokenKind::kSymbol);
                    EXPECT_EQ(t.tag, morvexa::kSymbolTag);
                    EXPECT_EQ(t.charStart, CodePoints(text.substr(0, at)));
                }
                EXPECT_EQ(found, 1) << Spell(tokens);
            }
        }
    }
}

TEST_F(CxxApiTest, InvalidUtf8ThrowsWithItsOffsetOrBecomesASymbol) {
    // "上海" takes bytes 0 to 5, and bytes 6 and 7 start a three-byte sequence with its last byte
    // missing. The strict analyser therefore reports offset 6.
    const std::string text = "上海\xE4\xB8" "参观\xFF";
    morvexa::Analyzer strict(*shipped);
    try {
        strict.Tokens(text);
        ADD_FAILURE() << "no TextError";
    } catch (const morvexa::TextError& e) {
        EXPECT_EQ(e.byteOffset(), 6u);
    }
    // C0 80 is an overlong encoding and ED A0 80 encodes a surrogate; both count as invalid, in
    // Cut and Keywords too.
    EXPECT_THROW(strict.Cut("\xC0\x80"), morvexa::TextError);
    EXPECT_THROW(strict.Keywords("ok\xED\xA0\x80", 3), morvexa::TextError);

    morvexa::AnalyzerOptions options;
    options.invalidUtf8 = morvexa::InvalidUtf8::kReplace;
    morvexa::Analyzer lenient(*shipped, options);
    const std::vector<morvexa::Token> tokens = lenient.Tokens(text);
    // kReplace keeps the raw bytes in place as symbol tokens tagged x instead of throwing.
    ASSERT_EQ(Spell(tokens), "上海/ns \xE4\xB8/x 参观/v \xFF/x ");
    EXPECT_EQ(tokens[1].kind, morvexa::TokenKind::kSymbol);
    EXPECT_EQ(tokens[1].byteStart, 6u);
    EXPECT_EQ(tokens[1].byteEnd, 8u);
    // An invalid sequence counts as one character.
    EXPECT_EQ(tokens[2].charStart, 3u);
    EXPECT_EQ(tokens[3].charStart, 5u);
    EXPECT_EQ(tokens[3].charEnd, 6u);
}

// Search mode adds the dictionary words found inside a longer word. The loop checks that tokens
// are strictly ordered by start byte, and by end byte when the starts are equal.
TEST_F(CxxApiTest, SearchModeAddsDictionaryPartsInOrderOfStartThenLength) {
    morvexa::Analyzer analyzer(*shipped);
    const std::string text = "😀清华大学的研究生";
    EXPECT_EQ(analyzer.Cut(text, morvexa::Mode::kSearch),
              (std::vector<std::string>{"😀", "清华", "清华大学", "大学", "的", "研究", "研究生"}));
    const std::vector<morvexa::Token> tokens = analyzer.Tokens(text, morvexa::Mode::kSearch);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const morvexa::Token& t = tokens[i];
        EXPECT_EQ(text.substr(t.byteStart, t.byteEnd - t.byteStart), t.text);
        EXPECT_EQ(t.charStart, CodePoints(text.substr(0, t.byteStart)));
        EXPECT_EQ(t.charEnd - t.charStart, CodePoints(t.text));
        if (i > 0) {
            const morvexa::Token& p = tokens[i - 1];
            EXPECT_TRUE(p.byteStart < t.byteStart ||
                        (p.byteStart == t.byteStart && p.byteEnd < t.byteEnd));
        }
    }
    // Parts carry their dictionary tag and are dictionary words.
    EXPECT_EQ(tokens[2].text, "清华大学");
    EXPECT_EQ(tokens[3].text, "大学");
    EXPECT_EQ(tokens[3].tag, "n");
    EXPECT_EQ(tokens[3].kind, morvexa::TokenKind::kWord);
    EXPECT_EQ(tokens[3].charStart, 3u);
    // The default mode has no parts.
    EXPECT_EQ(analyzer.Cut(text),
              (std::vector<std::string>{"😀", "清华大学", "的", "研究生"}));
}

// The tag sets differ: first-level sets reduce nr and ns to n, and the pku sets give w for
// punctuation and line breaks.
TEST_F(CxxApiTest, EachAnalyserKeepsItsOwnTagSet) {
    const std::string text = "王小明在上海参观了。\n";
    const std::vector<std::pair<morvexa::TagSet, std::string>> cases = {
        {morvexa::TagSet::kFine, "王/nr 小明/nr 在/p 上海/ns 参观/v 了/y 。/wj \n/wsp "},
        {morvexa::TagSet::kFirst, "王/n 小明/n 在/p 上海/n 参观/v 了/y 。/w \n/w "},
        {morvexa::TagSet::kPku, "王/nr 小明/nr 在/p 上海/ns 参观/v 了/y 。/w \n/w "},
        {morvexa::TagSet::kPkuFirst, "王/n 小明/n 在/p 上海/n 参观/v 了/y 。/w \n/w "},
    };
    // emplace_back may move analysers as the vector grows, so this also relies on analysers
    // surviving a move.
    std::vector<morvexa::Analyzer> analyzers;
    for (const auto& c : cases) analyzers.emplace_back(*shipped, WithTagSet(c.first));
    // The C interface's process-wide setting is another matter.
    ASSERT_EQ(MORVEXA_Init(kModelDir.c_str()), 1);
    ASSERT_EQ(MORVEXA_SetPOSmap(1), 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(Spell(analyzers[i].Tokens(text)), cases[i].second) << TagSetName(cases[i].first);
    }
    MORVEXA_Exit();
}

// Both Model objects resolve to one directory, so a word added through one is seen by every
// analyser over either, including one built before the word existed.
TEST_F(CxxApiTest, UserWordsReachEveryAnalyserOfTheModelButNotTheCInterface) {
    ModelCopy copy;
    morvexa::Model first(copy.Dir());
    morvexa::Analyzer before(first);  // built before the word exists
    // Another spelling of the same directory shares the stores and words.
    morvexa::Model second(copy.root + "/./model/../model");
    EXPECT_EQ(second.directory(), first.directory());
    const std::string text = "他在公园散步。";
    const std::vector<std::string> plain = before.Cut(text);
    // Guards the premise: without the user word, the phrase is not already one token.
    ASSERT_NE(plain, (std::vector<std::string>{"他", "在", "公园散步", "。"}));

    second.AddUserWord("公园散步", "vu");
    morvexa::Analyzer after(second);
    for (morvexa::Analyzer* analyzer : {&before, &after}) {
        const std::vector<morvexa::Token> tokens = analyzer->Tokens(text);
        ASSERT_EQ(Spell(tokens), "他/rr 在/p 公园散步/vu 。/wj ");
        EXPECT_EQ(tokens[2].kind, morvexa::TokenKind::kUser);
    }
    // The C interface over the same directory has a user dictionary of its own.
    ASSERT_EQ(MORVEXA_Init(copy.Dir().c_str()), 1);
    const std::string gbkResult =
        Convert(MORVEXA_ParagraphProcess(Convert(text, "GBK", "UTF-8").c_str(), 0), "UTF-8", "GBK");
    EXPECT_EQ(gbkResult.find("公园散步"), std::string::npos) << gbkResult;
    ASSERT_EQ(MORVEXA_AddUserWord(Convert("他在 r", "GBK", "UTF-8").c_str()), 1);
    EXPECT_EQ(after.Cut(text)[0], "他");
    MORVEXA_Exit();

    // Deleting succeeds once, then fails for the same word and for a word never added. The first
    // analyser then cuts as before.
    EXPECT_TRUE(first.DeleteUserWord("公园散步"));
    EXPECT_FALSE(first.DeleteUserWord("公园散步"));
    EXPECT_FALSE(first.DeleteUserWord("😀"));
    EXPECT_EQ(before.Cut(text), plain);
    EXPECT_TRUE(first.warnings().empty());
}

TEST_F(CxxApiTest, MalformedUserWordsAreRefused) {
    ModelCopy copy;
    morvexa::Model model(copy.Dir());
    // Refused: an empty word, a blank or tab inside a word, a word holding 😀, an empty tag, an
    // overlong tag, a tag with a space, a non-ASCII tag, and a 1024-byte word. A word of 1023
    // bytes is accepted below.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"", "n"}, {"公园 散步", "n"}, {"公园\t散步", "n"}, {"笑😀", "n"},
        {"公园", ""}, {"公园", "toolongtag"}, {"公园", "v n"}, {"公园", "名"},
        {std::string(1024, 'a'), "n"}};
    for (const auto& [word, tag] : refused) {
        EXPECT_THROW(model.AddUserWord(word, tag), morvexa::Error) << word << "/" << tag;
    }
    // Invalid UTF-8 in the word raises TextError rather than the Error expected above.
    EXPECT_THROW(model.AddUserWord("公\xFF园"), morvexa::TextError);
    model.AddUserWord(std::string(1023, 'a'), "nz");
    morvexa::Analyzer analyzer(model);
    EXPECT_EQ(analyzer.Tokens(std::string(1023, 'a'))[0].kind, morvexa::TokenKind::kUser);
}

TEST_F(CxxApiTest, LoadUserDictTakesGoodLinesAndReportsTheOthers) {
    ModelCopy copy;
    morvexa::Model model(copy.Dir());
    const std::string path = copy.root + "/words.txt";
    // The lines are: a BOM before a lone word, a word with frequency and tag ending in CRLF, a
    // blank line, a comment, a word with a tag, a word with a frequency, four fields, a word
    // holding 😀, a non-numeric frequency, and an invalid byte. Four lines are good. Blank and
    // comment lines are counted in line numbers but never reported.
    std::ofstream(path) << "\xEF\xBB\xBF" "公园散步\n"  // BOM, word alone
                        << "科技新馆 12 nz\r\n"
                        << "\n# a comment\n"
                        << "门票价格 ntc\n"
                        << "上海参观 7\n"
                        << "a b c d\n"
                        << "笑脸😀 n\n"
                        << "词语 x5 v\n"
                        << "坏\xFF字\n";
    std::vector<std::string> problems;
    EXPECT_EQ(model.LoadUserDict(path, &problems), 4u);
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "line 7: more than three fields");
    EXPECT_EQ(problems[1].rfind("line 8: the user word \"笑脸😀\" holds a character", 0), 0u)
        << problems[1];
    EXPECT_EQ(problems[2], "line 9: the frequency is no non-negative integer");
    // "坏" takes bytes 0 to 2, so the invalid byte is at 0-based byte 3 of the line.
    EXPECT_EQ(problems[3].rfind("line 10: invalid UTF-8 at byte 3", 0), 0u) << problems[3];

    morvexa::Analyzer analyzer(model);
    std::string tagged;
    for (const auto& [word, tag] : analyzer.Tag("公园散步，科技新馆门票价格上海参观")) {
        tagged += word + "/" + tag + " ";
    }
    // Words loaded without a tag come out tagged n.
    EXPECT_EQ(tagged, "公园散步/n ，/wd 科技新馆/nz 门票价格/ntc 上海参观/n ");
    // A missing file throws Error instead of being reported as a problem.
    EXPECT_THROW(model.LoadUserDict(copy.root + "/missing.txt"), morvexa::Error);
}

// In kCounts mode, 学生 occurs three times and so has weight 3. 清华大学 occurs once but gets weight 2.
// Punctuation and symbols never appear, and weights do not increase down the list.
TEST_F(CxxApiTest, KeywordsByCountsAndByTfIdf) {
    morvexa::Analyzer analyzer(*shipped);
    const std::string text = "学生喜欢学习，学生今天很好😀。清华大学的学生！😀😀😀";
    const std::vector<morvexa::Keyword> keywords =
        analyzer.Keywords(text, 10, morvexa::KeywordMethod::kCounts);
    ASSERT_GE(keywords.size(), 3u);
    EXPECT_EQ(keywords[0].word, "学生");
    EXPECT_EQ(keywords[0].tag, "n");
    EXPECT_EQ(keywords[0].weight, 3.0);
    EXPECT_EQ(keywords[1].word, "清华大学");  // an organisation name counts twice
    EXPECT_EQ(keywords[1].weight, 2.0);
    for (size_t i = 0; i < keywords.size(); ++i) {
        for (const char* never : {"，", "。", "！", "😀"}) EXPECT_NE(keywords[i].word, never);
        if (i > 0) {
            EXPECT_GE(keywords[i - 1].weight, keywords[i].weight);
        }
    }
    // The count caps the result: 2 gives 2, while 0 or an empty text gives none.
    EXPECT_EQ(analyzer.Keywords(text, 2, morvexa::KeywordMethod::kCounts).size(), 2u);
    EXPECT_TRUE(analyzer.Keywords(text, 0).empty());
    EXPECT_TRUE(analyzer.Keywords("", 5).empty());

    // The shipped model has an IDF table: kTfIdf weighs tf x idf and leaves
    // out words of one character and function words (的).
    const std::vector<morvexa::Keyword> tfidf = analyzer.Keywords(text, 10);
    ASSERT_GE(tfidf.size(), 2u);
    std::vector<std::string> words;
    for (size_t i = 0; i < tfidf.size(); ++i) {
        words.push_back(tfidf[i].word);
        EXPECT_GT(tfidf[i].word.size(), 3u) << tfidf[i].word;  // more than one character
        EXPECT_GT(tfidf[i].weight, 0.0);
        if (i > 0) {
            EXPECT_GE(tfidf[i - 1].weight, tfidf[i].weight);
        }
    }
    EXPECT_NE(std::find(words.begin(), words.end(), "学生"), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), "清华大学"), words.end());
    EXPECT_NE(tfidf[0].weight, keywords[0].weight);
    // The pku tag set gives 清华大学, the second keyword by counts, the tag nt. An analyser without
    // tags gives empty keyword tags in both methods.
    morvexa::Analyzer pku(*shipped, WithTagSet(morvexa::TagSet::kPku));
    EXPECT_EQ(pku.Keywords(text, 2, morvexa::KeywordMethod::kCounts)[1].tag, "nt");
    morvexa::AnalyzerOptions untagged;
    untagged.tags = false;
    EXPECT_EQ(morvexa::Analyzer(*shipped, untagged).Keywords(text, 1)[0].tag, "");
    EXPECT_EQ(morvexa::Analyzer(*shipped, untagged).Keywords(text, 1, morvexa::KeywordMethod::kCounts)[0].tag, "");
}

// Each thread builds its own Model over the same directory, and every result must equal what one
// analyser gives. Each thread writes only its own vector, and join comes before the reads.
TEST_F(CxxApiTest, AnalysersOnThreadsGiveTheResultsOfOne) {
    const std::vector<std::string> texts = {
        "他说今天天气很好。", "王小明😀在上海参观了新开的科技馆。", "清华大学的研究生喜欢学习。",
        "１９９８年新年钟声敲响，３０多万人走上街头。", "中共中央总书记江泽民在北京会见了美国客人。"};
    std::vector<std::string> expected;
    morvexa::Analyzer one(*shipped);
    for (const std::string& text : texts) expected.push_back(Spell(one.Tokens(text, morvexa::Mode::kSearch)));

    constexpr int kThreads = 4;
    std::vector<std::vector<std::string>> results(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            morvexa::Model shared(kModelDir);  // the same stores
            morvexa::Analyzer analyzer(shared);
            for (int round = 0; round < 20; ++round) {
                for (const std::string& text : texts) {
                    results[i].push_back(Spell(analyzer.Tokens(text, morvexa::Mode::kSearch)));
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_EQ(results[i].size(), 20 * texts.size());
        for (size_t j = 0; j < results[i].size(); ++j) {
            EXPECT_EQ(results[i][j], expected[j % texts.size()]) << "thread " << i;
        }
    }
}

TEST_F(CxxApiTest, AnalysersMoveAndOutliveTheirModel) {
    auto model = std::make_unique<morvexa::Model>(kModelDir);
    morvexa::Analyzer first(*shipped);
    morvexa::Analyzer moved(std::move(first));
    model.reset();
    EXPECT_EQ(moved.Cut("今天天气很好。"),
              (std::vector<std::string>{"今天", "天气", "很", "好", "。"}));
    // Move assignment replaces the analyser's kFirst tag set with the moved one's, so 的 gets the
    // fine tag ude1.
    morvexa::Analyzer other(*shipped, WithTagSet(morvexa::TagSet::kFirst));
    other = std::move(moved);
    EXPECT_EQ(other.Tag("的")[0].second, "ude1");
}

// ModelError names the file that is missing or damaged.
TEST(CxxModelErrorTest, NamesTheMissingOrDamagedFile) {
    struct Case {
        const char* what;
        std::string file;  // relative to the model directory
        bool remove;       // else truncate to a few bytes
    };
    const std::vector<Case> cases = {
        {"missing configuration", "Configure.xml", true},
        {"missing dictionary", "Data/CoreDict.pdat", true},
        {"damaged dictionary", "Data/CoreDict.pdat", false},
        {"damaged bigram table", "Data/BiWord.big", false},
        {"missing tag map", "Data/PKU.map", true},
        {"damaged name automaton", "Data/nr.fsa", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelCopy copy;
        const std::string path = copy.Dir() + "/" + c.file;
        if (c.remove) {
            fs::remove(path);
        } else {
            fs::resize_file(path, 5);
        }
        try {
            morvexa::Model model(copy.Dir());
            ADD_FAILURE() << "no ModelError";
        } catch (const morvexa::ModelError& e) {
            EXPECT_EQ(fs::path(e.file()).filename(), fs::path(c.file).filename()) << e.what();
            EXPECT_NE(std::string(e.what()).find(fs::path(c.file).filename().string()),
                      std::string::npos) << e.what();
        }
    }
    // A missing model directory gives a ModelError whose file() contains that directory.
    try {
        morvexa::Model model("/nonexistent/morvexa/model");
        ADD_FAILURE() << "no ModelError";
    } catch (const morvexa::ModelError& e) {
        EXPECT_NE(e.file().find("/nonexistent/morvexa/model"), std::string::npos);
    }
}

// Turns the option on so the optional dictionary is loaded, then damages that dictionary. The
// exact "off" element must already be present, or the test stops.
TEST(CxxModelErrorTest, DroppedOptionalFilesAreWarnings) {
    ModelCopy copy;
    std::string config;
    {
        std::ifstream in(copy.Dir() + "/Configure.xml");
        config.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string off = "<GranularityContorl>off</GranularityContorl>";
    ASSERT_NE(config.find(off), std::string::npos);
    config.replace(config.find(off), off.size(), "<GranularityContorl>on</GranularityContorl>");
    std::ofstream(copy.Dir() + "/Configure.xml") << config;
    fs::resize_file(copy.DataFile("GranDict.pdat"), 3);
    // Without its manifest the model loads unchecked, and the damaged
    // optional dictionary is dropped with a warning.
    fs::remove(copy.DataFile("MANIFEST.sha256"));
    morvexa::Model model(copy.Dir());
    ASSERT_EQ(model.warnings().size(), 1u);
    EXPECT_NE(model.warnings()[0].find("GranDict.pdat"), std::string::npos) << model.warnings()[0];
    EXPECT_EQ(morvexa::Analyzer(model).Cut("好").size(), 1u);
}

// Runs `body` in a forked child; true when it exits with 0.
template <class Body>
bool InChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The child's stdout and stderr go to a temporary file, so a size of 0 means loading and analysing
// printed nothing. Comparing listings shows nothing in the copy was created or rewritten, and the
// working directory stays the same.
TEST(CxxQuietLoadingTest, NothingPrintedWrittenOrChanged) {
    ModelCopy copy;
    const std::vector<std::string> before = Listing(copy.root);
    char output[] = "/tmp/morvexa_cxx_out_XXXXXX";
    const int capture = mkstemp(output);
    ASSERT_GE(capture, 0);
    const std::string dir = copy.Dir();
    EXPECT_TRUE(InChild([&] {
        dup2(capture, 1);
        dup2(capture, 2);
        const fs::path cwd = fs::current_path();
        morvexa::Model model(dir);
        morvexa::Analyzer analyzer(model);
        const bool analysed = analyzer.Cut("他说今天天气很好。").size() == 7;
        std::fflush(nullptr);
        return analysed && fs::current_path() == cwd;
    }));
    struct stat info {};
    ASSERT_EQ(fstat(capture, &info), 0);
    EXPECT_EQ(info.st_size, 0) << "loading printed something";
    close(capture);
    unlink(output);
    EXPECT_EQ(Listing(copy.root), before);
}

// mkdtemp creates root with mode 0700, so chmod 0755 lets the unprivileged child reach the model.
// The directory made 0555 is where the child runs.
TEST(CxxQuietLoadingTest, WorksFromAReadOnlyWorkingDirectory) {
    ModelCopy copy;
    const std::string readOnly = copy.root + "/readonly";
    ASSERT_EQ(mkdir(readOnly.c_str(), 0555), 0);
    chmod(copy.root.c_str(), 0755);
    const std::string dir = copy.Dir();
    EXPECT_TRUE(InChild([&] {
        // Root may write anywhere: analyse as an ordinary user then.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return false;
        if (chdir(readOnly.c_str()) != 0) return false;
        // If the probe file can be created, the directory is writable and the test proves nothing.
        if (open("probe", O_CREAT | O_WRONLY, 0644) >= 0) return false;  // not read-only
        morvexa::Model model(dir);
        // The relative path must resolve to the same directory as the absolute one.
        morvexa::Model relative("../model");
        morvexa::Analyzer analyzer(relative);
        return relative.directory() == model.directory() &&
               analyzer.Cut("他说今天天气很好。").size() == 7;
    }));
}

}  // namespace
