/*
 * Tests the document-frequency table. Save writes the document count N and the (word, df) entries,
 * and Load turns each df into ln(N / df), using the median of those values for any word not
 * listed. Save refuses a df outside 1 to N, an empty word and an N of 0. Load refuses a file that
 * is short, long, unsorted, repeated or out of range, and it leaves the table empty when it does.
 * IdfBytes writes the little-endian layout by hand.
 */
#include "lexicon/idf_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/scratch_file.h"

namespace morvexa {
namespace {

using morvexa_test::ScratchFile;

TEST(IdfTable, SavedCountsLoadAsLogRatiosWithTheMedianForOtherWords) {
    // 10 documents: idf = ln(10 / df) = ln 10, ln 5, ln 2, 0; the median of
    // the four (index 2 of the sorted values 0, ln 2, ln 5, ln 10) is ln 5.
    const std::map<std::string, int32_t> df = {{"a", 1}, {"bb", 2}, {"ccc", 5}, {"\xce\xd2", 10}};
    ScratchFile file(".idf");
    ASSERT_TRUE(CIdfTable::Save(df, 10, file.path()));
    CIdfTable table;
    ASSERT_TRUE(table.Load(file.path()));
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table.DocumentCount(), 10);
    EXPECT_DOUBLE_EQ(table.Idf("a"), std::log(10.0));
    EXPECT_DOUBLE_EQ(table.Idf("bb"), std::log(5.0));
    EXPECT_DOUBLE_EQ(table.Idf("ccc"), std::log(2.0));
    EXPECT_DOUBLE_EQ(table.Idf("\xce\xd2"), 0.0);
    EXPECT_DOUBLE_EQ(table.DefaultIdf(), std::log(5.0));
    // Lookup is by whole word: "b" is a prefix of "bb" yet gets the default.
    EXPECT_DOUBLE_EQ(table.Idf("b"), std::log(5.0));   // a prefix of a word is another word
    EXPECT_DOUBLE_EQ(table.Idf("zz"), std::log(5.0));  // past the last word
}

TEST(IdfTable, SaveRefusesCountsOutOfRange) {
    ScratchFile file(".idf");
    EXPECT_FALSE(CIdfTable::Save({{"a", 3}}, 2, file.path()));  // df above N
    // A df must be at least 1, and a word must not be empty.
    EXPECT_FALSE(CIdfTable::Save({{"a", 0}}, 2, file.path()));
    EXPECT_FALSE(CIdfTable::Save({{"", 1}}, 2, file.path()));
    // N must be positive.
    EXPECT_FALSE(CIdfTable::Save({{"a", 1}}, 0, file.path()));
}

// The bytes of a file with N = 4 and the given entries (length, word, df).
std::string IdfBytes(int32_t documents, int32_t entries, const std::vector<std::pair<std::string, int32_t>>& items) {
    std::string out;
    // Writes an int32 as four little-endian bytes.
    auto put32 = [&out](int32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    };
    put32(documents);
    put32(entries);
    for (const auto& [word, df] : items) {
        // Each entry is the word length as a 16-bit little-endian value, then the word's bytes,
        // then its df as an int32.
        out.push_back(static_cast<char>(word.size() & 0xFF));
        out.push_back(static_cast<char>(word.size() >> 8));
        out += word;
        put32(df);
    }
    return out;
}

TEST(IdfTable, LoadRefusesDamagedFiles) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no documents", IdfBytes(0, 1, {{"a", 1}})},
        {"df above N", IdfBytes(4, 1, {{"a", 5}})},
        {"df zero", IdfBytes(4, 1, {{"a", 0}})},
        {"unsorted", IdfBytes(4, 2, {{"b", 1}, {"a", 1}})},
        {"repeated", IdfBytes(4, 2, {{"a", 1}, {"a", 2}})},
        {"empty word", IdfBytes(4, 1, {{"", 1}})},
        {"entries missing", IdfBytes(4, 2, {{"a", 1}})},
        {"bytes left over", IdfBytes(4, 1, {{"a", 1}}) + "x"},
        {"header cut", std::string("\x04\x00\x00", 3)},
    };
    for (const auto& c : cases) {
        ScratchFile file(".idf");
        morvexa_test::WriteFileText(file.path(), c.bytes);
        CIdfTable table;
        EXPECT_FALSE(table.Load(file.path())) << c.what;
        // A refused load leaves the table empty.
        EXPECT_EQ(table.size(), 0u) << c.what;
    }
    CIdfTable table;
    EXPECT_FALSE(table.Load("/nonexistent/CoreDict.idf"));
}

}  // namespace
}  // namespace morvexa
