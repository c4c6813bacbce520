/*
 * Checks ExtractKeywords, which folds the records of an analysed text into one record per distinct
 * word text. It weights each word by its count, tag and byte length and writes the words out
 * heaviest first. KeywordWeight, PartitionByWeight and SortByWeight are also tested alone.
 * Analysis builds the text and its records word by word. NumberedMap lets a test pick a tag code
 * by its name "t<k>". Extract runs the extraction into a buffer one record longer than the input
 * and trims it to the count written.
 */
#include "keywords/keywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lexicon/pos_map.h"

namespace morvexa {
namespace {

// A map whose tag code k is named "t<k>", for k = 0 .. 89.
CPOSmap NumberedMap() {
    std::vector<std::string> names;
    for (int k = 0; k < 90; ++k) names.push_back("t" + std::to_string(k));
    CPOSmap map;
    EXPECT_TRUE(map.Assign(names));
    return map;
}

std::string Tag(int code) { return "t" + std::to_string(code); }

// An analysed text built from word occurrences, with one record per
// occurrence; wordId holds the occurrence number so records can be told apart.
struct Analysis {
    std::string text;
    std::vector<WordResult> records;

    // start is the text's length before the word is appended. The tag field is zeroed, then gets
    // at most sizeof r.tag bytes, so a tag that fills the field has no terminating zero. A weight
    // of -1 marks input records, so any output weight is one the extraction wrote.
    void Add(const std::string& word, const std::string& tag) {
        WordResult r{};
        r.start = static_cast<int32_t>(text.size());
        r.length = static_cast<int32_t>(word.size());
        std::memset(r.tag, 0, sizeof r.tag);
        std::memcpy(r.tag, tag.data(), std::min<size_t>(tag.size(), sizeof r.tag));
        r.tagIndex = 0;
        r.wordId = static_cast<int32_t>(records.size());
        r.kind = 0;
        r.weight = -1;
        text += word;
        records.push_back(r);
    }
    void AddTimes(const std::string& word, const std::string& tag, int times) {
        for (int i = 0; i < times; ++i) Add(word, tag);
    }
};

struct Extracted {
    int32_t result = -1;
    std::vector<WordResult> keywords;
};

Extracted Extract(const Analysis& a, const CPOSmap* map) {
    Extracted out;
    // The count starts at -1, and the buffer is trimmed only when a count was written; out.result
    // carries the return value.
    std::vector<WordResult> buffer(a.records.size() + 1);
    int32_t count = -1;
    out.result = ExtractKeywords(a.text.c_str(), static_cast<int32_t>(a.records.size()),
                                 a.records.data(), buffer.data(), &count, map);
    if (count >= 0) buffer.resize(static_cast<size_t>(count));
    out.keywords = buffer;
    return out;
}

std::string TextOf(const Analysis& a, const WordResult& r) {
    return a.text.substr(static_cast<size_t>(r.start), static_cast<size_t>(r.length));
}

TEST(KeywordsTest, WeightRulesPerTagAndLength) {
    struct Case {
        const char* name;
        std::string tag;
        int occurrences;
        int length;
        int32_t weight;
    };
    // Together the cases give the rule. The weight starts as the occurrence count. Tags 24, 29, 31
    // and 52 double it. Tags 34, 36, 54, 67 and 78, and tags the map does not know, divide it by
    // ten, rounding down. A word under 4 bytes is also divided by ten, after any doubling, so 30
    // occurrences of a 2-byte t24 word give 60, then 6. "T24" weighing 10 shows that IndexOf
    // ignores letter case.
    const std::vector<Case> cases = {
        {"tag 24 doubles a 4-byte word", Tag(24), 5, 4, 10},
        {"tag 24 on a 2-byte word", Tag(24), 5, 2, 1},
        {"ordinary one-character word", Tag(0), 9, 2, 0},
        {"ordinary 4-byte word", Tag(0), 9, 4, 9},
        {"3 bytes are short", Tag(0), 20, 3, 2},
        {"tag 29", Tag(29), 3, 6, 6},
        {"tag 31", Tag(31), 3, 6, 6},
        {"tag 52", Tag(52), 3, 6, 6},
        {"tag 34", Tag(34), 20, 4, 2},
        {"tag 36", Tag(36), 17, 4, 1},
        {"tag 33 unchanged", Tag(33), 20, 4, 20},
        {"tag 37 unchanged", Tag(37), 20, 4, 20},
        {"tag 53 unchanged", Tag(53), 20, 4, 20},
        {"tag 54", Tag(54), 20, 4, 2},
        {"tag 67", Tag(67), 8, 4, 0},
        {"tag 68 unchanged", Tag(68), 20, 4, 20},
        {"tag 77 unchanged", Tag(77), 20, 4, 20},
        {"tag 78", Tag(78), 20, 4, 2},
        {"tag name not in the map", "zz", 25, 4, 2},
        {"tag name in another letter case", "T24", 5, 4, 10},
        {"empty tag counts as n (not in this map)", "", 25, 4, 2},
        {"doubled, then short", Tag(24), 30, 2, 6},
    };
    const CPOSmap map = NumberedMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Analysis a;
        a.AddTimes(std::string(static_cast<size_t>(c.length), 'w'), c.tag, c.occurrences);
        const Extracted e = Extract(a, &map);
        ASSERT_EQ(e.result, 1);
        ASSERT_EQ(e.keywords.size(), 1u);
        EXPECT_EQ(e.keywords[0].weight, c.weight);
        EXPECT_EQ(KeywordWeight(c.occurrences, map.IndexOf(c.tag.c_str()), c.length), c.weight);
    }
}

TEST(KeywordsTest, OneRecordPerWordWeightedWithTheLastTag) {
    const CPOSmap map = NumberedMap();
    Analysis a;
    a.Add("\xD6\xD0\xB9\xFA", Tag(0));   // first occurrence, ordinary tag
    a.Add("\xC8\xCB\xC3\xF1", Tag(0));
    // The word occurs twice, so its count is 2, and its last tag, t24, doubles that to 4 although
    // the first occurrence was t0.
    a.Add("\xD6\xD0\xB9\xFA", Tag(24));  // last occurrence doubles
    const Extracted e = Extract(a, &map);
    ASSERT_EQ(e.result, 1);
    ASSERT_EQ(e.keywords.size(), 2u);
    const WordResult& top = e.keywords[0];
    EXPECT_EQ(TextOf(a, top), "\xD6\xD0\xB9\xFA");
    EXPECT_EQ(top.weight, 4);
    // The kept record is the first occurrence's, weight aside.
    WordResult expected = a.records[0];
    expected.weight = 4;
    // Comparing the whole record, tag field and wordId included, shows the output is the first
    // occurrence's record with only the weight replaced.
    EXPECT_EQ(std::memcmp(&top, &expected, sizeof top), 0);
    EXPECT_EQ(e.keywords[1].wordId, 1);
    EXPECT_EQ(e.keywords[1].weight, 1);
}

TEST(KeywordsTest, RecordsThatCannotBeCountedAreSkipped) {
    const CPOSmap map = NumberedMap();
    Analysis a;
    a.AddTimes("word", Tag(0), 2);
    a.Add("abcd", "toolongt");           // 8-byte tag, no terminating zero in the field
    a.Add("abcd", "tagseven");           // also 8 bytes
    a.AddTimes("wxyz", "abcdefg", 30);   // 7-byte tag: accepted, not in the map
    // Each bad record is a copy of the first "word" record, so word's weight staying 2 shows none
    // of them was counted. The two records with 8-byte tags are dropped too: wxyz is 30
    // occurrences with an unknown tag, divided by ten.
    WordResult outside = a.records[0];
    outside.start = static_cast<int32_t>(a.text.size()) - 1;  // runs past the text
    outside.length = 4;
    a.records.push_back(outside);
    WordResult negative = a.records[0];
    negative.start = -2;
    a.records.push_back(negative);
    WordResult empty = a.records[0];
    empty.length = 0;
    a.records.push_back(empty);

    const Extracted e = Extract(a, &map);
    ASSERT_EQ(e.result, 1);
    ASSERT_EQ(e.keywords.size(), 2u);
    EXPECT_EQ(TextOf(a, e.keywords[0]), "wxyz");
    EXPECT_EQ(e.keywords[0].weight, 3);
    EXPECT_EQ(TextOf(a, e.keywords[1]), "word");
    EXPECT_EQ(e.keywords[1].weight, 2);
}

TEST(KeywordsTest, LongWordsAndWordsWithBlanksAreCountedWhole) {
    const CPOSmap map = NumberedMap();
    const std::string longA = std::string(1500, 'q') + "A";
    const std::string longB = std::string(1500, 'q') + "B";
    Analysis a;
    a.AddTimes(longA, Tag(0), 3);
    a.Add(longB, Tag(0));
    a.AddTimes("ab cd", Tag(0), 2);
    a.Add("ab ce", Tag(0));
    a.Add(" ", Tag(0));
    const Extracted e = Extract(a, &map);
    ASSERT_EQ(e.result, 1);
    // The two 1501-byte words differ only in their last byte and stay apart, and a blank inside a
    // word does not split it. The lone blank is one byte long, so it is short: 1 divided by ten
    // gives 0.
    ASSERT_EQ(e.keywords.size(), 5u);
    std::vector<std::pair<std::string, int32_t>> got;
    for (const WordResult& k : e.keywords) got.emplace_back(TextOf(a, k), k.weight);
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {longA, 3}, {"ab cd", 2}, {longB, 1}, {"ab ce", 1}, {" ", 0}};
    EXPECT_EQ(got, expected);
}

