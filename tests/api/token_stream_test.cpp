// Analyzer::Tokens with a sink: the tokens of the whole text in batches, for
// texts several times longer than the piece the analyser converts and
// analyses at a time, checked against analyses that never cut a text.
#include <gtest/gtest.h>


#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "morvexa.h"
#include "morvexa.hpp"
#include "support/iconv_text.h"
#include "support/shipped_model_suite.h"

namespace {

using morvexa::Analyzer;
using morvexa::AnalyzerOptions;
using morvexa::InvalidUtf8;
using morvexa::Mode;
using morvexa::Token;

const std::string kModelDir = MORVEXA_SOURCE_DIR "/data";
// More than two of the analyser's pieces (about 1 MB each).
constexpr size_t kLongBytes = size_t{5} << 19;

struct Streamed {
    std::vector<Token> tokens;
    size_t batches = 0;
    bool emptyBatch = false;
};

Streamed Stream(Analyzer& analyzer, const std::string& text, Mode mode) {
    Streamed s;
    analyzer.Tokens(text, mode, [&s](std::vector<Token>& batch) {
        ++s.batches;
        s.emptyBatch = s.emptyBatch || batch.empty();
        for (Token& t : batch) s.tokens.push_back(std::move(t));
    });
    return s;
}

std::string Describe(const Token& t) {
    return "'" + t.text + "'/" + t.tag + "/" + morvexa::TokenKindName(t.kind) + " chars " +
           std::to_string(t.charStart) + "-" + std::to_string(t.charEnd) + " bytes " +
           std::to_string(t.byteStart) + "-" + std::to_string(t.byteEnd);
}

// Reports the first token that differs (a long text has millions).
void ExpectSameTokens(const std::vector<Token>& got, const std::vector<Token>& expected) {
    for (size_t i = 0; i < got.size() && i < expected.size(); ++i) {
        const Token& a = got[i];
        const Token& b = expected[i];
        if (a.text != b.text || a.tag != b.tag || a.kind != b.kind || a.charStart != b.charStart ||
            a.charEnd != b.charEnd || a.byteStart != b.byteStart || a.byteEnd != b.byteEnd) {
            ADD_FAILURE() << "token " << i << ": " << Describe(a) << ", expected " << Describe(b);
            return;
        }
    }
    EXPECT_EQ(got.size(), expected.size());
}

// Whole sentences repeated in turn up to kLongBytes, and their tokens: the
// engine analyses a text a sentence at a time, so the tokens of each
// sentence analysed alone (no cut in it), moved to its place, are those of
// the whole text.
struct LongText {
    std::string text;
    std::vector<Token> tokens;
};

LongText Repeated(Analyzer& analyzer, const std::vector<std::string>& sentences, Mode mode,
                  size_t bytes = kLongBytes) {
    std::vector<std::vector<Token>> alone;
    std::vector<size_t> chars;
    for (const std::string& s : sentences) {
        alone.push_back(analyzer.Tokens(s, mode));
        // (An invalid sequence counts as one character, whatever its bytes.)
        chars.push_back(alone.back().empty() ? 0 : alone.back().back().charEnd);
    }
    LongText long_;
    size_t charBase = 0;
    for (size_t i = 0; long_.text.size() < bytes; i = (i + 1) % sentences.size()) {
        for (Token t : alone[i]) {
            t.byteStart += long_.text.size();
            t.byteEnd += long_.text.size();
            t.charStart += charBase;
            t.charEnd += charBase;
            long_.tokens.push_back(std::move(t));
        }
        long_.text += sentences[i];
        charBase += chars[i];
    }
    return long_;
}

class TokenStreamTest : public morvexa_test::ShippedModelSuite {};

// Long texts of whole sentences: line breaks the engine skips (so that some
// piece ends before them), characters GBK lacks, Traditional characters,
// search mode, invalid UTF-8 taken as U+FFFD.
TEST_F(TokenStreamTest, BatchesHoldTheTokensOfTheWholeText) {
    struct Case {
        const char* name;
        std::vector<std::string> sentences;
        Mode mode;
        InvalidUtf8 invalid;
    };
    const std::vector<Case> cases = {
        {"sentences and line breaks",
         {"我们今天很高兴地去北京大学学习。\n", "王小明在上海参观了新开的科技馆！\n\n",
          "１９９８年新年钟声敲响，３０多万人走上街头？", " 他说ABC和123个苹果都很好。\r\n"},
         Mode::kDefault, InvalidUtf8::kError},
        {"mixed scripts",
         {"😀王小明在上海参观👨\u200D👩\u200D👧科技馆🇨🇳。\n", "한국어와€中文\u00A0混在一起。",
          "我們今天很高興。\n", "𠀀字和1️⃣号。"},
         Mode::kDefault, InvalidUtf8::kError},
        {"search mode",
         {"清华大学的研究生在中华人民共和国成立五十周年时参观了博物馆。\n",
          "😀中国科学院计算技术研究所的研究人员！"},
         Mode::kSearch, InvalidUtf8::kError},
        {"invalid UTF-8 replaced",
         {"上海\xE4\xB8参观\xFF科技馆。\n", "\xC0\x80我们明天去公园散步。"},
         Mode::kDefault, InvalidUtf8::kReplace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyzerOptions options;
        options.invalidUtf8 = c.invalid;
        Analyzer analyzer(*shipped, options);
        const LongText expected = Repeated(analyzer, c.sentences, c.mode);
        const Streamed got = Stream(analyzer, expected.text, c.mode);
        EXPECT_GT(got.batches, 2u);
        EXPECT_FALSE(got.emptyBatch);
        ExpectSameTokens(got.tokens, expected.tokens);
        // A short text is one batch of the tokens of Tokens.
        const Streamed one = Stream(analyzer, c.sentences[0], c.mode);
        EXPECT_EQ(one.batches, 1u);
        ExpectSameTokens(one.tokens, analyzer.Tokens(c.sentences[0], c.mode));
    }
}

using morvexa_test::Convert;

// Texts without a sentence end, which the engine cuts every few kilobytes:
// the words and tags of the C interface's analysis of the whole text.
TEST_F(TokenStreamTest, LongSentencesWithoutAnEndAreCutAsInTheWholeText) {
    const std::vector<std::string> pieces = {"a", "我们明天一起去公园散步王小明昨天在上海参观了新开的科技馆",
                                             "7"};
    ASSERT_EQ(MORVEXA_Init(kModelDir.c_str()), 1);
    Analyzer analyzer(*shipped);
    for (const std::string& piece : pieces) {
        std::string text;
        while (text.size() < kLongBytes) text += piece;
        SCOPED_TRACE(piece);
        const Streamed got = Stream(analyzer, text, Mode::kDefault);
        EXPECT_GT(got.batches, 2u);
        std::string ours;
        size_t end = 0;
        for (const Token& t : got.tokens) {
            ASSERT_EQ(t.byteStart, end);
            end = t.byteEnd;
            ours += t.text + "/" + t.tag + " ";
        }
        EXPECT_EQ(end, text.size());
        const char* whole = MORVEXA_ParagraphProcess(Convert(text, "GBK", "UTF-8").c_str(), 1);
        ASSERT_NE(whole, nullptr);
        const std::string expected = Convert(whole, "UTF-8", "GBK");
        ASSERT_EQ(ours.size(), expected.size());
        EXPECT_TRUE(ours == expected);  // (megabytes: not printed)
    }
    MORVEXA_Exit();
}

TEST_F(TokenStreamTest, InvalidUtf8ThrowsBeforeTheFirstBatch) {
    Analyzer analyzer(*shipped);
    std::string text;
    while (text.size() < kLongBytes) text += "我们明天去公园散步。";
    const size_t bad = text.size();
    text += "\xED\xA0\x80";  // a surrogate
    text += "后面的句子。";
    size_t batches = 0;
    try {
        analyzer.Tokens(text, Mode::kDefault, [&](std::vector<Token>&) { ++batches; });
        ADD_FAILURE() << "no TextError";
    } catch (const morvexa::TextError& e) {
        EXPECT_EQ(e.byteOffset(), bad);
    }
    EXPECT_EQ(batches, 0u);
    // Nothing for an empty text.
    analyzer.Tokens("", Mode::kDefault, [&](std::vector<Token>&) { ++batches; });
    EXPECT_EQ(batches, 0u);
}

TEST_F(TokenStreamTest, AnExceptionOfTheSinkEndsTheAnalysisAndLeavesTheAnalyserUsable) {
    Analyzer analyzer(*shipped);
    std::string text;
    while (text.size() < kLongBytes) text += "王小明在上海参观了科技馆。";
    size_t batches = 0;
    EXPECT_THROW(analyzer.Tokens(text, Mode::kDefault,
                                 [&](std::vector<Token>&) {
                                     if (++batches == 2) throw std::runtime_error("full");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(batches, 2u);
    const Streamed again = Stream(analyzer, "王小明在上海。", Mode::kDefault);
    ExpectSameTokens(again.tokens, analyzer.Tokens("王小明在上海。"));
}

// The user words are held for a batch, not while the sink runs: a sink may
// change them, and later batches see the change.
TEST_F(TokenStreamTest, UserWordsChangedByTheSinkCountFromALaterBatch) {
    Analyzer analyzer(*shipped);
    std::string text;
    while (text.size() < kLongBytes) text += "王小明在上海参观了科技馆。";
    std::vector<bool> userWordIn;
    analyzer.Tokens(text, Mode::kDefault, [&](std::vector<Token>& batch) {
        bool found = false;
        for (const Token& t : batch) found = found || (t.text == "上海参观" && t.kind == morvexa::TokenKind::kUser);
        userWordIn.push_back(found);
        if (userWordIn.size() == 1) shipped->AddUserWord("上海参观", "v");
    });
    ASSERT_TRUE(shipped->DeleteUserWord("上海参观"));
    ASSERT_GT(userWordIn.size(), 2u);
    EXPECT_FALSE(userWordIn.front());
    EXPECT_TRUE(userWordIn.back());
}

}  // namespace
