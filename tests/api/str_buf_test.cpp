/*
 * Tests StrBuf, a growable zero-terminated text buffer that starts with 1024 bytes of its own.
 * When text no longer fits, Assign and Append grow the buffer to exactly the new length plus one
 * byte for the terminator. The capacity never falls back after shorter text, except through Free,
 * which drops it to zero. StrBuf arguments are accepted too, including the buffer itself, whether
 * or not that append needs a larger buffer.
 */
#include "api/str_buf.h"

#include <gtest/gtest.h>

#include <string>

namespace morvexa {
namespace {

TEST(StrBufTest, DefaultOwnsEmptyBufferOf1024Bytes) {
    StrBuf s;
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.Capacity(), 1024u);
    EXPECT_STREQ(s.c_str(), "");
}

// Each case gives the capacity expected after assigning that many bytes; 2000 bytes need 2001.
TEST(StrBufTest, AssignGrowsExactlyWhenLengthReachesCapacity) {
    struct Case {
        size_t length;
        uint32_t capacity;
    };
    // The terminating zero needs a byte of its own: 1023 fits, 1024 does not.
    const Case cases[] = {{0, 1024}, {1023, 1024}, {1024, 1025}, {2000, 2001}};
    for (const Case& c : cases) {
        StrBuf s;
        const std::string text(c.length, 'x');
        s.Assign(text.c_str());
        EXPECT_EQ(s.Capacity(), c.capacity) << c.length;
        EXPECT_EQ(s.Length(), c.length);
        EXPECT_EQ(s.c_str(), text);
    }
}

// 2000 + 10 = 2010 bytes, so the buffer grows to 2011, exactly one more than the text.
TEST(StrBufTest, AppendGrowsToTheSumPlusOneAndKeepsTheText) {
    StrBuf s;
    s.Assign(std::string(2000, 'a').c_str());
    s.Append("0123456789");
    EXPECT_EQ(s.Capacity(), 2011u);
    EXPECT_EQ(s.Length(), 2010u);
    EXPECT_EQ(std::string(s.c_str()), std::string(2000, 'a') + "0123456789");

    StrBuf fits;
    fits.Assign(std::string(1000, 'b').c_str());
    fits.Append(std::string(23, 'c').c_str());  // 1023 bytes: still fits
    EXPECT_EQ(fits.Capacity(), 1024u);
    fits.Append("d");  // 1024 bytes: grows
    EXPECT_EQ(fits.Capacity(), 1025u);
    EXPECT_EQ(std::string(fits.c_str()), std::string(1000, 'b') + std::string(23, 'c') + "d");
}

// After 3000 bytes the capacity stays 3001 even for a two-byte text.
TEST(StrBufTest, NeverShrinks) {
    StrBuf s;
    s.Assign(std::string(3000, 'z').c_str());
    s.Assign("ab");
    EXPECT_EQ(s.Capacity(), 3001u);
    EXPECT_EQ(s.Length(), 2u);
    EXPECT_STREQ(s.c_str(), "ab");
}

TEST(StrBufTest, StrBufArgumentsIncludingItself) {
    StrBuf a;
    a.Assign("base");
    StrBuf b;
    b.Assign(a);
    b.Append(a);
    EXPECT_STREQ(b.c_str(), "basebase");

    // Appending a string to itself, without and with growth.
    a.Append(a);
    EXPECT_STREQ(a.c_str(), "basebase");
    StrBuf big;
    const std::string half(700, 'q');
    big.Assign(half.c_str());
    // A self-append with growth: 700 + 700 = 1400 bytes need 1401, and the source text must still
    // be read correctly after the buffer has moved.
    big.Append(big);
    EXPECT_EQ(big.Capacity(), 1401u);
    EXPECT_EQ(std::string(big.c_str()), half + half);
    // Starting at offset 1300 of a 1400-byte text, the tail is 100 bytes, and it is appended from
    // the buffer's own memory.
    big.Append(big.c_str() + 1300);  // a tail of its own text
    EXPECT_EQ(std::string(big.c_str()), half + half + std::string(100, 'q'));
}

TEST(StrBufTest, FreeReleasesAndLaterUseGrowsFromNothing) {
    StrBuf s;
    s.Assign("abc");
    // After Free, c_str still gives an empty string even though the capacity is 0.
    s.Free();
    EXPECT_EQ(s.Capacity(), 0u);
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_STREQ(s.c_str(), "");
    // Growing from nothing follows the same rule: 1 byte plus the terminator gives capacity 2, not
    // the default 1024.
    s.Append("x");
    EXPECT_EQ(s.Capacity(), 2u);
    EXPECT_STREQ(s.c_str(), "x");
}

}  // namespace
}  // namespace morvexa