// With no map every tag is unknown, so 30 occurrences of a t24 word give 3 rather than 60.
TEST(KeywordsTest, NullMapKnowsNoTag) {
    Analysis a;
    a.AddTimes("abcd", Tag(24), 30);
    const Extracted e = Extract(a, nullptr);
    ASSERT_EQ(e.keywords.size(), 1u);
    EXPECT_EQ(e.keywords[0].weight, 3);
}

TEST(KeywordsTest, InvalidArgumentsWriteNothing) {
    const CPOSmap map = NumberedMap();
    Analysis a;
    a.Add("abcd", Tag(0));
    WordResult out[2];
    // The 0x5A fill and the count of 77 show that a zero or negative count, or any null pointer,
    // returns 0 before anything is written.
    std::memset(out, 0x5A, sizeof out);
    int32_t count = 77;
    const int32_t n = static_cast<int32_t>(a.records.size());
    EXPECT_EQ(ExtractKeywords(a.text.c_str(), 0, a.records.data(), out, &count, &map), 0);
    EXPECT_EQ(ExtractKeywords(a.text.c_str(), -1, a.records.data(), out, &count, &map), 0);
    EXPECT_EQ(ExtractKeywords(nullptr, n, a.records.data(), out, &count, &map), 0);
    EXPECT_EQ(ExtractKeywords(a.text.c_str(), n, nullptr, out, &count, &map), 0);
    EXPECT_EQ(ExtractKeywords(a.text.c_str(), n, a.records.data(), nullptr, &count, &map), 0);
    EXPECT_EQ(ExtractKeywords(a.text.c_str(), n, a.records.data(), out, nullptr, &map), 0);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(out[0].start, 0x5A5A5A5A);
}

