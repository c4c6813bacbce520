// Traditional folding of the engine text: characters of the table become
// their Simplified forms, offsets and the alignment to the original stay,
// stand-ins stay stand-ins; the model's table loads from its data folder.
#include "api/text/traditional_fold.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "api/text/engine_text.h"
#include "lexicon/model_contract.h"
#include "support/test_data_dir.h"

namespace morvexa {
namespace {

// 這 -> 这, 個 -> 个, 電 -> 电 in GBK.
constexpr uint16_t kZheTrad = 0xDF40, kZhe = 0xD5E2, kGeTrad = 0x8280, kGe = 0xB8F6;
constexpr uint16_t kDianTrad = 0xEB8A, kDian = 0xB5E7;

EngineText ToEngine(const std::string& utf8) {
    EngineText text;
    Utf8Error error;
    EXPECT_TRUE(ToEngineText(utf8, InvalidUtf8::kError, text, error)) << utf8;
    return text;
}

TEST(TraditionalFoldTest, FoldsTableCharactersAndKeepsTheAlignment) {
    CCharFold table;
    // A table that also names the stand-in code must still leave it alone.
    ASSERT_TRUE(table.Assign({{kZheTrad, kZhe}, {kGeTrad, kGe}, {kDianTrad, kDian},
                              {static_cast<uint16_t>(kStandInCode), kZhe}}));
    EngineText text = ToEngine("這個a\xF0\x9F\x98\x80電腦");  // 這個a😀電腦
    const EngineText before = text;
    FoldTraditional(text, table);
    // 这 个 a stand-in 电 腦 (腦 is not in the table).
    EXPECT_EQ(text.gbk, std::string("\xD5\xE2\xB8\xF6" "a" "\xAA\xA1" "\xB5\xE7") +
                            before.gbk.substr(before.gbk.size() - 2));
    EXPECT_EQ(text.gbk.size(), before.gbk.size());
    EXPECT_EQ(text.utf8Byte, before.utf8Byte);
    EXPECT_EQ(text.utf8Char, before.utf8Char);
    EXPECT_EQ(text.standIns, before.standIns);
    ASSERT_EQ(text.standIns.size(), 1u);
    EXPECT_TRUE(text.IsStandIn(text.standIns[0]));
}

TEST(TraditionalFoldTest, EmptyTableFoldsNothing) {
    const CCharFold table;
    EngineText text = ToEngine("這個電腦");
    const std::string before = text.gbk;
    FoldTraditional(text, table);
    EXPECT_EQ(text.gbk, before);
}

TEST(TraditionalFoldTest, LoadsTheModelTableAndToleratesItsAbsence) {
    const std::string dir = morvexa_test::MakeTempDir();
    const std::string path = dir + "/" + model_file::kTraditionalFold;
    CCharFold table;
    ASSERT_TRUE(table.Assign({{kZheTrad, kZhe}}));
    // No file: nothing to fold, not an error.
    EXPECT_TRUE(LoadTraditionalFold(dir, table));
    EXPECT_EQ(table.Size(), 0u);

    CCharFold saved;
    ASSERT_TRUE(saved.Assign({{kZheTrad, kZhe}, {kGeTrad, kGe}}));
    ASSERT_TRUE(saved.Save(path.c_str()));
    EXPECT_TRUE(LoadTraditionalFold(dir, table));
    EXPECT_EQ(table.Pairs(), saved.Pairs());

    // A damaged file (a count promising more pairs than follow) is refused.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const int32_t count = 5;
    std::fwrite(&count, sizeof count, 1, f);
    std::fclose(f);
    EXPECT_FALSE(LoadTraditionalFold(dir, table));
    EXPECT_EQ(table.Size(), 0u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace morvexa
