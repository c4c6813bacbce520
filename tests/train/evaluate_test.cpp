// Segmentation and tagging scores of the evaluator.
#include <gtest/gtest.h>

#include "train/evaluate.h"

namespace morvexa {
namespace {

TEST(EvaluateTest, ScoresSpansOovAndTags) {
    // gold: ab c de ; test: a bc de -> only "de" agrees.
    EvalScores s;
    const std::unordered_set<std::string> words = {"ab", "de"};
    ScoreLine(SplitWords("ab  c  de", false), SplitWords("a bc de", false), &words, &s);
    EXPECT_EQ(s.goldWords, 3);
    EXPECT_EQ(s.testWords, 3);
    EXPECT_EQ(s.correctWords, 1);
    EXPECT_EQ(s.oovWords, 1);   // "c"
    EXPECT_EQ(s.oovCorrect, 0);
    EXPECT_EQ(s.ivCorrect, 1);  // "de"
    EXPECT_NEAR(s.F(), 1.0 / 3, 1e-12);
    EXPECT_NEAR(s.IvRecall(), 0.5, 1e-12);

    // Tagged: fine names count as their corpus tag (wj -> w, ude1 -> u).
    EvalScores t;
    ScoreLine({{"x", "n"}, {"y", "u"}, {".", "w"}}, SplitWords("x/v y/ude1 ./wj", true), nullptr, &t);
    EXPECT_EQ(t.correctWords, 3);
    EXPECT_EQ(t.correctTagged, 2);
    EXPECT_NEAR(t.TagAccuracy(), 2.0 / 3, 1e-12);
    EXPECT_NEAR(t.WordTagF(), 2.0 / 3, 1e-12);
}

TEST(EvaluateTest, SplitsAtTheLastSlashAndDetectsUtf8) {
    const std::vector<TaggedWord> w = SplitWords("1/2/m  //w", true);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].text, "1/2");
    EXPECT_EQ(w[0].tag, "m");
    EXPECT_EQ(w[1].text, "/");
    EXPECT_TRUE(IsValidUtf8("\xE4\xB8\xAD"));
    EXPECT_FALSE(IsValidUtf8("\xD6\xD0"));  // GBK
}

}  // namespace
}  // namespace morvexa
