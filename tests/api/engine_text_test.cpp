// UTF-8 to engine text: which characters and sequences become one stand-in,
// and the alignment back to the original bytes and code points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/text/engine_text.h"
#include "api/text/gbk_codec.h"

namespace morvexa {
namespace {

const std::string kStandIn = "\xAA\xA1";

// One unit of an input: its UTF-8 text, and whether it needs a stand-in.
struct Unit {
    std::string utf8;
    bool standIn;
};

struct Case {
    const char* name;
    std::vector<Unit> units;
};

// The engine spelling of a unit GBK has: its code's bytes.
std::string GbkOf(const std::string& utf8) {
    std::vector<Utf8Char> chars;
    Utf8Error error;
    EXPECT_TRUE(DecodeUtf8(utf8, InvalidUtf8::kError, chars, error));
    EXPECT_EQ(chars.size(), 1u) << utf8;
    const uint32_t code = GbkCodeOf(chars.at(0).codePoint);
    EXPECT_NE(code, kNoGbkCode) << utf8;
    std::string gbk;
    if (code >= 0x100) gbk += static_cast<char>(code >> 8);
    gbk += static_cast<char>(code & 0xFF);
    return gbk;
}

size_t CodePoints(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char b : utf8) n += (b & 0xC0) != 0x80;
    return n;
}

// Converts the units' text and checks the engine text, the stand-ins and
// the alignment unit by unit.
void ExpectConverted(const std::vector<Unit>& units) {
    std::string input, expected;
    for (const Unit& unit : units) {
        input += unit.utf8;
        expected += unit.standIn ? kStandIn : GbkOf(unit.utf8);
    }
    EngineText text;
    Utf8Error error;
    ASSERT_TRUE(ToEngineText(input, InvalidUtf8::kError, text, error)) << error.reason;
    EXPECT_EQ(text.gbk, expected);
    ASSERT_EQ(text.utf8Byte.size(), text.gbk.size() + 1);
    ASSERT_EQ(text.utf8Char.size(), text.gbk.size() + 1);

    uint32_t engine = 0, byte = 0, chars = 0;
    std::vector<uint32_t> standIns;
    for (const Unit& unit : units) {
        const uint32_t width = unit.standIn ? 2 : static_cast<uint32_t>(GbkOf(unit.utf8).size());
        if (unit.standIn) standIns.push_back(engine);
        EXPECT_EQ(text.IsStandIn(engine), unit.standIn) << unit.utf8;
        for (uint32_t k = 0; k < width; ++k) {
            EXPECT_EQ(text.utf8Byte[engine + k], byte) << unit.utf8;
            EXPECT_EQ(text.utf8Char[engine + k], chars) << unit.utf8;
        }
        engine += width;
        byte += static_cast<uint32_t>(unit.utf8.size());
        chars += static_cast<uint32_t>(CodePoints(unit.utf8));
    }
    EXPECT_EQ(text.utf8Byte.back(), byte);
    EXPECT_EQ(text.utf8Char.back(), chars);
    EXPECT_EQ(text.standIns, standIns);
}

TEST(EngineTextTest, SequencesGbkLacksBecomeOneStandInEach) {
    const Case cases[] = {
        {"euro in a price", {{"价", 0}, {"格", 0}, {"1", 0}, {"0", 0}, {"€", 1}, {"，", 0}}},
        {"emoji at start, middle, end", {{"😀", 1}, {"中", 0}, {"😀", 1}, {"国", 0}, {"😀", 1}}},
        {"skin tone", {{"👍🏽", 1}, {"好", 0}}},
        {"ZWJ family", {{"👨\u200D👩\u200D👧", 1}}},
        {"ZWJ with presentation selector", {{"🏳️\u200D🌈", 1}, {"a", 0}}},
        {"flag pairs, odd indicator alone", {{"🇨🇳", 1}, {"🇺🇸", 1}, {"🇯", 1}}},
        {"keycaps", {{"1️⃣", 1}, {"2", 0}, {"#⃣", 1}}},
        {"text presentation", {{"❤️", 1}, {"↑︎", 1}}},
        {"subdivision flag",
         {{"🏴\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", 1}}},
        {"joiner between Chinese stands alone", {{"中", 0}, {"\u200D", 1}, {"国", 0}}},
        {"joiner at the end", {{"😀", 1}, {"\u200D", 1}}},
        {"zero width, NBSP, yen, copyright",
         {{"\u200B", 1}, {"\u00A0", 1}, {"¥", 1}, {"©", 1}, {"\uFEFF", 1}}},
        {"rare CJK, Hangul, kana", {{"𠀀", 1}, {"한", 1}, {"국", 1}, {"あ", 0}, {"ゔ", 1}}},
        {"NUL and white space", {{std::string(1, '\0'), 1}, {" ", 0}, {"\t", 0}, {"\r", 0},
                                 {"\n", 0}, {"　", 0}}},
        {"private use", {{"\uE000", 1}, {"x", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectConverted(c.units);
    }
}

// A run of units GBK lacks is decoded kDecodeWindowChars characters at a
// time; a sequence that reads as one symbol stays one unit wherever a window
// ends inside it.
TEST(EngineTextTest, UnitsAcrossDecodingWindowsStayWhole) {
    const std::vector<Unit> sequences = {
        {"👨\u200D👩\u200D👧", 1}, {"中", 0}, {"🏴\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", 1},
        {"🇨🇳", 1}, {"1️⃣", 1}, {"国", 0}, {"😀", 1}, {"\u200D", 1}};
    // With kDecodeWindowChars - 26 to kDecodeWindowChars stand-ins before the
    // 21 characters of the sequences, the first window ends at every place
    // inside them.
    for (size_t before = kDecodeWindowChars - 26; before <= kDecodeWindowChars; ++before) {
        SCOPED_TRACE(before);
        std::vector<Unit> units(before, Unit{"€", 1});
        units.insert(units.end(), sequences.begin(), sequences.end());
        ExpectConverted(units);
    }
}

// The fast path (characters with a GBK code, straight from the bytes) hands
// every other unit to the general path and takes over again after it: on
// every text of three pieces, and with windows ending anywhere in them, it
// gives what the general path alone gives, under both policies.
TEST(EngineTextTest, FastPathAgreesWithTheGeneralPath) {
    const std::vector<std::string> pieces = {
        "a", "\n", std::string(1, '\0'), "中", "，" /* EF lead, as variation selectors */,
        "—" /* E2 lead, as the keycap */, "é", "€", "한", "𠀀", "😀", "\uFE0F", "\u20E3",
        "🏽", "\U000E0067", "\u200D", "🇨", "🇳",
        "\xE4\xB8" /* truncated */, "\x80", "\xED\xA0\x80" /* surrogate */,
        "\xF0\x9F\x98" /* truncated four bytes */, "\xC0\xAF" /* overlong */};
    std::vector<std::string> texts;
    for (const std::string& a : pieces) {
        for (const std::string& b : pieces) {
            for (const std::string& c : pieces) texts.push_back(a + b + c);
        }
    }
    for (size_t before = kDecodeWindowChars - 3; before <= kDecodeWindowChars + 1; ++before) {
        for (const std::string& a : pieces) {
            for (const std::string& b : pieces) texts.push_back(std::string(before, '\0') + a + b);
        }
    }
    // One text reused for every fast conversion, as an analyser does: what a
    // longer text left in it must not show.
    EngineText fast;
    for (const InvalidUtf8 policy : {InvalidUtf8::kError, InvalidUtf8::kReplace}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(::testing::PrintToString(text));
            EngineText general;
            Utf8Error fastError, generalError;
            const bool fastOk = ToEngineText(text, policy, EnginePath::kFast, fast, fastError);
            const bool generalOk =
                ToEngineText(text, policy, EnginePath::kGeneral, general, generalError);
            ASSERT_EQ(fastOk, generalOk);
            if (!fastOk) {
                EXPECT_EQ(fastError.byteOffset, generalError.byteOffset);
                EXPECT_EQ(fastError.reason, generalError.reason);
                continue;
            }
            ASSERT_EQ(fast.gbk, general.gbk);
            ASSERT_EQ(fast.utf8Byte, general.utf8Byte);
            ASSERT_EQ(fast.utf8Char, general.utf8Char);
            ASSERT_EQ(fast.standIns, general.standIns);
        }
    }
}

TEST(EngineTextTest, InvalidUtf8FailsWithItsOffsetOrBecomesAStandIn) {
    const std::string input = "中\xE4\xB8文";  // a truncated 中 between two characters
    EngineText text;
    Utf8Error error;
    EXPECT_FALSE(ToEngineText(input, InvalidUtf8::kError, text, error));
    EXPECT_EQ(error.byteOffset, 3u);

    ASSERT_TRUE(ToEngineText(input, InvalidUtf8::kReplace, text, error));
    EXPECT_EQ(text.gbk, GbkOf("中") + kStandIn + GbkOf("文"));
    EXPECT_EQ(text.utf8Byte, (std::vector<uint32_t>{0, 0, 3, 3, 5, 5, 8}));
    EXPECT_EQ(text.utf8Char, (std::vector<uint32_t>{0, 0, 1, 1, 2, 2, 3}));
}

TEST(EngineTextTest, EmptyTextHasOneAlignmentEntry) {
    EngineText text;
    Utf8Error error;
    ASSERT_TRUE(ToEngineText("", InvalidUtf8::kError, text, error));
    EXPECT_TRUE(text.gbk.empty());
    EXPECT_EQ(text.utf8Byte, std::vector<uint32_t>{0});
    EXPECT_EQ(text.utf8Char, std::vector<uint32_t>{0});
}

}  // namespace
}  // namespace morvexa
