// Tokens of the original UTF-8 text from the engine's result records: built
// from hand-made records, and through a real analysis with the shipped model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/text/engine_text.h"
#include "api/text/text_tokens.h"
#include "lexicon/charset.h"
#include "morvexa.h"

namespace morvexa {
namespace {

WordResult Record(int32_t start, int32_t length, const char* tag, int32_t wordId = -1,
                  int32_t kind = 0) {
    WordResult record;
    std::memset(&record, 0, sizeof record);
    record.start = start;
    record.length = length;
    std::strncpy(record.tag, tag, sizeof record.tag);
    record.wordId = wordId;
    record.kind = kind;
    return record;
}

// "word/tag/kind " for every token.
std::string Spell(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& t : tokens) out += t.text + "/" + t.tag + "/" + TokenKindName(t.kind) + " ";
    return out;
}

EngineText Convert(const std::string& utf8) {
    EngineText text;
    Utf8Error error;
    EXPECT_TRUE(ToEngineText(utf8, InvalidUtf8::kError, text, error)) << error.reason;
    return text;
}

// Spell of the token that `record` alone gives where it starts (empty when
// none starts there).
std::string RecordToken(const std::string& input, const EngineText& text, const WordResult& record,
                        const CCharset& charset) {
    std::vector<Token> tokens;
    EXPECT_TRUE(BuildTokens(input, text, &record, 1, charset, tokens));
    for (const Token& t : tokens) {
        if (t.byteStart == text.utf8Byte[static_cast<size_t>(record.start)]) return Spell({t});
    }
    return std::string();
}

// Character classes of the fixture: 1 for the comma and the space, 7 for
// ASCII digits, 9 for 三, everything else 0.
CCharset FixtureCharset() {
    CCharset charset;
    charset.SetClass(0xA3AC, 1);  // ，
    charset.SetClass(' ', 1);
    for (uint32_t d = '0'; d <= '9'; ++d) charset.SetClass(d, 7);
    charset.SetClass(0xC8FD, 9);  // 三
    return charset;
}

// A record over `input` (fixture character classes) and the token it gives.
struct RecordCase {
    WordResult record;
    const char* expected;
};

void ExpectRecordTokens(const std::string& input, const std::vector<RecordCase>& cases) {
    const EngineText text = Convert(input);
    const CCharset charset = FixtureCharset();
    for (const RecordCase& c : cases) EXPECT_EQ(RecordToken(input, text, c.record, charset), c.expected);
}

TEST(TextTokensTest, StandInsAreSplitOutAndSkippedLineBreaksComeBack) {
    // Engine text: 我(0) 😀(2) 们(4) \r(6) \n(7) 三(8) 1(10) ，(11) 好(13) 😀(15)
    const std::string input = "我😀们\r\n三1，好😀";
    const EngineText text = Convert(input);
    ASSERT_EQ(text.gbk.size(), 17u);
    // 我😀们 joined by the engine; the line break skipped; 三1 a number; the
    // last stand-in also skipped.
    const WordResult records[] = {Record(0, 6, "n", 17), Record(8, 3, "m"),
                                  Record(11, 2, "wd", 16), Record(13, 2, "a", 99, 1)};
    std::vector<Token> tokens;
    ASSERT_TRUE(BuildTokens(input, text, records, 4, FixtureCharset(), tokens));
    EXPECT_EQ(Spell(tokens),
              "我/n/unknown 😀/x/symbol 们/n/unknown \r\n/wsp/whitespace 三1/m/number "
              "，/wd/punctuation 好/a/user 😀/x/symbol ");

    std::string joined;
    for (const Token& t : tokens) {
        EXPECT_EQ(input.substr(t.byteStart, t.byteEnd - t.byteStart), t.text);
        joined += t.text;
    }
    EXPECT_EQ(joined, input);
    // 们 is code points 2..3, bytes 7..10.
    EXPECT_EQ(tokens[2].charStart, 2u);
    EXPECT_EQ(tokens[2].charEnd, 3u);
    EXPECT_EQ(tokens[2].byteStart, 7u);
    EXPECT_EQ(tokens[2].byteEnd, 10u);
}

TEST(TextTokensTest, RecordsAddedInPiecesGiveTheTokensOfAllAtOnce) {
    const std::string input = "我😀们\r\n三1，好😀";
    const EngineText text = Convert(input);
    const CCharset charset = FixtureCharset();  // the builder refers to it
    const WordResult records[] = {Record(0, 6, "n", 17), Record(8, 3, "m"),
                                  Record(11, 2, "wd", 16), Record(13, 2, "a", 99, 1)};
    std::vector<Token> whole;
    ASSERT_TRUE(BuildTokens(input, text, records, 4, charset, whole));
    // Pieces of records: empty ones, one before the skipped line break, the
    // last record alone.
    const std::vector<std::vector<size_t>> splits = {{0, 1, 4}, {1, 1, 3, 4}, {4}, {0, 0, 2, 2, 4}};
    for (const auto& ends : splits) {
        std::vector<Token> pieces;
        TokenBuilder builder(input, text, charset, pieces);
        size_t begin = 0;
        for (size_t end : ends) {
            ASSERT_TRUE(builder.Add(records + begin, end - begin));
            begin = end;
        }
        ASSERT_TRUE(builder.Finish());
        EXPECT_EQ(Spell(pieces), Spell(whole));
        ASSERT_EQ(pieces.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(pieces[i].byteStart, whole[i].byteStart);
            EXPECT_EQ(pieces[i].charEnd, whole[i].charEnd);
        }
    }
    // A piece whose records go back before the previous piece's end is refused.
    std::vector<Token> tokens;
    TokenBuilder builder(input, text, charset, tokens);
    ASSERT_TRUE(builder.Add(records + 1, 1));
    EXPECT_FALSE(builder.Add(records, 1));
    EXPECT_FALSE(builder.Finish());
}

TEST(TextTokensTest, KindsFollowRecordFieldsAndCharacterClasses) {
    ExpectRecordTokens("三 十分", {
        {Record(0, 2, "m", 7), "三/m/number "},        // a dictionary numeral tagged m
        {Record(0, 2, "d", 7), "三/d/word "},    // the same characters as another word
        {Record(0, 2, "nr", -1, 2), "三/nr/name "},
        {Record(2, 1, "wsp", 31), " /wsp/whitespace "},
        {Record(3, 4, "d", 40), "十分/d/word "},
        {Record(3, 4, "nz"), "十分/nz/unknown "},
    });
}

// A kind that the first character suggests (white space, punctuation, a
// number) holds only when the later characters keep it.
TEST(TextTokensTest, KindsHoldForEveryCharacterOfTheToken) {
    // Engine text: ，(0) 中(2) 三(4) 中(6) ' '(8) 中(9) 三(11) 1(13)
    ExpectRecordTokens("，中三中 中三1", {
        {Record(0, 2, "w"), "，/w/punctuation "},
        {Record(0, 4, "w"), "，中/w/unknown "},
        {Record(4, 4, "m"), "三中/m/unknown "},
        {Record(8, 3, "x"), " 中/x/unknown "},
        {Record(11, 3, "m"), "三1/m/number "},
    });
}

TEST(TextTokensTest, RecordsThatDoNotFitTheTextAreRefused) {
    const std::string input = "中国人";
    const EngineText text = Convert(input);
    const CCharset charset;
    const std::vector<std::vector<WordResult>> cases = {
        {Record(0, 3, "n")},                      // ends inside 人's neighbour
        {Record(1, 2, "n")},                      // starts inside 中
        {Record(0, 4, "n"), Record(2, 2, "n")},   // overlapping
        {Record(2, 2, "n"), Record(0, 2, "n")},   // out of order
        {Record(4, 4, "n")},                      // past the end
        {Record(-2, 2, "n")},
        {Record(0, 0, "n")},
    };
    for (const auto& records : cases) {
        std::vector<Token> tokens;
        EXPECT_FALSE(BuildTokens(input, text, records.data(), records.size(), charset, tokens))
            << records[0].start << "+" << records[0].length;
    }
}

// The whole way through the engine with the shipped model.
class ShippedModelTokensTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(MORVEXA_Init(MORVEXA_SOURCE_DIR "/data"));
        ASSERT_TRUE(charset.Load(MORVEXA_SOURCE_DIR "/data/Data/charset.type"));
    }
    static void TearDownTestSuite() { MORVEXA_Exit(); }

    static std::vector<Token> Analyse(const std::string& input) {
        EngineText text;
        Utf8Error error;
        EXPECT_TRUE(ToEngineText(input, InvalidUtf8::kReplace, text, error));
        int count = 0;
        const WordResult* records = MORVEXA_ParagraphProcessA(text.gbk.c_str(), &count);
        std::vector<Token> tokens;
        EXPECT_TRUE(BuildTokens(input, text, records, static_cast<size_t>(count), charset, tokens));
        return tokens;
    }

    static CCharset charset;
};