// wordId keeps the input position and start is 100 more than it, so after a sort start == 100 +
// wordId proves whole records moved, not just their weights.
std::vector<WordResult> WithWeights(const std::vector<int32_t>& weights) {
    std::vector<WordResult> records(weights.size());
    for (size_t i = 0; i < weights.size(); ++i) {
        records[i] = WordResult{};
        records[i].wordId = static_cast<int32_t>(i);
        records[i].start = static_cast<int32_t>(100 + i);
        records[i].weight = weights[i];
    }
    return records;
}

std::vector<int32_t> Ids(const std::vector<WordResult>& records) {
    std::vector<int32_t> ids;
    for (const WordResult& r : records) ids.push_back(r.wordId);
    return ids;
}

TEST(KeywordsTest, SortOrderOfEqualWeightsFollowsThePartitioning) {
    struct Case {
        std::vector<int32_t> weights;
        std::vector<int32_t> order;  // input positions, in output order
    };
    // Output is heaviest first, and equal weights need not keep their order: in {5, 5, 7} the two
    // 5s come out reversed, while in {3, 3, 3} they stay put. A change to the partition step
    // changes these expected orders.
    const std::vector<Case> cases = {
        {{5, 5, 7}, {2, 1, 0}},
        {{5, 7, 5}, {1, 0, 2}},
        {{3, 3, 3}, {0, 1, 2}},
        {{4}, {0}},
        {{2, 9, 2, 4, 9, 1, 4, 2, 0, 9}, {9, 1, 4, 3, 6, 2, 0, 7, 5, 8}},
        {{-1, 0, -5, 3}, {3, 1, 0, 2}},
    };
    for (const Case& c : cases) {
        std::vector<WordResult> records = WithWeights(c.weights);
        SortByWeight(records.data(), 0, static_cast<int32_t>(records.size()) - 1);
        EXPECT_EQ(Ids(records), c.order);
        for (const WordResult& r : records) {
            EXPECT_EQ(r.start, 100 + r.wordId);  // whole records move
            EXPECT_EQ(r.weight, c.weights[static_cast<size_t>(r.wordId)]);
        }
    }
}

