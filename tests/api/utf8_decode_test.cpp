// Strict UTF-8 decoding: the boundaries of every sequence length, and each
// kind of invalid input with the offset it is reported at.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "api/text/utf8_decode.h"

namespace morvexa {
namespace {

// offset is the running sum of lengths, so U+0800 must start at byte 6 (1 + 1 + 2 + 2) and U+10000
// at byte 18.
TEST(Utf8DecodeTest, DecodesTheFirstAndLastCodePointOfEachLength) {
    // These are the first and last code point of each length, with 0xD7FF and 0xE000 on either
    // side of the surrogate range, which is skipped.
    const char32_t points[] = {0x0, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFF,
                               0x10000, 0x10FFFF};
    std::string text;
    for (char32_t cp : points) AppendUtf8(cp, text);
    std::vector<Utf8Char> chars;
    Utf8Error error;
    ASSERT_TRUE(DecodeUtf8(text, InvalidUtf8::kError, chars, error)) << error.reason;
    ASSERT_EQ(chars.size(), std::size(points));
    uint32_t offset = 0;
    const uint32_t lengths[] = {1, 1, 2, 2, 3, 3, 3, 3, 4, 4};
    for (size_t i = 0; i < chars.size(); ++i) {
        EXPECT_EQ(chars[i].codePoint, points[i]);
        EXPECT_EQ(chars[i].byteStart, offset);
        EXPECT_EQ(chars[i].byteLength, lengths[i]);
        offset += lengths[i];
    }
}

struct InvalidCase {
    const char* name;
    std::string text;
    size_t offset;        // reported under InvalidUtf8::kError
    const char* reason;
    std::vector<char32_t> replaced;  // the decoding under InvalidUtf8::kReplace
};

TEST(Utf8DecodeTest, InvalidSequencesAreReportedAtTheirOffsetOrReplaced) {
    const char32_t R = kReplacementCharacter;
    // Under kReplace a truncated or incomplete sequence becomes one U+FFFD. Overlong and surrogate
    // sequences, code points above U+10FFFF and stray continuation bytes become one per byte, so
    // "\xF0\x8F\xBF\xBF" gives four.
    const InvalidCase cases[] = {
        {"truncated at the end", "ab\xE4\xB8", 2, "truncated sequence", {U'a', U'b', R}},
        {"four-byte cut short", "\xF0\x9F\x98", 0, "truncated sequence", {R}},
        {"lead before ASCII", "x\xE4\xB8y", 1, "incomplete sequence", {U'x', R, U'y'}},
        {"stray continuation", "\x80\xBF", 0, "unexpected continuation byte", {R, R}},
        {"overlong two-byte", "a\xC0\xAF", 1, "overlong encoding", {U'a', R, R}},
        {"overlong three-byte", "\xE0\x80\xAF", 0, "overlong encoding", {R, R, R}},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, "overlong encoding", {R, R, R, R}},
        {"surrogate", "\xE4\xB8\xAD\xED\xA0\x80", 3, "surrogate code point", {U'中', R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, "code point above U+10FFFF", {R, R, R, R}},
        {"lead byte F5", "\xF5\x80", 0, "code point above U+10FFFF", {R, R}},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Utf8Char> chars;
        Utf8Error error;
        EXPECT_FALSE(DecodeUtf8(c.text, InvalidUtf8::kError, chars, error));
        // The offset is where the faulty sequence begins: 3 for the surrogate, after the three
        // bytes of the first character.
        EXPECT_EQ(error.byteOffset, c.offset);
        EXPECT_EQ(error.reason, c.reason);

        ASSERT_TRUE(DecodeUtf8(c.text, InvalidUtf8::kReplace, chars, error));
        std::vector<char32_t> points;
        // covered adds up byteLength in order, so the characters must cover the input with no gap
        // or overlap and end at text.size().
        uint32_t covered = 0;
        for (const Utf8Char& ch : chars) {
            points.push_back(ch.codePoint);
            EXPECT_EQ(ch.byteStart, covered);
            covered += ch.byteLength;
        }
        EXPECT_EQ(points, c.replaced);
        EXPECT_EQ(covered, c.text.size());
    }
}

}  // namespace
}  // namespace morvexa
