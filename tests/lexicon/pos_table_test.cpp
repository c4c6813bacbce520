/*
 * Checks the per-word tag table. A .pos file holds an entry count and a word count as
 * little-endian 32-bit values, then one 8-byte record per entry (a tag byte, three reserved bytes
 * and a frequency), then one span (first, count) per word that points into the records. PosFile
 * builds such files by hand so that tests control each field, wrong ones included. kEntries and
 * kSpans form one sample table, which ExpectSampleTable checks after a Load or an Assign. The
 * damaged-file cases rely on a refused Load leaving the previously loaded sample in place.
 */
#include "lexicon/pos_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "lexicon/text_file.h"
#include "support/scratch_file.h"
#include "support/store_file_cases.h"

namespace morvexa {
namespace {

using morvexa_test::DamagedFileCase;
using morvexa_test::ExpectDamagedFilesRefused;
using morvexa_test::ScratchFile;

// One record as the file spells it, before it becomes a TagEntry.
struct RawEntry {
    uint8_t tag;
    int32_t frequency;
};

// Builds a ".pos" file by hand: the two counts as given, then the records.
std::vector<uint8_t> PosFile(int32_t entryCount, int32_t wordCount, const std::vector<RawEntry>& entries,
                             const std::vector<TagSpan>& spans, uint8_t reservedFill = 0) {
    std::vector<uint8_t> bytes;
    // The counts are written as given, not taken from the vector sizes, so a test can make them
    // disagree with the records that follow.
    AppendLE32(&bytes, entryCount);
    AppendLE32(&bytes, wordCount);
    for (const RawEntry& entry : entries) {
        bytes.push_back(entry.tag);
        // The three reserved bytes pad each record to eight bytes; reservedFill lets a test make
        // them nonzero.
        bytes.insert(bytes.end(), 3, reservedFill);
        AppendLE32(&bytes, entry.frequency);
    }
    for (const TagSpan& span : spans) {
        AppendLE32(&bytes, span.first);
        AppendLE32(&bytes, span.count);
    }
    return bytes;
}

// Word 0: three entries (the first has the lowest frequency); word 1: no
// entries but a nonzero count field; word 2: one entry.
const std::vector<RawEntry> kEntries = {{5, 10}, {7, 90}, {2, 1}, {9, 4}};
// A first of -1 is the no-entries mark. With 4 records the spans end at 0+3=3 and 3+1=4, exactly
// the record count.
const std::vector<TagSpan> kSpans = {{0, 3}, {-1, 7}, {3, 1}};

void ExpectSampleTable(const CPOS& table) {
    // Count starts at -5 so the checks show that Tags actually wrote it.
    int32_t count = -5;
    const TagEntry* tags = table.Tags(0, &count);
    ASSERT_NE(tags, nullptr);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(tags[0].tag, 5);
    EXPECT_EQ(tags[0].frequency, 10);
    EXPECT_EQ(tags[1].tag, 7);
    EXPECT_EQ(tags[1].frequency, 90);
    EXPECT_EQ(tags[2].tag, 2);
    EXPECT_EQ(table.FirstTag(0), 5) << "first entry wins, not the most frequent";

    count = -5;
    tags = table.Tags(2, &count);
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(tags[0].tag, 9);
    EXPECT_EQ(tags[0].frequency, 4);
    EXPECT_EQ(table.FirstTag(2), 9);
}

TEST(CPOSTest, LoadsHandWrittenFileAndSavesTheSameBytes) {
    ScratchFile source(".pos");
    ScratchFile copy("_copy.pos");
    // 4 records and 3 spans make 8 header bytes + 4*8 + 3*8 = 64 bytes.
    const std::vector<uint8_t> bytes = PosFile(4, 3, kEntries, kSpans);
    ASSERT_TRUE(WriteFileBytes(source.path(), bytes));

    CPOS table;
    ASSERT_TRUE(table.Load(source.path()));
    EXPECT_EQ(table.EntryCount(), 4);
    EXPECT_EQ(table.WordCount(), 3);
    ExpectSampleTable(table);

    ASSERT_TRUE(table.Save(copy.path()));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(ReadFileBytes(copy.path(), &saved));
    // The saved bytes must equal the hand-built ones, so Save writes the same layout Load reads,
    // with the reserved bytes as zero.
    EXPECT_EQ(saved, bytes);

    CPOS reloaded;
    ASSERT_TRUE(reloaded.Load(copy.path()));
    ExpectSampleTable(reloaded);
}

TEST(CPOSTest, ReservedBytesDoNotChangeResults) {
    ScratchFile file(".pos");
    // Reserved bytes filled with 0xAB still give the same sample, so Load ignores their contents.
    ASSERT_TRUE(WriteFileBytes(file.path(), PosFile(4, 3, kEntries, kSpans, 0xAB)));
    CPOS table;
    ASSERT_TRUE(table.Load(file.path()));
    ExpectSampleTable(table);
}

TEST(CPOSTest, UnknownIdsAndWordsWithoutEntriesYieldNothing) {
    CPOS table;
    std::vector<TagEntry> entries;
    // Assign takes the same records and spans in memory, without a file.
    for (const RawEntry& raw : kEntries) entries.push_back(MakeTagEntry(raw.tag, raw.frequency));
    ASSERT_TRUE(table.Assign(entries, kSpans));

    // Word 1 has no entries, 3 is the first id past the three words, and the others are out of
    // range; each must give null, a count of 0 and tag 255.
    for (int32_t id : {1, 3, -1, 1000000, INT32_MIN}) {
        // 42 shows that count is reset to 0 rather than left as it was.
        int32_t count = 42;
        EXPECT_EQ(table.Tags(id, &count), nullptr) << "id " << id;
        EXPECT_EQ(count, 0) << "id " << id;
        EXPECT_EQ(table.FirstTag(id), 255) << "id " << id;
    }

    CPOS empty;
    int32_t count = 42;
    EXPECT_EQ(empty.Tags(0, &count), nullptr);
    EXPECT_EQ(count, 0);
    // A table that was never loaded answers like an unknown word.
    EXPECT_EQ(empty.FirstTag(0), 255);
}

TEST(CPOSTest, EmptyTableFileLoads) {
    ScratchFile file(".pos");
    // Only the 8-byte header, with both counts zero.
    ASSERT_TRUE(WriteFileBytes(file.path(), PosFile(0, 0, {}, {})));
    CPOS table;
    ASSERT_TRUE(table.Load(file.path()));
    EXPECT_EQ(table.WordCount(), 0);
    EXPECT_EQ(table.FirstTag(0), 255);
}

TEST(CPOSTest, DamagedFilesAreRefusedAndLeaveTheTableUnchanged) {
    std::vector<uint8_t> truncated = PosFile(4, 3, kEntries, kSpans);
    // Dropping one byte cuts the last span's count short, and adding one leaves a byte no field
    // claims; both are refused, so the file size has to match the counts exactly.
    truncated.pop_back();
    std::vector<uint8_t> overlong = PosFile(4, 3, kEntries, kSpans);
    overlong.push_back(0);
    // For the word count 0x40000000, eight bytes per span come to 0x200000000, which a 32-bit
    // product would wrap to 0; the file is still refused.
    const std::vector<DamagedFileCase> cases = {
        {"empty file", {}},
        {"header cut short", {4, 0, 0, 0, 3, 0}},
        {"last span cut short", truncated},
        {"trailing byte", overlong},
        {"negative entry count", PosFile(-1, 3, {}, kSpans)},
        {"negative word count", PosFile(4, -3, kEntries, {})},
        {"entry count larger than the file", PosFile(0x7FFFFFFF, 3, kEntries, kSpans)},
        {"word count larger than the file", PosFile(4, 0x40000000, kEntries, kSpans)},
        {"span starts past the entries", PosFile(4, 3, kEntries, {{0, 3}, {-1, 0}, {4, 0}})},
        {"span runs past the entries", PosFile(4, 3, kEntries, {{0, 3}, {-1, 0}, {3, 2}})},
        {"span with negative count", PosFile(4, 3, kEntries, {{0, -1}, {-1, 0}, {3, 1}})},
        {"span first below -1", PosFile(4, 3, kEntries, {{-2, 1}, {-1, 0}, {3, 1}})},
        {"negative frequency", PosFile(4, 3, {{5, 10}, {7, -90}, {2, 1}, {9, 4}}, kSpans)},
    };
    // The good file comes first and the last lambda checks the sample table, which every refused
    // case must leave as it was; the span cases fail because first 4 lies past the 4 records,
    // 3+2=5 runs past them, a count is negative, or first is below -1.
    ExpectDamagedFilesRefused<CPOS>(
        PosFile(4, 3, kEntries, kSpans), cases, ".pos",
        [](CPOS& table, const char* path) { return table.Load(path); },
        [](const CPOS& table) {
            EXPECT_EQ(table.WordCount(), 3);
            ExpectSampleTable(table);
        });
}

TEST(CPOSTest, AssignRefusesSpansOutsideEntries) {
    CPOS table;
    // A first of 1 lies past the single entry, and 0+2 runs past it; both are refused and the
    // table stays empty.
    EXPECT_FALSE(table.Assign({MakeTagEntry(1, 1)}, {{1, 1}}));
    EXPECT_FALSE(table.Assign({MakeTagEntry(1, 1)}, {{0, 2}}));
    EXPECT_EQ(table.WordCount(), 0);
    // A span of -1 with count -1 is accepted because the no-entries mark makes its count
    // irrelevant, unlike first 0 with a negative count among the damaged files.
    EXPECT_TRUE(table.Assign({MakeTagEntry(1, 1)}, {{0, 1}, {-1, -1}}));
    EXPECT_EQ(table.FirstTag(0), 1);
}

}  // namespace
}  // namespace morvexa
