/*
 * Tests the GBK text predicates: whether a character belongs to a set, counting such characters,
 * the pure-ASCII check, the small-number, year and number-expression classifiers, and the mapping
 * of half-width marks to full-width punctuation. The table tests pass each text with its strlen
 * byte length, so no case may contain a NUL byte, and print the case's note on a mismatch.
 */
#include "segment/text_predicates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace morvexa {
namespace {

// One row of a table test: input bytes, expected predicate result, and a note printed when they
// differ.
struct TextCase {
    const char* text;  // GBK bytes
    bool expected;
    const char* note;
};

// Byte length by strlen, so "" gives 0, which is how the empty number-expression case is passed.
int32_t Len(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

TEST(CharInSet, MembershipIsDecidedByTheFirstOccurrence) {
    // 百千
    const char* magnitudes = "\xB0\xD9\xC7\xA7";
    EXPECT_TRUE(CharInSet(magnitudes, "\xC7\xA7"));   // 千
    EXPECT_FALSE(CharInSet(magnitudes, "\xD9\xC7"));  // straddles 百 and 千
    // An empty query is never a member, although an empty string trivially occurs at offset 0.
    EXPECT_FALSE(CharInSet(magnitudes, ""));
    EXPECT_FALSE(CharInSet(magnitudes, "0"));
    // The bytes A1 C1 first occur straddling the first two characters (odd
    // offset) and only later as the third character: not a member.
    EXPECT_FALSE(CharInSet("\xC1\xA1\xC1\xB0\xA1\xC1", "\xA1\xC1"));
    // The same bytes first occur here at even offset 2, on a character boundary, so they are
    // accepted.
    EXPECT_TRUE(CharInSet("\xC1\xB0\xA1\xC1", "\xA1\xC1"));
}

TEST(CountCharsInSet, CountsOneAndTwoByteCharacters) {
    // "1二a三4" over the ASCII digits: the two digits.
    const char* text = "1\xB6\xFE" "a\xC8\xFD" "4";
    // Text is 7 bytes: 1, a two-byte character, a, a two-byte character, 4. Only the two one-byte
    // digits match the ASCII set.
    EXPECT_EQ(CountCharsInSet("0123456789", text, Len(text)), 2);
    // Over 一二三: the two Chinese numerals.
    EXPECT_EQ(CountCharsInSet("\xD2\xBB\xB6\xFE\xC8\xFD", text, Len(text)), 2);
    // Only the first `length` bytes count.
    EXPECT_EQ(CountCharsInSet("0123456789", text, 1), 1);
    // Empty text with length 0 counts nothing.
    EXPECT_EQ(CountCharsInSet("0123456789", "", 0), 0);
}

TEST(IsAllAscii, RejectsAnyHighByte) {
    EXPECT_TRUE(IsAllAscii("ab12", 4));
    EXPECT_TRUE(IsAllAscii("", 0));
    EXPECT_FALSE(IsAllAscii("a\xB0\xD9", 3));
    // Only the given prefix is checked, so stopping before the high byte gives true.
    EXPECT_TRUE(IsAllAscii("a\xB0\xD9", 1));
}

// The cases pin the limits: at most two one-byte characters, of any kind, and at most three
// two-byte numerals.
TEST(IsSmallNumber, Cases) {
    const TextCase cases[] = {
        {"5", true, "one ASCII digit"},
        {"12", true, "two ASCII digits"},
        {"123", false, "three ASCII digits"},
        {"a", true, "any one-byte text"},
        {"ab", false, "two letters"},
        {"\xD2\xBB", true, "one numeral"},
        {"\xCA\xAE\xCE\xE5", true, "two numerals"},
        {"\xD2\xBB\xB6\xFE\xC8\xFD", true, "three numerals"},
        {"\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4", false, "four numerals"},
        {"\xA3\xB1\xA3\xB2", true, "two full-width digits"},
        {"\xB0\xD9", false, "a magnitude is no small numeral"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(IsSmallNumber(c.text, Len(c.text)), c.expected) << c.note;
    }
}

// Two ASCII digits qualify only from 5 upward and without a leading zero, four digits qualify and
// five do not, while seven digits pass.
TEST(IsYearNumber, Cases) {
    const TextCase cases[] = {
        {"1998", true, "four ASCII digits"},
        {"98", true, "two ASCII digits from 5"},
        {"45", false, "two ASCII digits up to 4"},
        {"04", false, "leading zero"},
        {"12345", false, "five ASCII digits"},
        {"1234567", true, "long number expression"},
        {"\xA3\xB5\xA3\xB6", true, "full-width 56"},
        {"\xA3\xB1\xA3\xB2", false, "full-width 12"},
        {"\xD2\xBB\xBE\xC5", true, "two year numerals"},
        {"\xD2\xBB\xBE\xC5\xA3\xB0", true, "numerals with full-width zero"},
        {"\xD2\xBB", false, "a single numeral"},
        {"\xC7\xA7", true, "thousand"},
        {"\xC7\xAA", true, "thousand, formal"},
        {"\xB0\xD9", false, "hundred"},
        {"\xD2\xBB\xC7\xA7\xC1\xE3\xD2\xBB", true, "one thousand and one"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(IsYearNumber(c.text, Len(c.text)), c.expected) << c.note;
    }
}

// Signs and separators may follow or precede digits, but a leading separator or any trailing
// letter rejects the text, and empty text is accepted.
TEST(IsNumberExpression, Cases) {
    const TextCase cases[] = {
        {"123", true, "ASCII digits"},
        {"12%", true, "percent"},
        {"12\xCD\xF2", true, "magnitude"},
        {"12\xCD\xF2\xD2\xDA", true, "two magnitudes"},
        {"12.5", true, "decimal"},
        {"12.5%", true, "decimal percent"},
        {"+12", true, "ASCII sign"},
        {"\xB5\xDA" "12", true, "ordinal sign"},
        {"\xA3\xB1\xA3\xB2\xA3\xAE\xA3\xB3\xA3\xB4", true, "full-width decimal"},
        {"\xA3\xB1\xA3\xA5", true, "full-width percent"},
        {".5", false, "starts with a separator"},
        {"12a", false, "trailing letter"},
        {"\xD2\xBB\xB6\xFE", false, "Chinese numerals"},
        {"\xB0\xD9\xC7\xA7", true, "only magnitudes"},
        {"12\xCD\xF2" "a", false, "letter after a magnitude"},
        {"", true, "empty"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(IsNumberExpression(c.text, Len(c.text)), c.expected) << c.note;
    }
}

// keys and forms run in parallel: key i maps to the two bytes at forms + 2 * i.
TEST(ToFullWidthPunct, MapsEveryMark) {
    const char* keys = ".,;:?!%(){+}[]/=";
    // 。，；：？！％（）｛＋｝［］／＝
    const char* forms =
        "\xA1\xA3\xA3\xAC\xA3\xBB\xA3\xBA\xA3\xBF\xA3\xA1\xA3\xA5\xA3\xA8\xA3\xA9\xA3\xFB"
        "\xA3\xAB\xA3\xFD\xA3\xDB\xA3\xDD\xA3\xAF\xA3\xBD";
    for (int i = 0; keys[i] != 0; ++i) {
        // Filled with 'x' so that std::string(out) only stops if the function writes the
        // terminating NUL in out[2].
        char out[3] = {'x', 'x', 'x'};
        ASSERT_TRUE(ToFullWidthPunct(keys[i], out)) << keys[i];
        EXPECT_EQ(std::string(out), std::string(forms + 2 * i, 2)) << keys[i];
    }
}

TEST(ToFullWidthPunct, OtherBytesStayAsTheyAre) {
    // NUL is included to show that even the zero byte is echoed back with a false result.
    for (char ch : {'a', '"', '\'', '-', '\0'}) {
        char out[3] = {'x', 'x', 'x'};
        EXPECT_FALSE(ToFullWidthPunct(ch, out));
        // An unmapped byte is copied unchanged into out[0], followed by a terminating NUL.
        EXPECT_EQ(out[0], ch);
        EXPECT_EQ(out[1], 0);
    }
}

}  // namespace
}  // namespace morvexa
