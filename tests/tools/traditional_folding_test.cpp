#include "tools/traditional_folding.h"

#include <gtest/gtest.h>

#include <string>

namespace morvexa {
namespace {

// 這個 folded to 这个 (GBK); results of the engine hold the folded text's
// characters in order, with ASCII tags and spaces between them.
TEST(TraditionalFoldingTest, UnfoldGivesResultsTheOriginalCharacters) {
    const std::string original = "\xDF\x40\x82\x80" "a1";
    const std::string folded = "\xD5\xE2\xB8\xF6" "a1";
    EXPECT_EQ(TraditionalFolding::Unfold("\xD5\xE2\xB8\xF6/rz a1/nx ", folded, original),
              "\xDF\x40\x82\x80/rz a1/nx ");
    EXPECT_EQ(TraditionalFolding::Unfold("\xD5\xE2/rz \xB8\xF6/q a1/nx ", folded, original),
              "\xDF\x40/rz \x82\x80/q a1/nx ");
    // A result that departs from the text keeps the rest as it is.
    EXPECT_EQ(TraditionalFolding::Unfold("\xD5\xE2/rz \xD6\xD0/n ", folded, original), "\xDF\x40/rz \xD6\xD0/n ");
    EXPECT_EQ(TraditionalFolding::Unfold("", folded, original), "");
}

}  // namespace
}  // namespace morvexa