CCharset ShippedModelTokensTest::charset;

TEST_F(ShippedModelTokensTest, EuroPriceSentenceAnalysesAsWithoutTheEuro) {
    EXPECT_EQ(Spell(Analyse("价格是100€，中国人民很高兴。")),
              "价格/n/word 是/vshi/word 100/m/number €/x/symbol ，/wd/punctuation "
              "中国/ns/word 人民/n/word 很/d/word 高兴/a/word "
              "。/wj/punctuation ");
}

TEST_F(ShippedModelTokensTest, EveryCharacterComesBackInPlace) {
    const std::string texts[] = {
        "😀王小明昨天在上海参观了新开的科技馆。",
        "我爱👨\u200D👩\u200D👧北京🇨🇳天安门1️⃣",
        "Hello world\t三十多万 人\r\n第二行\n\n　全角空格。",
        "𠀀한국어ゔ¥©\u00A0€\u200B中文",
        "坏\xE4\xB8字节\xFF结尾\xF0\x9F",
        "  ",
        "\n",
    };
    for (const std::string& input : texts) {
        SCOPED_TRACE(input);
        const std::vector<Token> tokens = Analyse(input);
        std::string joined;
        uint32_t byte = 0, chars = 0;
        for (const Token& t : tokens) {
            EXPECT_EQ(t.byteStart, byte);
            EXPECT_EQ(t.charStart, chars);
            EXPECT_LT(t.byteStart, t.byteEnd);
            EXPECT_EQ(input.substr(t.byteStart, t.byteEnd - t.byteStart), t.text);
            for (size_t b = t.byteStart; b < t.byteEnd; ++b) {
                chars += (static_cast<unsigned char>(input[b]) & 0xC0) != 0x80;
            }
            EXPECT_EQ(t.charEnd, chars);
            byte = t.byteEnd;
            joined += t.text;
        }
        EXPECT_EQ(joined, input);
    }
}

TEST_F(ShippedModelTokensTest, SymbolsWhitespaceAndNamesGetTheirKinds) {
    // 晓雯 is a name the role tagger finds; 张 is a dictionary word tagged nr.
    // (晓峰 would not do: the supplementary vocabulary makes it a word.)
    EXPECT_EQ(Spell(Analyse("😀记者张晓雯报道 \t　\r\n👍🏽🇨🇳")),
              "😀/x/symbol 记者/n/word 张/nr/word 晓雯/nr/name 报道/v/word "
              " /wsp/whitespace \t/wsp/whitespace 　/wsp/whitespace \r\n/wsp/whitespace "
              "👍🏽/x/symbol 🇨🇳/x/symbol ");
}

}  // namespace
}  // namespace morvexa
