#include "segment/search_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/text/engine_text.h"
#include "api/text/gbk_codec.h"
#include "api/text/utf8_decode.h"
#include "lexicon/char_code.h"
#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"

namespace morvexa {
namespace {

// GBK spelling of UTF-8 text whose characters all have GBK codes.
std::string Utf8ToGbk(const std::string& utf8) {
    EngineText text;
    Utf8Error error;
    EXPECT_TRUE(ToEngineText(utf8, InvalidUtf8::kError, text, error));
    EXPECT_TRUE(text.standIns.empty()) << utf8;
    return text.gbk;
}

std::string GbkToUtf8(const std::string& gbk) {
    std::string utf8;
    for (size_t at = 0; at < gbk.size();) {
        uint32_t width = 1;
        const uint32_t code = ReadCharCode(gbk.data() + at, gbk.size() - at, width);
        AppendUtf8(CodePointOfGbk(code), utf8);
        at += width;
    }
    return utf8;
}

// "text@byteStart" for each span of the GBK `text`, in UTF-8 for reading.
std::vector<std::string> Describe(const std::string& gbk, const std::vector<ByteSpan>& spans) {
    std::vector<std::string> out;
    for (const ByteSpan& span : spans) {
        out.push_back(GbkToUtf8(gbk.substr(static_cast<size_t>(span.start),
                                           static_cast<size_t>(span.end - span.start))) +
                      "@" + std::to_string(span.start));
    }
    return out;
}

// A dictionary of the given UTF-8 words, stored as GBK like the engine's.
void BuildGbkDictionary(CPDAT& dict, const std::vector<std::string>& utf8Words) {
    std::vector<std::string> words;
    for (const std::string& word : utf8Words) words.push_back(Utf8ToGbk(word));
    ASSERT_EQ(dict.BuildFromWords(words, nullptr), static_cast<int32_t>(words.size()));
}

std::vector<std::string> PartsOfWholeText(const CSearchParts& splitter, const std::string& gbk) {
    std::vector<ByteSpan> parts;
    splitter.AppendParts(gbk.c_str(), ByteSpan{0, static_cast<int32_t>(gbk.size())}, parts);
    return Describe(gbk, parts);
}

// The rule itself on a dictionary built here: two- and three-character parts
// only, never the whole word, ASCII bytes as one character each.
TEST(SearchPartsRule, PartLengthsFollowTheWordLength) {
    CPDAT dict;
    BuildGbkDictionary(dict, {"ab", "abc", "abcd", "bcde", "cd", "de", "中国", "国人", "x中"});
    CSearchParts splitter(dict);
    struct Case {
        const char* word;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        // Five characters: parts of two and three; the four-character words
        // abcd and bcde are not parts.
        {"abcde", {"ab@0", "abc@0", "cd@2", "de@3"}},
        // Four characters: abc is a part, abcd is the word itself.
        {"abcd", {"ab@0", "abc@0", "cd@2"}},
        // Three characters: only two-character parts, never abc itself.
        {"abc", {"ab@0"}},
        // Two characters or fewer: nothing.
        {"ab", {}},
        {"a", {}},
        // GBK characters count once, ASCII bytes once; offsets are bytes.
        {"x中国人", {"x中@0", "中国@1", "国人@3"}},
        {"中国人", {"中国@0", "国人@2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PartsOfWholeText(splitter, Utf8ToGbk(c.word)), c.parts) << c.word;
    }
}

TEST(SearchPartsRule, EmptyReversedAndOffsetSpansOfATextAreHandled) {
    CPDAT dict;
    BuildGbkDictionary(dict, {"中国", "国人"});
    CSearchParts splitter(dict);
    const std::string text = Utf8ToGbk("我是中国人啊");
    std::vector<ByteSpan> parts;
    splitter.AppendParts(text.c_str(), ByteSpan{4, 4}, parts);
    splitter.AppendParts(text.c_str(), ByteSpan{10, 4}, parts);
    EXPECT_TRUE(parts.empty());
    // The word 中国人 at bytes 4-10: parts carry offsets into the whole text,
    // and 国人啊 past the word's end is not looked at.
    splitter.AppendParts(text.c_str(), ByteSpan{4, 10}, parts);
    EXPECT_EQ(Describe(text, parts), (std::vector<std::string>{"中国@4", "国人@6"}));
    // A lead byte at the word's last byte stands alone: 中国 plus a byte is
    // three characters, and no part reaches past the word.
    parts.clear();
    splitter.AppendParts(text.c_str(), ByteSpan{4, 9}, parts);
    EXPECT_EQ(Describe(text, parts), (std::vector<std::string>{"中国@4"}));
}

// Long words on the shipped model's core dictionary; the expected parts were
// worked out by looking every two- and three-character piece up in it.
class ShippedDictionary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dict = new CPDAT;
        const std::string path =
            std::string(MORVEXA_SOURCE_DIR) + "/data/Data/" + model_file::kCoreDict;
        loaded = dict->Load(path.c_str());
    }
    static void TearDownTestSuite() {
        delete dict;
        dict = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(loaded) << "cannot load the shipped core dictionary"; }

    static CPDAT* dict;
    static bool loaded;
};
CPDAT* ShippedDictionary::dict = nullptr;
bool ShippedDictionary::loaded = false;

TEST_F(ShippedDictionary, LongWordsGiveTheirDictionaryParts) {
    CSearchParts splitter(*dict);
    struct Case {
        const char* word;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"中华人民共和国", {"中华@0", "华人@2", "人民@4", "共和@8", "共和国@8"}},
        {"清华大学", {"清华@0", "大学@4"}},
        {"北京大学生", {"北京@0", "大学@4", "大学生@4", "学生@6"}},
        {"中国科学院", {"中国@0", "科学@4", "科学院@4", "学院@6"}},
        {"联合国教科文组织", {"联合@0", "联合国@0", "教科文@6", "组织@12"}},
        {"上海市长江大桥", {"上海@0", "上海市@0", "市长@4", "长江@6", "大桥@10"}},
        // Three characters: 计算机 is itself a dictionary word but no part.
        {"计算机", {"计算@0"}},
        {"AB公司", {"公司@2"}},
        {"学生", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PartsOfWholeText(splitter, Utf8ToGbk(c.word)), c.parts) << c.word;
    }
}

TEST_F(ShippedDictionary, SentenceSpansAreOrderedByStartThenLengthWithoutDuplicates) {
    CSearchParts splitter(*dict);
    const std::string text = Utf8ToGbk("清华大学的研究生");
    // Chosen words 清华大学 / 的 / 研究生, the first given twice.
    const std::vector<ByteSpan> words = {{0, 8}, {0, 8}, {8, 10}, {10, 16}};
    std::vector<ByteSpan> spans = {{99, 100}};  // replaced, not appended to
    splitter.SearchSpans(text.c_str(), words, spans);
    EXPECT_EQ(Describe(text, spans),
              (std::vector<std::string>{"清华@0", "清华大学@0", "大学@4", "的@8", "研究@10",
                                        "研究生@10"}));
}

}  // namespace
}  // namespace morvexa
