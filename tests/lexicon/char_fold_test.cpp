#include "lexicon/char_fold.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_file.h"

namespace morvexa {
namespace {

// 這 -> 这 and 個 -> 个 in GBK.
constexpr uint16_t kZheTrad = 0xDF40, kZhe = 0xD5E2, kGeTrad = 0x8280, kGe = 0xB8F6;

TEST(CharFoldTest, FoldsTwoByteCharactersInPlace) {
    CCharFold fold;
    std::string text = "a\xDF\x40\x82\x80" "b\xD6\xD0";  // a這個b中
    EXPECT_FALSE(fold.FoldText(&text));  // an empty table folds nothing
    ASSERT_TRUE(fold.Assign({{kZheTrad, kZhe}, {kGeTrad, kGe}}));
    EXPECT_TRUE(fold.FoldText(&text));
    EXPECT_EQ(text, "a\xD5\xE2\xB8\xF6" "b\xD6\xD0");
    EXPECT_FALSE(fold.FoldText(&text));  // nothing left to fold
    // A trail byte that looks like a folded lead byte is never read as one.
    std::string trail = "\x81\xDF\x40";
    fold.FoldText(&trail);
    EXPECT_EQ(trail, "\x81\xDF\x40");
    EXPECT_EQ(fold.Fold(kZheTrad), kZhe);
    EXPECT_EQ(fold.Fold(0x0041), 0x0041);
}

TEST(CharFoldTest, RefusesPairsThatWouldMoveOffsetsOrContradict) {
    CCharFold fold;
    ASSERT_TRUE(fold.Assign({{kZheTrad, kZhe}}));
    const std::vector<std::pair<uint16_t, uint16_t>> bad[] = {
        {{0x0041, kZhe}},                          // one-byte character
        {{kZheTrad, 0x00FF}},                      // no GBK code
        {{kZheTrad, kZheTrad}},                    // to itself
        {{kZheTrad, kZhe}, {kZheTrad, kGe}},       // folded twice
        {{0xD17F, kZhe}},                          // trail byte 0x7F
    };
    for (const auto& pairs : bad) EXPECT_FALSE(fold.Assign(pairs));
    EXPECT_EQ(fold.Size(), 1u);  // unchanged
}

TEST(CharFoldTest, SavesAndLoadsAndRefusesDamagedFiles) {
    CCharFold fold;
    ASSERT_TRUE(fold.Assign({{kGeTrad, kGe}, {kZheTrad, kZhe}}));
    morvexa_test::ScratchFile file(".fold");
    ASSERT_TRUE(fold.Save(file.path()));
    CCharFold loaded;
    ASSERT_TRUE(loaded.Load(file.path()));
    EXPECT_EQ(loaded.Pairs(), fold.Pairs());
    const std::string bytes = morvexa_test::ReadFileText(file.path());
    ASSERT_EQ(bytes.size(), 4u + 2 * 4);
    for (const std::string& damaged : {bytes.substr(0, bytes.size() - 1), bytes + "x",
                                       bytes.substr(0, 4) + bytes.substr(8) + bytes.substr(4, 4)}) {
        ASSERT_TRUE(morvexa_test::WriteFileText(file.path(), damaged));
        EXPECT_FALSE(loaded.Load(file.path()));  // short, long, unsorted
        EXPECT_EQ(loaded.Size(), 2u);
    }
    EXPECT_FALSE(loaded.Load("/nonexistent/t2s.fold"));
}

}  // namespace
}  // namespace morvexa
