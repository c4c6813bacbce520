// The library's GBK table against the C library's converter it is generated
// from, and the characters it must refuse.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>
#include <string>

#include "api/text/gbk_codec.h"
#include "api/text/engine_text.h"

namespace morvexa {
namespace {

// GBK -> code point through iconv; kNoCodePoint when it refuses or gives
// more than one character.
char32_t IconvDecode(iconv_t cd, uint32_t code) {
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    unsigned char out[8];
    char* src = in;
    size_t srcLeft = 2;
    char* dst = reinterpret_cast<char*>(out);
    size_t dstLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) ||
        sizeof out - dstLeft != 4) {
        return kNoCodePoint;
    }
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
}

TEST(GbkCodecTest, EveryTwoByteCodeDecodesAsIconvAndEncodesBack) {
    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int characters = 0;
    for (uint32_t lead = 0x81; lead <= 0xFE; ++lead) {
        for (uint32_t trail = 0x40; trail <= 0xFE; ++trail) {
            const uint32_t code = lead << 8 | trail;
            const char32_t expected = trail == 0x7F ? kNoCodePoint : IconvDecode(cd, code);
            ASSERT_EQ(CodePointOfGbk(code), expected) << std::hex << code;
            if (expected == kNoCodePoint) continue;
            ++characters;
            ASSERT_EQ(GbkCodeOf(expected), code) << std::hex << code;
        }
    }
    iconv_close(cd);
    // GB2312's 7445 characters and symbols are a part of it.
    EXPECT_GT(characters, 21000);
}

TEST(GbkCodecTest, KnownCharactersAndCharactersGbkLacks) {
    struct Case {
        char32_t codePoint;
        uint32_t code;
    };
    const Case cases[] = {
        {U'A', 'A'},        {U'\0', 0},          {0x7F, 0x7F},
        {U'中', 0xD6D0},    {U'，', 0xA3AC},     {U'　', 0xA1A1},
        {U'—', 0xA1AA},     {U'·', 0xA1A4},      {U'ā', 0xA8A1},
        {U'€', kNoGbkCode},  // iconv writes it as the single byte 0x80
        {U'¥', kNoGbkCode}, {U'©', kNoGbkCode},  {0x00A0, kNoGbkCode},  // NBSP
        {0x200B, kNoGbkCode}, {U'한', kNoGbkCode}, {0x20000, kNoGbkCode},  // 𠀀
        {0x1F600, kNoGbkCode}, {0xFFFD, kNoGbkCode},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GbkCodeOf(c.codePoint), c.code) << std::hex << static_cast<uint32_t>(c.codePoint);
        if (c.code != kNoGbkCode) {
            EXPECT_EQ(CodePointOfGbk(c.code), c.codePoint);
        }
    }
    EXPECT_EQ(CodePointOfGbk(0x80), kNoCodePoint);
    EXPECT_EQ(CodePointOfGbk(0xD6), kNoCodePoint);
    EXPECT_EQ(CodePointOfGbk(0x10000), kNoCodePoint);
}

TEST(GbkCodecTest, NoCharacterDecodesToTheStandIn) {
    EXPECT_EQ(CodePointOfGbk(kStandInCode), kNoCodePoint);
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        ASSERT_NE(GbkCodeOf(cp), kStandInCode) << std::hex << static_cast<uint32_t>(cp);
    }
}

}  // namespace
}  // namespace morvexa
