// Granularity and field dictionary merging on hand-made sentences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bare_engine.h"

namespace {

using morvexa::WordItem;
using namespace morvexa_test;

// Tests MergeByDictionary, which rewrites a segmented sentence into an output array. Where a
// dictionary word spells exactly the text of one or more consecutive items, those items become one
// item that takes the given mark and a tag from the tag table. Every other item is copied. Each
// test builds a dictionary with MakeDict and a tag table, merges, and compares the items between
// the begin and end items with an Expected list. The last test chains a granularity pass and a
// field pass, and checks that merging into the input array matches merging into a second array.
constexpr uint8_t kFieldMark = morvexa::kMarkRecognisedWord;

// One output item as a test expects it. In the cases below, wordId -1 appears on items made by
// joining several items, while a word equal to one item keeps that item's id.
struct Expected {
    int32_t start;
    int32_t end;
    int32_t wordId;
    uint8_t mark;
    uint8_t tag;
};

// Compares only the items between the begin item at index 0 and the end item at index count - 1,
// so count must be the expected size plus two. For three expected items, count is 5 and out[1] to
// out[3] are compared.
void ExpectItems(const std::vector<WordItem>& out, int32_t count,
                 const std::vector<Expected>& expected) {
    ASSERT_EQ(count, static_cast<int32_t>(expected.size()) + 2);
    for (size_t i = 0; i < expected.size(); ++i) {
        // i + 1 is the output index, so a failure names the item as it sits in out.
        SCOPED_TRACE("item " + std::to_string(i + 1));
        const WordItem& item = out[i + 1];
        EXPECT_EQ(item.start, expected[i].start);
        EXPECT_EQ(item.end, expected[i].end);
        EXPECT_EQ(item.wordId, expected[i].wordId);
        EXPECT_EQ(item.mark, expected[i].mark);
        EXPECT_EQ(item.tag, expected[i].tag);
    }
}

// Each test merges the fixed sentence into out and reads the item count back from outCount.
class MergeTest : public ::testing::Test {
protected:
    // "abcdefg" as a | bc | d | efg, core ids 10..13, tags a, v, n, m, mark 7.
    const char* text = "abcdefgh";
    // The sentence holds the four items plus the begin and end items MakeSentence adds, six
    // entries in all. The items end at byte 7, so the text's eighth byte, h, is text that no item
    // covers.
    std::vector<WordItem> sentence = MakeSentence(
        {{1, 10, kTagA, 7}, {2, 11, kTagV, 7}, {1, 12, kTagN, 7}, {3, 13, kTagM, 7}});
    BareStores stores;
    std::unique_ptr<morvexa::CMainSystem> engine = stores.Engine();
    // The items are default-constructed. The copy test relies on out[0].start still reading -1
    // after a merge.
    std::vector<WordItem> out = std::vector<WordItem>(sentence.size() + 1);
    // A value no merge returns, so a test can tell whether outCount was written.
    int32_t outCount = -5;