// The record at the low end (id 0, weight 5) is the pivot and lands at the returned index 2. The
// heavier 9 and 8 come before it, and the equal 5 and the lighter 1 and 2 after it.
TEST(KeywordsTest, PartitionMovesRecordsThroughThePivotHole) {
    std::vector<WordResult> records = WithWeights({5, 1, 8, 5, 9, 2});
    const int32_t p = PartitionByWeight(records.data(), 0, 5);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(Ids(records), (std::vector<int32_t>{4, 2, 0, 3, 1, 5}));
}

TEST(KeywordsTest, SortsSubrangesAndLargeInputs) {
    std::vector<WordResult> records = WithWeights({1, 2, 3, 4, 5});
    // Bounds are inclusive: only positions 1 to 3 are sorted, and ids 0 and 4 stay at the ends.
    SortByWeight(records.data(), 1, 3);
    EXPECT_EQ(Ids(records), (std::vector<int32_t>{0, 3, 2, 1, 4}));

    std::vector<int32_t> weights;
    uint32_t state = 12345;
    for (int i = 0; i < 5000; ++i) {
        // A fixed-seed sequence gives 5000 weights in 0..49, many of them equal, so every run
        // sorts the same input.
        state = state * 1103515245u + 12345u;
        weights.push_back(static_cast<int32_t>((state >> 16) % 50));
    }
    for (int i = 0; i < 3000; ++i) weights.push_back(i);  // an ascending run
    records = WithWeights(weights);
    SortByWeight(records.data(), 0, static_cast<int32_t>(records.size()) - 1);
    std::vector<int32_t> ids = Ids(records);
    for (size_t i = 1; i < records.size(); ++i) {
        ASSERT_GE(records[i - 1].weight, records[i].weight) << i;
    }
    // Finding the sorted ids to be 0..N-1 shows every record is still there exactly once.
    std::sort(ids.begin(), ids.end());
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], static_cast<int32_t>(i));
}

}  // namespace
}  // namespace morvexa
