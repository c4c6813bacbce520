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

// Splits a line at spaces and tabs into words. With `tagged`, a token that
// ends in "/" and a tag name (see HasTagSuffix) is that word and that tag,
// turned into its corpus tag (fine names of the model map to the corpus tag
// they refine); a word may itself hold "/" ("1/2/m", "//w"). A tag without a
// word (" /wsp" of analysed white space) gives no word, as white space
// separates the words of an untagged line.
std::vector<TaggedWord> SplitWords(const std::string& line, bool tagged);

// True when `token` ends in "/" and a tag name: an ASCII letter followed by
// ASCII letters and digits ("n", "ude1"). The word before it may be empty.
bool HasTagSuffix(const std::string& token);

// True when the lines hold at least one token and every token carries a tag
// suffix: word/tag output such as `morvexa analyze` writes. A single token
// without one makes the lines untagged, so the "/" of words like "km/h" in
// untagged text is never taken for a tag.
bool LinesAreTagged(const std::vector<std::string>& lines);

}  // namespace morvexa

#endif
