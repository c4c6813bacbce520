/*
 * Scores segmentations. ScoreLine adds one line's matches to an EvalScores, whose accessors turn
 * the counts into ratios. The token helpers decide whether text is word/tag output and split
 * tokens into words and tags, mapping tag names to corpus tags.
 */
#include "train/evaluate.h"

#include <set>
#include <utility>

#include "train/tag_design.h"

namespace morvexa {
namespace {

// A zero denominator yields 0, so empty inputs print zeros instead of dividing by zero; Harmonic
// does the same for p + r = 0.
double Ratio(int64_t a, int64_t b) { return b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0; }

double Harmonic(double p, double r) { return p + r > 0 ? 2 * p * r / (p + r) : 0.0; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Calls `visit` with each token of the line (runs of bytes between blanks).
template <class Visit>
void ForEachToken(const std::string& line, Visit&& visit) {
    // Only space, tab and CR separate tokens; every other byte, including multibyte UTF-8, belongs
    // to a token.
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        size_t end = pos;
        while (end < line.size() && !IsBlank(line[end])) ++end;
        if (end > pos) visit(line.substr(pos, end - pos));
        pos = end;
    }
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double EvalScores::Precision() const { return Ratio(correctWords, testWords); }
double EvalScores::Recall() const { return Ratio(correctWords, goldWords); }
double EvalScores::F() const { return Harmonic(Precision(), Recall()); }
double EvalScores::OovRate() const { return Ratio(oovWords, goldWords); }
double EvalScores::OovRecall() const { return Ratio(oovCorrect, oovWords); }
double EvalScores::IvRecall() const { return Ratio(ivCorrect, ivWords); }
// Like F, but a word counts only when both its span and its tag match.
double EvalScores::WordTagF() const {
    return Harmonic(Ratio(correctTagged, testWords), Ratio(correctTagged, goldWords));
}
// The share of correctly segmented words that also carry the right tag.
double EvalScores::TagAccuracy() const { return Ratio(correctTagged, correctWords); }

// Words are compared as byte spans of each side's concatenated text, not by their strings. Gold
// "ab c" gives spans (0,2) and (2,3); test "a bc" gives (0,1) and (1,3), so neither gold word
// counts as correct.
void ScoreLine(const std::vector<TaggedWord>& gold, const std::vector<TaggedWord>& test,
               const std::unordered_set<std::string>* trainingWords, EvalScores* scores) {
    // Spans in bytes of each side's own concatenation.
    std::set<std::pair<size_t, size_t>> testSpans;
    std::vector<std::string> testTags;
    std::set<std::pair<std::pair<size_t, size_t>, std::string>> testTagged;
    size_t pos = 0;
    for (const TaggedWord& w : test) {
        testSpans.insert({pos, pos + w.text.size()});
        testTagged.insert({{pos, pos + w.text.size()}, w.tag});
        pos += w.text.size();
    }
    scores->testWords += static_cast<int64_t>(test.size());
    pos = 0;
    for (const TaggedWord& w : gold) {
        const std::pair<size_t, size_t> span(pos, pos + w.text.size());
        pos += w.text.size();
        ++scores->goldWords;
        const bool correct = testSpans.count(span) != 0;
        if (correct) {
            ++scores->correctWords;
            // A tagged match requires the same span and the same tag string.
            if (testTagged.count({span, w.tag}) != 0) ++scores->correctTagged;
        }
        if (trainingWords != nullptr) {
            if (trainingWords->count(w.text) != 0) {
                ++scores->ivWords;
                if (correct) ++scores->ivCorrect;
            } else {
                ++scores->oovWords;
                if (correct) ++scores->oovCorrect;
            }
        }
    }
}

// Takes the text after the last '/', which must be a letter followed by letters or digits. "1/2/m"
// has tag m; "1/2" fails because '2' is not a letter; "km/h" passes, so whole-file agreement in
// LinesAreTagged decides.
bool HasTagSuffix(const std::string& token) {
    const size_t slash = token.rfind('/');
    if (slash == std::string::npos || slash + 1 >= token.size()) return false;
    if (!IsAsciiLetter(token[slash + 1])) return false;
    for (size_t i = slash + 2; i < token.size(); ++i) {
        if (!IsAsciiLetter(token[i]) && !IsAsciiDigit(token[i])) return false;
    }
    return true;
}

// Stops at the first line holding an untagged token. A file with no tokens at all counts as
// untagged.
bool LinesAreTagged(const std::vector<std::string>& lines) {
    bool anyToken = false, allTagged = true;
    for (const std::string& line : lines) {
        ForEachToken(line, [&](const std::string& token) {
            anyToken = true;
            if (!HasTagSuffix(token)) allTagged = false;
        });
        if (!allTagged) return false;
    }
    return anyToken;
}

// The tag name is mapped through CorpusTagOfName when that gives a non-empty result, and is kept
// as written otherwise. A tagged token whose text is empty, such as "/w", is dropped.
std::vector<TaggedWord> SplitWords(const std::string& line, bool tagged) {
    std::vector<TaggedWord> words;
    ForEachToken(line, [&](const std::string& token) {
        TaggedWord w;
        w.text = token;
        if (tagged && HasTagSuffix(token)) {
            const size_t slash = token.rfind('/');
            w.tag = token.substr(slash + 1);
            w.text = token.substr(0, slash);
            const std::string corpus = CorpusTagOfName(w.tag);
            if (!corpus.empty()) w.tag = corpus;
            if (w.text.empty()) return;  // analysed white space
        }
        words.push_back(w);
    });
    return words;
}

}  // namespace morvexa
