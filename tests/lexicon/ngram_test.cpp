/*
 * Tests the unigram and bigram count tables, both stored as little-endian int32 values. A unigram
 * file holds the word count, max id and total, followed by maxId + 1 frequencies. A bigram file
 * holds the pair count and word count, then the (nextId, count) pairs, then one (first, last)
 * range of pair indices per word, so the pairs after a word form a run ordered by nextId. For each
 * table the tests load hand-built bytes and save them back unchanged, read 0 for out-of-range ids,
 * and refuse damaged files while keeping the earlier contents. Bigram lookups are also checked
 * through an index whose keys widen from 32 to 64 bits past 65535 paired words, and against a
 * plain scan of the runs over random tables.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "lexicon/bigram.h"
#include "lexicon/text_file.h"
#include "lexicon/unigram.h"
#include "support/scratch_file.h"
#include "support/store_file_cases.h"

namespace morvexa {
namespace {

using morvexa_test::DamagedFileCase;
using morvexa_test::ExpectDamagedFilesRefused;
using morvexa_test::ScratchFile;

// Packs each value as four little-endian bytes, the layout both table files use.
std::vector<uint8_t> Int32s(const std::vector<int32_t>& values) {
    std::vector<uint8_t> bytes;
    for (int32_t value : values) AppendLE32(&bytes, value);
    return bytes;
}

// ---- unigram ----

// wordCount 3, maxId 3 (one stored frequency beyond the word count), total 100.
const std::vector<int32_t> kUnigramFile = {3, 3, 100, 10, 20, 70, 5};

// The fourth stored frequency, 5, belongs to id 3, which lies beyond the word count and is
// therefore not checked here.
void ExpectSampleUnigram(const CUnigram& table) {
    EXPECT_EQ(table.WordCount(), 3);
    EXPECT_EQ(table.MaxId(), 3);
    EXPECT_EQ(table.Total(), 100);
    EXPECT_EQ(table.Frequency(0), 10);
    EXPECT_EQ(table.Frequency(1), 20);
    EXPECT_EQ(table.Frequency(2), 70);
}

TEST(CUnigramTest, LoadsHandWrittenFileAndSavesTheSameBytes) {
    ScratchFile source(".unig");
    ScratchFile copy("_copy.unig");
    ASSERT_TRUE(WriteFileBytes(source.path(), Int32s(kUnigramFile)));
    CUnigram table;
    ASSERT_TRUE(table.Load(source.path()));
    ExpectSampleUnigram(table);

    ASSERT_TRUE(table.Save(copy.path()));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(ReadFileBytes(copy.path(), &saved));
    EXPECT_EQ(saved, Int32s(kUnigramFile));
}

TEST(CUnigramTest, IdsOutsideTheWordCountHaveFrequencyZero) {
    CUnigram table;
    // Assign takes the word count, the total and maxId + 1 frequencies; the MaxId of 3 checked in
    // the sample follows from the four values.
    ASSERT_TRUE(table.Assign(3, 100, {10, 20, 70, 5}));
    ExpectSampleUnigram(table);
    // Lookups answer only for ids 0 to wordCount - 1; any other id, negative or past the end,
    // gives 0.
    EXPECT_EQ(table.Frequency(-1), 0);
    EXPECT_EQ(table.Frequency(3), 0) << "stored beyond wordCount, still outside the lookup range";
    EXPECT_EQ(table.Frequency(4), 0);
    EXPECT_EQ(table.Frequency(INT32_MIN), 0);

    CUnigram empty;
    EXPECT_EQ(empty.Frequency(0), 0);
    EXPECT_EQ(empty.WordCount(), 0);
}

TEST(CUnigramTest, EmptyTableFileLoads) {
    ScratchFile file(".unig");
    // A maxId of -1 means no frequencies are stored, so the file is only the three header values.
    ASSERT_TRUE(WriteFileBytes(file.path(), Int32s({0, -1, 0})));
    CUnigram table;
    ASSERT_TRUE(table.Load(file.path()));
    EXPECT_EQ(table.WordCount(), 0);
    EXPECT_EQ(table.Frequency(0), 0);
}

// Each damaged case holds one fault: a cut or padded length, a maxId that leaves fewer frequencies
// than words or lies below -1, a declared size larger than the file, or a negative value.
TEST(CUnigramTest, DamagedFilesAreRefusedAndLeaveTheTableUnchanged) {
    std::vector<uint8_t> truncated = Int32s(kUnigramFile);
    truncated.pop_back();
    std::vector<uint8_t> overlong = Int32s(kUnigramFile);
    overlong.push_back(0);
    const std::vector<DamagedFileCase> cases = {
        {"empty file", {}},
        {"header cut short", Int32s({3, 3})},
        {"last frequency cut short", truncated},
        {"trailing byte", overlong},
        {"maxId + 1 below wordCount", Int32s({4, 2, 100, 10, 20, 70})},
        {"maxId below -1", Int32s({0, -2, 0})},
        {"negative wordCount", Int32s({-1, 3, 100, 10, 20, 70, 5})},
        {"maxId larger than the file", Int32s({3, 0x7FFFFFFF, 100, 10, 20, 70, 5})},
        {"negative frequency", Int32s({3, 3, 100, 10, -20, 70, 5})},
        {"negative total", Int32s({3, 3, -100, 10, 20, 70, 5})},
    };
    // The well-formed file comes first; the last lambda expects the sample to survive each refused
    // case.
    ExpectDamagedFilesRefused<CUnigram>(
        Int32s(kUnigramFile), cases, ".unig",
        [](CUnigram& table, const char* path) { return table.Load(path); },
        [](const CUnigram& table) { ExpectSampleUnigram(table); });
}

// ---- bigram ----

// Five words. Word 0 follows-runs {1, 3, 4}; word 1 has none; word 2 has the
// single pair (0, 7); words 3 and 4 have none. Runs are sorted each on its
// own: the pair list as a whole is not.
const std::vector<BigramPair> kPairs = {{1, 11}, {3, 13}, {4, 14}, {0, 7}};
// Word 1's range {-1, 99} loads as having no pairs: a first of -1 marks an empty run whatever last
// holds.
const std::vector<BigramRange> kRanges = {{0, 2}, {-1, 99}, {3, 3}, {-1, -1}, {-1, -1}};

std::vector<uint8_t> BigFile(int32_t pairCount, int32_t wordCount, const std::vector<BigramPair>& pairs,
                             const std::vector<BigramRange>& ranges) {
    // Both counts come first, then each pair as (nextId, count), then each range as (first, last),
    // all as int32.
    std::vector<uint8_t> bytes;
    AppendLE32(&bytes, pairCount);
    AppendLE32(&bytes, wordCount);
    for (const BigramPair& pair : pairs) {
        AppendLE32(&bytes, pair.nextId);
        AppendLE32(&bytes, pair.count);
    }
    for (const BigramRange& range : ranges) {
        AppendLE32(&bytes, range.first);
        AppendLE32(&bytes, range.last);
    }
    return bytes;
}

void ExpectSampleBigram(const CBigram& table) {
    EXPECT_EQ(table.Count(0, 1), 11) << "first pair of a run";
    EXPECT_EQ(table.Count(0, 3), 13);
    EXPECT_EQ(table.Count(0, 4), 14) << "last pair of a run";
    EXPECT_EQ(table.Count(0, 2), 0) << "between two listed ids";
    EXPECT_EQ(table.Count(0, 0), 0) << "below the run";
    EXPECT_EQ(table.Count(2, 0), 7) << "run of one pair";
    EXPECT_EQ(table.Count(2, 1), 0);
    for (int32_t next = 0; next < 5; ++next) {
        EXPECT_EQ(table.Count(1, next), 0) << "word without pairs, next " << next;
        EXPECT_EQ(table.Count(3, next), 0) << "word without pairs, next " << next;
    }
}

TEST(CBigramTest, LoadsPairsBeforeRangesAndSavesTheSameBytes) {
    ScratchFile source(".big");
    ScratchFile copy("_copy.big");
    // 8 header bytes, 32 pair bytes and 40 range bytes.
    const std::vector<uint8_t> bytes = BigFile(4, 5, kPairs, kRanges);
    ASSERT_TRUE(WriteFileBytes(source.path(), bytes));
    CBigram table;
    ASSERT_TRUE(table.Load(source.path()));
    EXPECT_EQ(table.PairCount(), 4);
    EXPECT_EQ(table.WordCount(), 5);
    ExpectSampleBigram(table);

    ASSERT_TRUE(table.Save(copy.path()));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(ReadFileBytes(copy.path(), &saved));
    EXPECT_EQ(saved, bytes);
}

TEST(CBigramTest, IdsOutsideTheTableCountZero) {
    CBigram table;
    ASSERT_TRUE(table.Assign(kPairs, kRanges));
    ExpectSampleBigram(table);
    // Both ids are checked against the table, so a prevId or nextId out of range gives 0, as does
    // any lookup in an empty table.
    EXPECT_EQ(table.Count(5, 0), 0) << "prevId equal to wordCount";
    EXPECT_EQ(table.Count(-1, 1), 0);
    EXPECT_EQ(table.Count(0, 5), 0);
    EXPECT_EQ(table.Count(0, -1), 0);
    EXPECT_EQ(table.Count(INT32_MIN, 0), 0);
    EXPECT_EQ(table.Count(0, INT32_MIN), 0);

    CBigram empty;
    EXPECT_EQ(empty.Count(0, 0), 0);
}

TEST(CBigramTest, LongRunFindsEveryListedIdAndNothingElse) {
    // One preceding word followed by every even id below 200.
    std::vector<BigramPair> pairs;
    // 100 pairs with nextIds 0, 2, ..., 198, each counting id + 1000.
    for (int32_t id = 0; id < 200; id += 2) pairs.push_back({id, id + 1000});
    // Default-built ranges leave the other 199 words without pairs.
    std::vector<BigramRange> ranges(200);
    // Word 7's run covers all 100 pairs, indices 0 to 99.
    ranges[7] = {0, static_cast<int32_t>(pairs.size()) - 1};
    CBigram table;
    ASSERT_TRUE(table.Assign(pairs, ranges));
    for (int32_t next = 0; next < 200; ++next) {
        // Odd ids fall between listed ones and count 0.
        EXPECT_EQ(table.Count(7, next), next % 2 == 0 ? next + 1000 : 0) << "next " << next;
    }
}

// The index renumbers the words of the pairs and keys a pair by the two new
// numbers: 32-bit keys for up to 65535 such words, 64-bit keys beyond. Each
// case is a dictionary of `paired` words, word i followed once by word
// (i * 7 + 1) % paired, and `extra` words in no pair above them (a
// supplementary vocabulary), plus pairs between the lowest and highest paired
// ids.
TEST(CBigramTest, DictionariesOfAnySizeAreIndexedUpToTheirEdges) {
    struct Case {
        int32_t paired;
        int32_t extra;
        int keyBits;
    };
    // 65535 paired words is the largest size with 32-bit keys and 65536 the smallest with 64-bit
    // ones; the 200000 extra words of the first case show that words in no pair do not widen the
    // keys.
    for (const Case& c : {Case{300, 200000, 32}, Case{65535, 100000, 32}, Case{65536, 0, 64},
                          Case{70000, 3, 64}}) {
        SCOPED_TRACE(testing::Message() << c.paired << " paired words, " << c.extra << " others");
        const int32_t top = c.paired - 1;
        const int32_t words = c.paired + c.extra;
        std::vector<BigramPair> pairs;
        std::vector<BigramRange> ranges(static_cast<size_t>(words));
        // Word i is followed by (7i + 1) mod paired; with 300 words, word 5 is followed by 36.
        auto followerOf = [&](int32_t prev) { return static_cast<int32_t>((int64_t{prev} * 7 + 1) % c.paired); };
        for (int32_t prev = 0; prev < c.paired; ++prev) {
            const int32_t first = static_cast<int32_t>(pairs.size());
            std::vector<int32_t> nexts = {followerOf(prev)};
            // Words 0 and top each get pairs with 0 and then top, in increasing nextId as a run
            // requires.
            if (prev == 0 || prev == top) nexts = {0, top};  // the edges follow each other
            // The count prev + 1000 tells which preceding word a hit came from.
            for (int32_t next : nexts) pairs.push_back({next, prev + 1000});
            ranges[static_cast<size_t>(prev)] = {first, static_cast<int32_t>(pairs.size()) - 1};
        }
        CBigram table;
        ASSERT_TRUE(table.Assign(pairs, ranges));
        EXPECT_EQ(table.IndexKeyBits(), c.keyBits);
        EXPECT_EQ(table.Count(0, 0), 1000);
        EXPECT_EQ(table.Count(0, top), 1000);
        EXPECT_EQ(table.Count(top, 0), top + 1000);
        EXPECT_EQ(table.Count(top, top), top + 1000);
        for (int32_t prev = 1; prev < top; ++prev) {
            const int32_t next = followerOf(prev);
            ASSERT_EQ(table.Count(prev, next), prev + 1000) << "prev " << prev;
            // Each middle word has a single follower, so the id after that follower must count 0.
            ASSERT_EQ(table.Count(prev, (next + 1) % c.paired), 0) << "prev " << prev;
            // The reverse is checked only where no pair supplies it: the edge words pair with 0
            // and top, and a word may also be its follower's follower.
            if (next != 0 && next != top && followerOf(next) != prev) {
                ASSERT_EQ(table.Count(next, prev), 0) << "the reverse of prev " << prev;
            }
        }
        // These are the lowest and highest words in no pair; the guard skips both when extra is 0,
        // because c.paired then equals the word count.
        for (int32_t id : {c.paired, words - 1}) {
            if (id < c.paired || id >= words) continue;  // no such word in this case
            EXPECT_EQ(table.Count(id, 0), 0) << "word " << id << " in no pair";
            EXPECT_EQ(table.Count(0, id), 0) << "word " << id << " in no pair";
            EXPECT_EQ(table.Count(top, id), 0);
        }
        // An id equal to the word count is one past the last word and counts 0 from either side.
        EXPECT_EQ(table.Count(top, words), 0) << "id equal to the word count";
        EXPECT_EQ(table.Count(words, top), 0);
    }
}

// Count against a scan of the runs, over random tables whose runs are
// disjoint, shared by a few words (still indexed) or shared by so many words
// that the lookups fall back to searching the runs; and after a replacement.
TEST(CBigramTest, CountMatchesAScanOfTheRunsForEveryPair) {
    std::mt19937 random(7);
    struct Shape {
        const char* name;
        int32_t words;
        int32_t sharing;  // words per run
        int keyBits;      // of the index, 0 without one
    };
    // Sharing 3000 in a 3000-word table gives one run to every word; the expected key width of 0
    // means no index is built and lookups search the runs.
    const Shape shapes[] = {{"disjoint runs", 300, 1, 32}, {"shared runs", 300, 3, 32},
                            {"massively shared runs", 3000, 3000, 0}};
    // One table serves all three shapes, so each Assign must also replace what the previous shape
    // left.
    CBigram table;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::vector<BigramPair> pairs;
        std::vector<BigramRange> ranges(static_cast<size_t>(shape.words));
        BigramRange run;
        for (int32_t prev = 0; prev < shape.words; ++prev) {
            // A new run starts every `sharing` words, and the words in between reuse the same
            // range.
            if (prev % shape.sharing == 0) {
                run = BigramRange{};
                // About one run in four is left without pairs.
                if (random() % 4 != 0) {  // some words have no pairs
                    run.first = static_cast<int32_t>(pairs.size());
                    // nextIds start between 0 and 4 and rise by 1 to 40 each step, so every run
                    // strictly increases and stays below the word count.
                    for (int32_t next = static_cast<int32_t>(random() % 5); next < shape.words;
                         next += 1 + static_cast<int32_t>(random() % 40)) {
                        pairs.push_back({next, static_cast<int32_t>(random() % 1000)});
                    }
                    run.last = static_cast<int32_t>(pairs.size()) - 1;
                    // When the starting id is already at or past the word count, nothing was
                    // added, and the run is reset to empty.
                    if (run.last < run.first) run = BigramRange{};
                }
            }
            ranges[static_cast<size_t>(prev)] = run;
        }
        ASSERT_TRUE(table.Assign(pairs, ranges));
        EXPECT_EQ(table.IndexKeyBits(), shape.keyBits);
        // prev runs from -1 through the word count inclusive, so out-of-range ids are covered; the
        // 3000-word shape steps by 98.
        for (int32_t prev = -1; prev <= shape.words; prev += 1 + (shape.words > 1000 ? 97 : 0)) {
            // Expected counts are indexed by next + 1, so next = -1 maps to slot 0 and a next
            // equal to the word count maps to slot words + 1.
            std::vector<int32_t> expected(static_cast<size_t>(shape.words) + 2, 0);
            if (prev >= 0 && prev < shape.words && ranges[static_cast<size_t>(prev)].first != -1) {
                const BigramRange& range = ranges[static_cast<size_t>(prev)];
                for (int32_t i = range.first; i <= range.last; ++i) {
                    expected[static_cast<size_t>(pairs[static_cast<size_t>(i)].nextId) + 1] =
                        pairs[static_cast<size_t>(i)].count;
                }
            }
            for (int32_t next = -1; next <= shape.words; ++next) {
                ASSERT_EQ(table.Count(prev, next), expected[static_cast<size_t>(next) + 1])
                    << "prev " << prev << " next " << next;
            }
        }
    }
}

TEST(CBigramTest, DamagedFilesAreRefusedAndLeaveTheTableUnchanged) {
    std::vector<uint8_t> truncated = BigFile(4, 5, kPairs, kRanges);
    truncated.pop_back();
    std::vector<uint8_t> overlong = BigFile(4, 5, kPairs, kRanges);
    overlong.push_back(0);
    // Each case breaks one rule: the length, a negative or oversized count, a range that passes
    // the pairs, starts below -1 or ends before it starts, a nextId outside 0 to wordCount - 1, a
    // run that does not strictly increase, or a negative count value. Words without pairs use {-1,
    // 0} here.
    const std::vector<DamagedFileCase> cases = {
        {"empty file", {}},
        {"header cut short", Int32s({4})},
        {"last range cut short", truncated},
        {"trailing byte", overlong},
        {"negative pair count", BigFile(-1, 5, {}, kRanges)},
        {"negative word count", BigFile(4, -5, kPairs, {})},
        {"pair count larger than the file", BigFile(0x7FFFFFFF, 5, kPairs, kRanges)},
        {"range ends past the pairs", BigFile(4, 5, kPairs, {{0, 4}, {-1, 0}, {3, 3}, {-1, 0}, {-1, 0}})},
        {"range starts below -1", BigFile(4, 5, kPairs, {{-2, 2}, {-1, 0}, {3, 3}, {-1, 0}, {-1, 0}})},
        {"range with last before first", BigFile(4, 5, kPairs, {{2, 1}, {-1, 0}, {3, 3}, {-1, 0}, {-1, 0}})},
        {"nextId equal to wordCount", BigFile(4, 5, {{1, 11}, {3, 13}, {5, 14}, {0, 7}}, kRanges)},
        {"negative nextId", BigFile(4, 5, {{1, 11}, {3, 13}, {4, 14}, {-1, 7}}, kRanges)},
        {"repeated nextId in a run", BigFile(4, 5, {{1, 11}, {3, 13}, {3, 14}, {0, 7}}, kRanges)},
        {"decreasing nextId in a run", BigFile(4, 5, {{3, 11}, {1, 13}, {4, 14}, {0, 7}}, kRanges)},
        {"negative pair count value", BigFile(4, 5, {{1, 11}, {3, -13}, {4, 14}, {0, 7}}, kRanges)},
    };
    // The well-formed file comes first; the last lambda expects its word count and sample pairs to
    // survive each refused case.
    ExpectDamagedFilesRefused<CBigram>(
        BigFile(4, 5, kPairs, kRanges), cases, ".big",
        [](CBigram& table, const char* path) { return table.Load(path); },
        [](const CBigram& table) {
            EXPECT_EQ(table.WordCount(), 5);
            ExpectSampleBigram(table);
        });
}

}  // namespace
}  // namespace morvexa
