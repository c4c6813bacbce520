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

TEST(EvaluateTest, SplitsAtTheLastSlash) {
    const std::vector<TaggedWord> w = SplitWords("1/2/m  //w", true);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].text, "1/2");
    EXPECT_EQ(w[0].tag, "m");
    EXPECT_EQ(w[1].text, "/");
}

// A token is word/tag only when what follows its last "/" is a tag name;
// a file is tagged only when every token is.
TEST(EvaluateTest, TagsAreTagNamesAfterTheLastSlash) {
    struct Case {
        const char* token;
        bool tagged;
    } cases[] = {{"1/2/m", true}, {"//w", true},  {"x/ude1", true},  {"/wsp", true},
                 {"km/h", true},  {"1/2", false}, {"/", false},      {"a/", false},
                 {"x/1a", false}, {"x/n-", false}, {"\xE4\xB8\xAD", false}};
    for (const Case& c : cases) EXPECT_EQ(HasTagSuffix(c.token), c.tagged) << c.token;

    EXPECT_TRUE(LinesAreTagged({"a/n  b/v", "", "//w"}));
    EXPECT_FALSE(LinesAreTagged({"a/n  b/v", "km/h 1/2"}));
    EXPECT_FALSE(LinesAreTagged({"", " "}));
    // In a tagged line a word without tag stays whole, and a tag without a
    // word (analysed white space) gives no word.
    const std::vector<TaggedWord> w = SplitWords("1/2  x/n  /wsp  y/v", true);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].text, "1/2");
    EXPECT_EQ(w[0].tag, "");
    EXPECT_EQ(w[1].text, "x");
    EXPECT_EQ(w[2].text, "y");
}

}  // namespace
}  // namespace morvexa
