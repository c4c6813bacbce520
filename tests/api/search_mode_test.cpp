// Search mode of the C++ interface on the shipped model, as a full-text
// index uses it: every token's offsets point exactly at its text in the
// original UTF-8, the words of the default mode are all there, and what is
// added are dictionary parts inside long words, in order of start, then
// length, once each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvexa.hpp"

namespace {

const std::string kModelDir = MORVEXA_SOURCE_DIR "/data";

// Code points of UTF-8 text in which each byte that does not continue a
// sequence starts one (an invalid lone byte counts as one, like U+FFFD).
size_t CodePoints(const std::string& utf8) {
    size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string Describe(const morvexa::Token& t) {
    return t.text + "[" + std::to_string(t.byteStart) + "," + std::to_string(t.byteEnd) + ")";
}

bool SameToken(const morvexa::Token& a, const morvexa::Token& b) {
    return a.text == b.text && a.tag == b.tag && a.kind == b.kind && a.byteStart == b.byteStart &&
           a.byteEnd == b.byteEnd && a.charStart == b.charStart && a.charEnd == b.charEnd;
}

// Checks the search-mode tokens of `text` against its default-mode tokens.
void ExpectSearchTokensOf(const std::string& text, const std::vector<morvexa::Token>& words,
                          const std::vector<morvexa::Token>& search) {
    for (size_t i = 0; i < search.size(); ++i) {
        const morvexa::Token& t = search[i];
        ASSERT_LT(t.byteStart, t.byteEnd) << Describe(t);
        ASSERT_LE(t.byteEnd, text.size()) << Describe(t);
        EXPECT_EQ(text.substr(t.byteStart, t.byteEnd - t.byteStart), t.text);
        EXPECT_EQ(t.charStart, CodePoints(text.substr(0, t.byteStart))) << Describe(t);
        EXPECT_EQ(t.charEnd - t.charStart, CodePoints(t.text)) << Describe(t);
        if (i > 0) {  // strictly by start, then end: ordered and no duplicates
            const morvexa::Token& p = search[i - 1];
            EXPECT_TRUE(p.byteStart < t.byteStart ||
                        (p.byteStart == t.byteStart && p.byteEnd < t.byteEnd))
                << Describe(p) << " before " << Describe(t);
        }
    }
    // Each default-mode word is there as it was; everything else is a part
    // strictly inside one of them.
    size_t next = 0;
    for (const morvexa::Token& t : search) {
        if (next < words.size() && SameToken(t, words[next])) {
            ++next;
            continue;
        }
        const morvexa::Token* whole = nullptr;
        for (const morvexa::Token& w : words) {
            if (w.byteStart <= t.byteStart && t.byteEnd <= w.byteEnd) whole = &w;
        }
        ASSERT_NE(whole, nullptr) << Describe(t) << " lies in no word";
        const size_t partChars = t.charEnd - t.charStart;
        const size_t wordChars = whole->charEnd - whole->charStart;
        EXPECT_LT(partChars, wordChars) << Describe(t) << " in " << Describe(*whole);
        EXPECT_TRUE(partChars == 2 || (partChars == 3 && wordChars >= 4))
            << Describe(t) << " in " << Describe(*whole);
        EXPECT_EQ(t.kind, morvexa::TokenKind::kWord) << Describe(t);
        EXPECT_FALSE(t.tag.empty()) << Describe(t);
    }
    EXPECT_EQ(next, words.size()) << "a default-mode word is missing in search mode";
}

TEST(SearchModeTest, PartsOfLongWordsWithExactOffsetsAroundNumbersNamesAndForeignText) {
    morvexa::Model model(kModelDir);
    morvexa::AnalyzerOptions options;
    options.invalidUtf8 = morvexa::InvalidUtf8::kReplace;
    morvexa::Analyzer analyzer(model, options);
    const struct {
        std::string text;
        std::vector<std::string> cut;  // search mode
    } cases[] = {
        // Two- and three-character parts of a seven-character word; numbers
        // with units have none.
        {"中华人民共和国成立于1949年10月1日。",
         {"中华", "中华人民共和国", "华人", "人民", "共和", "共和国", "成立", "于", "1949年",
          "10月", "1日", "。"}},
        {"中国科学院计算技术研究所",
         {"中国", "科学", "科学院", "学院", "计算", "技术", "研究", "研究所"}},
        // Names and the parts of the word after them.
        {"北京大学生物系的王小明教授和欧阳建国",
         {"北京", "北京大学", "大学", "生物", "生物系", "的", "王", "小明", "教授", "和", "欧阳", "建国"}},
        // Characters GBK lacks (an emoji, a flag, Hangul, an ideograph
        // beyond the BMP) and an invalid byte shift the offsets of what
        // follows; the parts still point at their own bytes.
        {"😀联合国教科文组织总干事",
         {"😀", "联合", "联合国", "教科文", "组织", "总", "干事"}},
        {"🇨🇳김민수和𠀀字在中国科学院",
         {"🇨🇳", "김", "민", "수", "和", "𠀀", "字", "在", "中国", "科学", "科学院", "学院"}},
        {"清华大学\xFF研究所", {"清华", "清华大学", "大学", "\xFF", "研究", "研究所"}},
        // Full-width numbers, Latin words.
        {"价格３．５元、２００８年", {"价格", "３．５", "元", "、", "２００８年"}},
        {"他用iPhone拍摄Morvexa测试", {"他", "用", "iPhone", "拍摄", "Morvexa", "测试"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<morvexa::Token> words = analyzer.Tokens(c.text);
        const std::vector<morvexa::Token> search = analyzer.Tokens(c.text, morvexa::Mode::kSearch);
        ExpectSearchTokensOf(c.text, words, search);
        EXPECT_EQ(analyzer.Cut(c.text, morvexa::Mode::kSearch), c.cut);
    }
}

TEST(SearchModeTest, WhiteSpaceStaysOutOfCutAndTagsMayBeOff) {
    morvexa::Model model(kModelDir);
    morvexa::AnalyzerOptions untagged;
    untagged.tags = false;
    morvexa::Analyzer analyzer(model, untagged);
    const std::string text = "  清华大学\n研究所 ";
    EXPECT_EQ(analyzer.Cut(text, morvexa::Mode::kSearch),
              (std::vector<std::string>{"清华", "清华大学", "大学", "研究", "研究所"}));
    const std::vector<morvexa::Token> search = analyzer.Tokens(text, morvexa::Mode::kSearch);
    std::string spaces;
    for (const morvexa::Token& t : search) {
        EXPECT_TRUE(t.tag.empty()) << Describe(t);
        EXPECT_EQ(text.substr(t.byteStart, t.byteEnd - t.byteStart), t.text);
        if (t.kind == morvexa::TokenKind::kWhitespace) spaces += t.text;
    }
    EXPECT_EQ(spaces, "  \n ");
    EXPECT_TRUE(analyzer.Tokens("", morvexa::Mode::kSearch).empty());
}

}  // namespace
