/*
 * Checks ComputeFingerprint, which joins the texts of keyword records into one string and hashes
 * it with HashBytes. Keywords lays the given words end to end and makes one record per word, so
 * each expected fingerprint is HashBytes of a hand-built join. The cases fix the order of the
 * join, the 199-byte cut, the inputs that give zero, and the records that point outside the text.
 */
#include "keywords/fingerprint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvexa {
namespace {

// Keyword records over a text made of the given keyword texts, in order.
struct Keywords {
    std::string text;
    std::vector<WordResult> records;

    explicit Keywords(const std::vector<std::string>& words) {
        for (const std::string& w : words) {
            WordResult r{};
            r.start = static_cast<int32_t>(text.size());
            r.length = static_cast<int32_t>(w.size());
            text += w;
            records.push_back(r);
        }
    }
    int32_t Fingerprint() const {
        return ComputeFingerprint(text.c_str(), records.data(), static_cast<int32_t>(records.size()));
    }
};

std::vector<std::string> Numbered(int n) {
    std::vector<std::string> words;
    for (int i = 1; i <= n; ++i) words.push_back("K" + std::to_string(i) + "|");
    return words;
}

// The hash is h = h * 31 + byte, starting from 0, with bytes read unsigned: "abc" gives (97 * 31 +
// 98) * 31 + 99 = 96354.
TEST(FingerprintTest, HashBytes) {
    EXPECT_EQ(HashBytes("abc"), 96354);
    EXPECT_EQ(HashBytes("\xD6\xD0\xB9\xFA"), 6581147);
    EXPECT_EQ(HashBytes(""), 0);
    EXPECT_EQ(HashBytes(nullptr), 0);
    // Wraps modulo 2^32 and reads the result as signed: 31^7 * 'z' overflows.
    uint32_t h = 0;
    for (int i = 0; i < 8; ++i) h = h * 31u + 'z';
    EXPECT_EQ(HashBytes("zzzzzzzz"), static_cast<int32_t>(h));
    EXPECT_LT(HashBytes("zzzzzzzz"), 0);
}

// The join takes up to six records from the front in order, then up to six from the back in
// reverse. With 7 keywords that is K1..K6, then K7 down to K2, and a single keyword appears twice.
TEST(FingerprintTest, JoinsFrontAndBackKeywords) {
    struct Case {
        int keywords;
        std::string joined;
    };
    const std::vector<Case> cases = {
        {1, "K1|K1|"},
        {3, "K1|K2|K3|K3|K2|K1|"},
        {7, "K1|K2|K3|K4|K5|K6|K7|K6|K5|K4|K3|K2|"},
        {13, "K1|K2|K3|K4|K5|K6|K13|K12|K11|K10|K9|K8|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keywords);
        const Keywords k(Numbered(c.keywords));
        EXPECT_EQ(k.Fingerprint(), HashBytes(c.joined.c_str()));
    }
}

// a, b, b, a makes 360 bytes, of which the hash sees 199: all 150 a's and 49 b's.
TEST(FingerprintTest, LongKeywordTextsAreCutAtTheBuffer) {
    const std::string a(150, 'a');
    const std::string b(30, 'b');
    const Keywords two({a, b});
    // a b b a, cut after 199 bytes.
    const std::string joined = (a + b + b + a).substr(0, 199);
    EXPECT_EQ(two.Fingerprint(), HashBytes(joined.c_str()));

    std::string huge;
    for (int i = 0; i < 5000; ++i) huge += static_cast<char>('a' + i % 26);
    const Keywords one({huge});
    EXPECT_EQ(one.Fingerprint(), HashBytes(huge.substr(0, 199).c_str()));
}

// A zero or negative count, null text or null records give 0, and two empty keywords join to an
// empty string, whose hash is 0.
TEST(FingerprintTest, NothingToHashGivesZero) {
    const Keywords k(Numbered(2));
    EXPECT_EQ(ComputeFingerprint(k.text.c_str(), k.records.data(), 0), 0);
    EXPECT_EQ(ComputeFingerprint(k.text.c_str(), k.records.data(), -1), 0);
    EXPECT_EQ(ComputeFingerprint(k.text.c_str(), nullptr, 2), 0);
    EXPECT_EQ(ComputeFingerprint(nullptr, k.records.data(), 2), 0);
    const Keywords empty({"", ""});
    EXPECT_EQ(empty.Fingerprint(), 0);
}

// The out-of-range record sits between the two good ones and is skipped at both ends of the join:
// "ab", "cd", then "cd", "ab".
TEST(FingerprintTest, KeywordsOutsideTheTextAddNothing) {
    Keywords k({"ab", "cd"});
    WordResult outside{};
    outside.start = 3;
    outside.length = 5;  // past the end of "abcd"
    k.records.insert(k.records.begin() + 1, outside);
    EXPECT_EQ(k.Fingerprint(), HashBytes("abcdcdab"));
}

}  // namespace
}  // namespace morvexa
