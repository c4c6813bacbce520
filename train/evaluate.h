// Scores of a segmentation (and tagging) against a gold standard. Words are
// compared by their character spans within the line, so a word counts as
// correct only when both of its ends agree with the gold.
#ifndef MORVEXA_TRAIN_EVALUATE_H
#define MORVEXA_TRAIN_EVALUATE_H

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace morvexa {

struct TaggedWord {
    std::string text;
    std::string tag;  // corpus tag; empty when not tagged
};

struct EvalScores {
    int64_t goldWords = 0;
    int64_t testWords = 0;
    int64_t correctWords = 0;     // spans in both
    int64_t correctTagged = 0;    // spans in both with equal tags
    int64_t oovWords = 0;         // gold words missing from the word list
    int64_t oovCorrect = 0;
    int64_t ivWords = 0;
    int64_t ivCorrect = 0;

    double Precision() const;
    double Recall() const;
    double F() const;
    double OovRate() const;
    double OovRecall() const;
    double IvRecall() const;
    double WordTagF() const;
    // Share of correctly segmented words that also carry the gold tag.
    double TagAccuracy() const;
};

// Adds one line's counts. `trainingWords` may be null (no OOV figures).
// Texts are compared byte-wise, so both sides must use the same encoding.
void ScoreLine(const std::vector<TaggedWord>& gold, const std::vector<TaggedWord>& test,
               const std::unordered_set<std::string>* trainingWords, EvalScores* scores);

// Splits a line at spaces and tabs into words. With `tagged`, each token's
// last "/" separates the word from its tag, and the tag is turned into its
// corpus tag (fine names of the model map to the corpus tag they refine).
std::vector<TaggedWord> SplitWords(const std::string& line, bool tagged);

// True when `bytes` is valid UTF-8.
bool IsValidUtf8(const std::string& bytes);

}  // namespace morvexa

#endif
