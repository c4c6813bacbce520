// UTF-8 validation and the GBK codec with its policy for invalid input.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tools/char_byte_offsets.h"
#include "tools/encoding.h"
#include "tools/line_codec.h"

namespace morvexa {
namespace {

const std::string kZhong = "\xD6\xD0";  // 中 in GBK

TEST(Utf8, TheValidatorReportsTheFirstInvalidByte) {
    struct Case {
        std::string text;
        size_t invalidAt;
    } cases[] = {
        {"", kValidUtf8},
        {"abc中😀", kValidUtf8},
        {"ab\xFF", 2},
        {"x\x80", 1},                   // stray continuation byte
        {"中\xE4\xB8", 3},              // truncated at the end
        {"中\xE4\xB8z", 3},             // truncated inside
        {"\xC0\x80", 0},                // overlong NUL
        {"\xE0\x80\xAF", 0},            // overlong '/'
        {"a\xED\xA0\x80", 1},           // surrogate
        {"\xF4\x90\x80\x80", 0},        // beyond U+10FFFF
        {kZhong, 0},                    // GBK is no UTF-8
        {std::string("a\0b", 3), kValidUtf8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindInvalidUtf8(c.text), c.invalidAt) << c.text;
        EXPECT_EQ(IsValidUtf8(c.text), c.invalidAt == kValidUtf8) << c.text;
    }
    std::string replaced = "a\xFF中\xE4\xB8";
    EXPECT_TRUE(ReplaceInvalidUtf8(&replaced));
    EXPECT_EQ(replaced, "a?中??");
}

TEST(GbkCodec, EveryInvalidUnitBecomesOneQuestionMark) {
    GbkCodec codec;
    ASSERT_TRUE(codec.Ok());
    // Encoding: a character GBK lacks, and each invalid byte, is one '?'.
    EXPECT_EQ(codec.Encode("a中😀\xFF\xE4\xB8" "b"), "a" + kZhong + "????b");
    std::string gbk;
    EXPECT_TRUE(codec.EncodeExact("a中", &gbk));
    EXPECT_EQ(gbk, "a" + kZhong);
    EXPECT_FALSE(codec.EncodeExact("a😀", &gbk));
    EXPECT_FALSE(codec.EncodeExact("a\xFF", &gbk));
    EXPECT_FALSE(codec.EncodeExact(std::string("a\0", 2), &gbk));
    // Decoding: a byte that starts no GBK character is one '?' and decoding
    // goes on with the next byte (here the 'a' after the bad pair).
    EXPECT_EQ(codec.Decode(kZhong + "\xFF" "a" + "\x81\x7F" "b\xD6"), "中?a?\x7F" "b?");
    std::string utf8;
    EXPECT_TRUE(codec.DecodeExact(kZhong + "a", &utf8));
    EXPECT_EQ(utf8, "中a");
    EXPECT_FALSE(codec.DecodeExact(kZhong + "\xD6", &utf8));
    // The whole-text helpers follow the same policy.
    EXPECT_TRUE(Utf8ToGbk("中😀", &gbk));
    EXPECT_EQ(gbk, kZhong + "?");
    EXPECT_TRUE(GbkToUtf8("\xFF" + kZhong, &utf8));
    EXPECT_EQ(utf8, "?中");
}

TEST(GbkCodec, EngineLinesMapEveryGbkOffsetBackIntoTheUtf8Line) {
    GbkCodec codec;
    EngineLine line;
    codec.EncodeLine(std::string("中a😀\0\xFF", 10), &line);
    EXPECT_EQ(line.gbk, kZhong + "a???");
    EXPECT_TRUE(line.replaced);
    EXPECT_EQ(line.utf8Byte, (std::vector<uint32_t>{0, 0, 3, 4, 8, 9, 10}));
    EXPECT_EQ(line.utf8Char, (std::vector<uint32_t>{0, 0, 1, 2, 3, 4, 5}));
    codec.EncodeLine("中", &line);
    EXPECT_FALSE(line.replaced);
}

TEST(GbkCodec, CharacterCodesGiveTheirCodePoints) {
    struct Case {
        uint32_t code;
        uint32_t codePoint;
    } cases[] = {
        {0x41, 0x41},       {0xD6D0, 0x4E2D},        {0xA1A1, 0x3000},
        {0x80, 0xFFFFFFFF}, {0x817F, 0xFFFFFFFF},    {0xFF41, 0xFFFFFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(GbkCodeToUnicode(c.code), c.codePoint) << std::hex << c.code;
}

}  // namespace
}  // namespace morvexa

namespace morvexa {
namespace {

// The packed offsets of a GBK line answer every character's byte offset as
// a running sum of the widths would, across the 64-character blocks.
TEST(CharByteOffsets, AnswerEveryOffsetAsTheRunningSumOfWidths) {
    for (std::size_t length : {0u, 1u, 63u, 64u, 65u, 128u, 300u}) {
        CharByteOffsets offsets;
        std::vector<std::size_t> expected{0};
        unsigned seed = static_cast<unsigned>(length) + 7;
        for (std::size_t i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned width = (seed >> 16) % 3 == 0 ? 1 : 2;
            offsets.Add(width);
            expected.push_back(expected.back() + width);
        }
        ASSERT_EQ(offsets.Characters(), length);
        EXPECT_EQ(offsets.Empty(), length == 0);
        for (std::size_t i = 0; i <= length; ++i) EXPECT_EQ(offsets.At(i), expected[i]) << length << " " << i;
        offsets.Clear();
        EXPECT_TRUE(offsets.Empty());
        EXPECT_EQ(offsets.At(0), 0u);
    }
}

TEST(LineCodec, DecodedGbkKeepsEachCharactersOriginalOffset) {
    LineCodec codec;
    ASSERT_TRUE(codec.Ok());
    // a 中 b <invalid byte> 文: offsets 0 1 3 4 5, end 7
    const std::string gbk = "a" + kZhong + "b\xFF\xCE\xC4";
    std::string utf8;
    CharByteOffsets offsets;
    std::size_t bad = 0;
    ASSERT_TRUE(codec.DecodeGbk(gbk, true, &utf8, &offsets, &bad));
    EXPECT_EQ(utf8, "a中b\xEF\xBF\xBD文");
    ASSERT_EQ(offsets.Characters(), 5u);
    const std::size_t expected[] = {0, 1, 3, 4, 5, 7};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(offsets.At(i), expected[i]) << i;

    EXPECT_FALSE(codec.DecodeGbk(gbk, false, &utf8, &offsets, &bad));
    EXPECT_EQ(bad, 4u);
}

}  // namespace
}  // namespace morvexa
