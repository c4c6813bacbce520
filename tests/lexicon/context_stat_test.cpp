/*
 * Tests the tag transition table. Its file holds one tag-count byte, optional fixed-width name
 * fields, and then a grand total, one total per tag and an n by n count matrix, all as
 * little-endian int32 values. CtxFile builds these bytes by hand, and ExpectSampleTable checks the
 * 3-tag sample through its totals and Transition. Load and Save must round-trip the bytes, and
 * Load and Assign must refuse wrong shapes or negative values while keeping what was there.
 * LogTransition, in both its pair and row forms, must track Transition through each accepted or
 * refused Assign.
 */
#include "lexicon/context_stat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The value Transition returns for a pair with a zero count, for a preceding tag whose total is 0,
// and for a code past the last tag.
constexpr double kFloor = 0.00001;

// Three tags. Tag 0: total 10, followed by tag 1 five times. Tag 1: total 0,
// so its nonzero row is never used. Tag 2: large total, zero counts to 0.
const int32_t kGrandTotal = 100;
const std::vector<int32_t> kTotals = {10, 0, 90};
const std::vector<int32_t> kCounts = {0, 5, 2,  //
                                      4, 4, 4,  //
                                      0, 30, 60};

// Builds a ".ctx" file by hand: one count byte, optional 100-byte names,
// then unaligned int32 values.
std::vector<uint8_t> CtxFile(uint8_t n, const std::vector<std::string>& names, int32_t grandTotal,
                             const std::vector<int32_t>& totals, const std::vector<int32_t>& counts) {
    std::vector<uint8_t> bytes{n};
    for (const std::string& name : names) {
        // Names are zero-padded to their fixed width, so a shorter name ends in a zero byte inside
        // its field.
        std::vector<uint8_t> field(kContextNameBytes, 0);
        std::copy(name.begin(), name.end(), field.begin());
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    AppendLE32(&bytes, grandTotal);
    for (int32_t total : totals) AppendLE32(&bytes, total);
    for (int32_t count : counts) AppendLE32(&bytes, count);
    return bytes;
}

void ExpectSampleTable(const CContextStat& table) {
    ASSERT_EQ(table.TagCount(), 3);
    EXPECT_EQ(table.GrandTotal(), 100);
    EXPECT_EQ(table.TagTotal(0), 10);
    EXPECT_EQ(table.TagTotal(2), 90);
    // A tag past the last one reads a total of 0 instead of failing.
    EXPECT_EQ(table.TagTotal(3), 0);
    // t = 10, grand = 100, k = 5: 0.99999 * (0.01 + 0.45) + 0.00001.
    EXPECT_NEAR(table.Transition(0, 1), 0.4600054, 1e-12);
    EXPECT_NEAR(table.Transition(0, 2), 0.99999 * (0.1 * 10 / 100 + 0.9 * 2 / 10) + 0.00001, 1e-15);
    // Tag 2: t = 90 and count 30 give 0.09 + 0.3 = 0.39, and 0.99999 x 0.39 + 0.00001 = 0.3900061.
    EXPECT_NEAR(table.Transition(2, 1), 0.99999 * (0.1 * 90 / 100 + 0.9 * 30 / 90) + 0.00001, 1e-15);
}

TEST(CContextStatTest, LoadsPackedFileAndSavesTheSameBytes) {
    ScratchFile source(".ctx");
    ScratchFile copy("_copy.ctx");
    const std::vector<uint8_t> bytes = CtxFile(3, {}, kGrandTotal, kTotals, kCounts);
    // The count byte and grand total make 5 bytes, then 3 tag totals and 9 counts of 4 bytes each
    // follow, 53 bytes in all.
    ASSERT_EQ(bytes.size(), 5u + 4 * 3 + 4 * 9);
    ASSERT_TRUE(WriteFileBytes(source.path(), bytes));
    CContextStat table;
    ASSERT_TRUE(table.Load(source.path(), false));
    ExpectSampleTable(table);
    // A file read without names has no tag names at all.
    EXPECT_EQ(table.TagName(0), nullptr);

    ASSERT_TRUE(table.Save(copy.path()));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(ReadFileBytes(copy.path(), &saved));
    EXPECT_EQ(saved, bytes);
}

TEST(CContextStatTest, TransitionFloorCases) {
    CContextStat table;
    ASSERT_TRUE(table.Assign(kGrandTotal, kTotals, kCounts));
    // Count[0][0] is 0, so the result is the bare floor even though the 0.1 x t / grand term alone
    // would give 0.01.
    EXPECT_EQ(table.Transition(0, 0), kFloor) << "unseen pair gets exactly the floor";
    EXPECT_EQ(table.Transition(2, 0), kFloor) << "even when the preceding tag is frequent";
    for (uint8_t cur = 0; cur < 3; ++cur) {
        EXPECT_EQ(table.Transition(1, cur), kFloor) << "preceding tag with total 0, cur " << int{cur};
    }
    EXPECT_EQ(table.Transition(3, 0), kFloor);
    EXPECT_EQ(table.Transition(0, 3), kFloor);
    // Tag codes are uint8_t, so 255 is the highest code a caller can pass.
    EXPECT_EQ(table.Transition(255, 255), kFloor);
}

// The logs are kept with the counts: exactly std::log of Transition for every
// pair of codes, out-of-range codes included, and replaced with the counts.
TEST(CContextStatTest, LogTransitionIsTheLogOfTransitionForEveryCode) {
    CContextStat table;
    // Every pair of the 256 by 256 byte codes is compared with exact equality, so the stored logs
    // must be the very values std::log gives and not an approximation.
    auto expectLogs = [&table]() {
        for (int prev = 0; prev < 256; ++prev) {
            for (int cur = 0; cur < 256; ++cur) {
                const auto p = static_cast<uint8_t>(prev);
                const auto c = static_cast<uint8_t>(cur);
                ASSERT_EQ(table.LogTransition(p, c), std::log(table.Transition(p, c)))
                    << "prev " << prev << " cur " << cur;
                ASSERT_EQ(table.LogTransitionRow(p)[table.LogTransitionColumn(c)], table.LogTransition(p, c))
                    << "by row: prev " << prev << " cur " << cur;
            }
        }
    };
    expectLogs();  // empty table: the floor everywhere
    // Generation is read before and after each Assign to show that an accepted one moves it.
    const uint64_t empty = table.Generation();
    ASSERT_TRUE(table.Assign(kGrandTotal, kTotals, kCounts));
    expectLogs();
    const uint64_t first = table.Generation();
    EXPECT_NE(first, empty);
    // A second, two-tag shape replaces the first; the logs must follow the new counts and not the
    // old three-tag matrix.
    ASSERT_TRUE(table.Assign(50, {20, 30}, {7, 0, 3, 11}));
    expectLogs();
    EXPECT_NE(table.Generation(), first);
    // One count for two tags is not 2 x 2, so Assign refuses it and the two-tag counts stay in
    // place.
    EXPECT_FALSE(table.Assign(50, {20, 30}, {1}));
    expectLogs();  // a refused assignment keeps counts and logs together
}

TEST(CContextStatTest, NamesVariantShiftsTheCounts) {
    const std::string longName(kContextNameBytes, 'x');  // fills its field, no terminator in the file
    const std::vector<std::string> names = {"n", longName, "a"};
    ScratchFile source(".ctx");
    ScratchFile copy("_copy.ctx");
    const std::vector<uint8_t> bytes = CtxFile(3, names, kGrandTotal, kTotals, kCounts);
    ASSERT_TRUE(WriteFileBytes(source.path(), bytes));

    CContextStat plain;
    // Read without names, the three name fields sit where the totals and counts are expected, and
    // the sizes no longer agree.
    EXPECT_FALSE(plain.Load(source.path(), false)) << "names block is not count data";

    CContextStat table;
    ASSERT_TRUE(table.Load(source.path(), true));
    ExpectSampleTable(table);
    ASSERT_NE(table.TagName(1), nullptr);
    EXPECT_STREQ(table.TagName(0), "n");
    // The name fills its field without a terminator in the file, yet it converts to a std::string
    // of the same length, so TagName hands back a terminated copy.
    EXPECT_EQ(std::string(table.TagName(1)), longName);
    EXPECT_STREQ(table.TagName(2), "a");
    EXPECT_EQ(table.TagName(3), nullptr);

    // Passing true writes the names back, which reproduces the original bytes.
    ASSERT_TRUE(table.Save(copy.path(), true));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(ReadFileBytes(copy.path(), &saved));
    EXPECT_EQ(saved, bytes);
}

TEST(CContextStatTest, EmptyTableLoads) {
    ScratchFile file(".ctx");
    ASSERT_TRUE(WriteFileBytes(file.path(), CtxFile(0, {}, 0, {}, {})));
    for (bool withNames : {false, true}) {
        CContextStat table;
        // The table is filled first so that the zero-tag file is seen to replace earlier contents,
        // not merely to load into an empty table.
        ASSERT_TRUE(table.Assign(kGrandTotal, kTotals, kCounts));
        ASSERT_TRUE(table.Load(file.path(), withNames));
        EXPECT_EQ(table.TagCount(), 0);
        EXPECT_EQ(table.TagTotal(0), 0);
        EXPECT_EQ(table.Transition(0, 0), kFloor);
    }
}

TEST(CContextStatTest, DamagedFilesAreRefusedAndLeaveTheTableUnchanged) {
    std::vector<uint8_t> truncated = CtxFile(3, {}, kGrandTotal, kTotals, kCounts);
    truncated.pop_back();
    std::vector<uint8_t> overlong = CtxFile(3, {}, kGrandTotal, kTotals, kCounts);
    overlong.push_back(0);
    // Each case breaks one thing: the length, the declared tag count, a sign, or a zero grand
    // total paired with nonzero tag totals. The empty-table test shows that a zero grand total is
    // accepted when there are no tag totals.
    const std::vector<DamagedFileCase> cases = {
        {"empty file", {}},
        {"count byte only", {3}},
        {"last count cut short", truncated},
        {"trailing byte", overlong},
        {"count byte larger than the file", CtxFile(200, {}, kGrandTotal, kTotals, kCounts)},
        {"negative grand total", CtxFile(3, {}, -100, kTotals, kCounts)},
        {"negative tag total", CtxFile(3, {}, kGrandTotal, {10, -1, 90}, kCounts)},
        {"negative transition count", CtxFile(3, {}, kGrandTotal, kTotals, {0, 5, 2, 4, 4, 4, 0, -30, 60})},
        {"grand total 0 with tag totals", CtxFile(3, {}, 0, kTotals, kCounts)},
    };
    // The well-formed file is passed first; the final lambda expects the sample table to survive
    // every refused case.
    ExpectDamagedFilesRefused<CContextStat>(
        CtxFile(3, {}, kGrandTotal, kTotals, kCounts), cases, ".ctx",
        [](CContextStat& table, const char* path) { return table.Load(path, false); },
        [](const CContextStat& table) { ExpectSampleTable(table); });
}

TEST(CContextStatTest, AssignChecksShapeAndNames) {
    CContextStat table;
    EXPECT_FALSE(table.Assign(kGrandTotal, kTotals, {1, 2, 3})) << "counts must be n * n";
    // The count byte of the file can hold at most 255 tags, and 256 tags are refused here even
    // though the count matrix has the matching 256 x 256 shape.
    EXPECT_FALSE(table.Assign(1, std::vector<int32_t>(256, 0), std::vector<int32_t>(256 * 256, 0)));
    EXPECT_EQ(table.TagCount(), 0);
    ASSERT_TRUE(table.Assign(kGrandTotal, kTotals, kCounts));
    // Names must come one per tag.
    EXPECT_FALSE(table.SetTagNames({"n", "v"})) << "one name per tag";
    // No name may be longer than kContextNameBytes.
    EXPECT_FALSE(table.SetTagNames({"n", std::string(kContextNameBytes + 1, 'v'), "a"}));
    // A refused SetTagNames leaves the table without names.
    EXPECT_EQ(table.TagName(0), nullptr);
    ASSERT_TRUE(table.SetTagNames({"n", "v", "a"}));
    EXPECT_STREQ(table.TagName(1), "v");
}

}  // namespace
}  // namespace morvexa
