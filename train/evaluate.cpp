#include "train/evaluate.h"

#include <set>
#include <utility>

#include "train/tag_design.h"

namespace morvexa {
namespace {

double Ratio(int64_t a, int64_t b) { return b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0; }

double Harmonic(double p, double r) { return p + r > 0 ? 2 * p * r / (p + r) : 0.0; }

}  // namespace

double EvalScores::Precision() const { return Ratio(correctWords, testWords); }
double EvalScores::Recall() const { return Ratio(correctWords, goldWords); }
double EvalScores::F() const { return Harmonic(Precision(), Recall()); }
double EvalScores::OovRate() const { return Ratio(oovWords, goldWords); }
double EvalScores::OovRecall() const { return Ratio(oovCorrect, oovWords); }
double EvalScores::IvRecall() const { return Ratio(ivCorrect, ivWords); }
double EvalScores::WordTagF() const {
    return Harmonic(Ratio(correctTagged, testWords), Ratio(correctTagged, goldWords));
}
double EvalScores::TagAccuracy() const { return Ratio(correctTagged, correctWords); }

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

std::vector<TaggedWord> SplitWords(const std::string& line, bool tagged) {
    std::vector<TaggedWord> words;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
        size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        if (end > pos) {
            TaggedWord w;
            w.text = line.substr(pos, end - pos);
            if (tagged) {
                const size_t slash = w.text.rfind('/');
                if (slash != std::string::npos && slash > 0) {
                    w.tag = w.text.substr(slash + 1);
                    w.text = w.text.substr(0, slash);
                    const std::string corpus = CorpusTagOfName(w.tag);
                    if (!corpus.empty()) w.tag = corpus;
                }
            }
            words.push_back(w);
        }
        pos = end;
    }
    return words;
}

bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

}  // namespace morvexa