    // Returns the output item count, which the merge also stores in outCount.
    int32_t Merge(const morvexa::CPDAT* dict, const morvexa::CPOS* tags, uint8_t mark) {
        return engine->MergeByDictionary(text, sentence.data(),
                                         static_cast<int32_t>(sentence.size()), out.data(),
                                         outCount, dict, tags, mark);
    }
};

TEST_F(MergeTest, WithoutDictionaryCopiesTheSentence) {
    // With no dictionary, every entry of the sentence is copied, so the count equals the sentence
    // size, 6.
    EXPECT_EQ(Merge(nullptr, nullptr, kFieldMark), static_cast<int32_t>(sentence.size()));
    EXPECT_EQ(outCount, static_cast<int32_t>(sentence.size()));
    for (size_t i = 1; i < sentence.size(); ++i) {
        EXPECT_EQ(out[i].wordId, sentence[i].wordId);
        EXPECT_EQ(out[i].start, sentence[i].start);
        EXPECT_EQ(out[i].end, sentence[i].end);
        EXPECT_EQ(out[i].weight, sentence[i].weight);
        EXPECT_EQ(out[i].mark, sentence[i].mark);
        EXPECT_EQ(out[i].tag, sentence[i].tag);
    }
    EXPECT_EQ(out[0].start, -1) << "entry 0 is not written";
}

// The items are a [0,1), bc [1,3), d [3,4) and efg [4,7). A word joins items only when it starts
// and ends on item boundaries inside the sentence. abc spans two items, and abcd spans three and
// beats abc. ab ends at byte 2 inside bc. defgh ends at byte 8, past the end item at 7.
TEST_F(MergeTest, DictionaryWordsJoinOnlyExactlyCoveredItems) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        uint8_t mark;
        std::vector<Expected> expected;
    };
    const std::vector<Case> cases = {
        {"two items joined",
         {"abc"},
         kFieldMark,
         {{0, 3, -1, kFieldMark, kTagV}, {3, 4, 12, 7, kTagN}, {4, 7, 13, 7, kTagM}}},
        {"the longest word wins",
         {"abc", "abcd"},
         0,
         {{0, 4, -1, 0, kTagV}, {4, 7, 13, 7, kTagM}}},
        {"a word ending inside an item joins nothing",
         {"ab"},
         kFieldMark,
         {{0, 1, 10, 7, kTagA}, {1, 3, 11, 7, kTagV}, {3, 4, 12, 7, kTagN}, {4, 7, 13, 7, kTagM}}},
        {"a word equal to one item re-marks and re-tags it",
         {"bc"},
         kFieldMark,
         {{0, 1, 10, 7, kTagA}, {1, 3, 11, kFieldMark, kTagV}, {3, 4, 12, 7, kTagN},
          {4, 7, 13, 7, kTagM}}},
        {"a word running past the sentence end joins nothing",
         {"defgh"},
         kFieldMark,
         {{0, 1, 10, 7, kTagA}, {1, 3, 11, 7, kTagV}, {3, 4, 12, 7, kTagN}, {4, 7, 13, 7, kTagM}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dict = MakeDict(c.words);
        morvexa::CPOS tags;
        std::vector<morvexa::TagEntry> entries;
        std::vector<morvexa::TagSpan> spans;
        // Gives each word a one-entry span holding kTagV, so every dictionary word in these cases
        // is tagged kTagV.
        for (size_t i = 0; i < c.words.size(); ++i) {
            spans.push_back({static_cast<int32_t>(i), 1});
            entries.push_back(morvexa::MakeTagEntry(kTagV, 3));
        }
        ASSERT_TRUE(tags.Assign(entries, spans));
        const int32_t count = Merge(dict.get(), &tags, c.mark);
        EXPECT_EQ(count, outCount);
        ExpectItems(out, outCount, c.expected);
        // Whatever was joined, the end item still starts at byte 7, and the first output item
        // keeps the weight of the sentence's first item.
        EXPECT_EQ(out[outCount - 1].mark, morvexa::kMarkSentenceEnd);
        EXPECT_EQ(out[outCount - 1].start, 7);
        EXPECT_EQ(out[1].weight, sentence[1].weight);
    }
}

TEST_F(MergeTest, MissingTagEntryOrTableGivesTheDefaultTag) {
    auto dict = MakeDict({"abc", "efg"});
    // The first entry is kNoTag, so abc finds no tag and gets the default kTagN, while efg, equal
    // to one item, gets kTagA. With no table at all, both get kTagN but still take the field mark.
    morvexa::CPOS noEntryForFirst = MakeTags({morvexa::kNoTag, kTagA});
    Merge(dict.get(), &noEntryForFirst, kFieldMark);
    EXPECT_EQ(out[1].tag, kTagN) << "no entry for the word";
    EXPECT_EQ(out[3].tag, kTagA);

    Merge(dict.get(), nullptr, kFieldMark);
    EXPECT_EQ(out[1].tag, kTagN) << "tag table failed to load";
    EXPECT_EQ(out[3].tag, kTagN);
    EXPECT_EQ(out[3].mark, kFieldMark);
}

TEST_F(MergeTest, InPlaceMergingEqualsMergingIntoAnotherArray) {
    const char* letters = "abcdefghij";
    // Ten one-byte items, a to j with ids 20 to 29. With the begin and end items, n is 12.
    std::vector<WordItem> items = MakeSentence({{1, 20, kTagA}, {1, 21, kTagA}, {1, 22, kTagA},
                                                {1, 23, kTagA}, {1, 24, kTagA}, {1, 25, kTagA},
                                                {1, 26, kTagA}, {1, 27, kTagA}, {1, 28, kTagA},
                                                {1, 29, kTagA}});
    auto granularity = MakeDict({"bc"});
    morvexa::CPOS granularityTags = MakeTags({kTagM});
    auto field = MakeDict({"abc", "de", "fghi", "j"});
    morvexa::CPOS fieldTags = MakeTags({kTagV, kTagN, kTagW, kTagM});
    const int32_t n = static_cast<int32_t>(items.size());

    std::vector<WordItem> merged(items.size());
    int32_t mergedCount = 0;
    engine->MergeByDictionary(letters, items.data(), n, merged.data(), mergedCount,
                              granularity.get(), &granularityTags, 0);
    // The granularity pass joins b and c, leaving 9 items plus begin and end: 11, which is n - 1.
    ASSERT_EQ(mergedCount, n - 1);

    std::vector<WordItem> separate(items.size());
    int32_t separateCount = 0;
    // In the field pass, abc covers a and the joined bc, de covers two items and fghi four. j
    // equals one item, so it keeps id 29 and only takes the mark and tag.
    engine->MergeByDictionary(letters, merged.data(), mergedCount, separate.data(),
                              separateCount, field.get(), &fieldTags, kFieldMark);

    int32_t inPlaceCount = mergedCount;
    // The same array is both input and output; the result must equal the two-array merge above.
    engine->MergeByDictionary(letters, merged.data(), mergedCount, merged.data(), inPlaceCount,
                              field.get(), &fieldTags, kFieldMark);

    const std::vector<Expected> expected = {{0, 3, -1, kFieldMark, kTagV},
                                            {3, 5, -1, kFieldMark, kTagN},
                                            {5, 9, -1, kFieldMark, kTagW},
                                            {9, 10, 29, kFieldMark, kTagM}};
    ExpectItems(separate, separateCount, expected);
    ExpectItems(merged, inPlaceCount, expected);
    EXPECT_EQ(merged[inPlaceCount - 1].start, 10);
    EXPECT_EQ(merged[inPlaceCount - 1].mark, morvexa::kMarkSentenceEnd);
}

}  // namespace
