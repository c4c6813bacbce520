// morvexa eval: scores a segmentation (or words and tags) against a gold
// standard.
#include <cstdio>
#include <ostream>
#include <unordered_set>

#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/corpus_selection.h"
#include "tools/encoding.h"
#include "train/evaluate.h"
#include "train/corpus_reader.h"

namespace morvexa {
namespace {

const char* const kEvalHelp =
    "usage: morvexa eval --gold GOLD --test TEST [--words LIST]\n"
    "       morvexa eval --tagged-gold CORPUS [--days A-B] --test TEST\n"
    "\n"
    "Scores a segmentation line by line. GOLD and TEST hold words separated by\n"
    "white space (UTF-8, or GBK when not valid UTF-8). Either may be word/tag\n"
    "text as 'morvexa analyze' writes it: when every word of a file ends in\n"
    "/TAG (letters, then letters or digits), each word's last /TAG is dropped\n"
    "(1/2/m is the word 1/2); otherwise every word is taken whole (km/h).\n"
    "--words LIST (the training word list) adds OOV and IV recall.\n"
    "With --tagged-gold, the gold standard is the corpus paragraphs of the days\n"
    "(default 1-31) and TEST is word/tag output: words and tags are scored.\n";

// Every option here takes a value. --days is parsed in both modes but used only with
// --tagged-gold.
const std::vector<OptionRow> kEvalOptions = {
    {"gold", 0, OptionValue::kRequired},  {"tagged-gold", 0, OptionValue::kRequired},
    {"test", 0, OptionValue::kRequired},  {"words", 0, OptionValue::kRequired},
    {"days", 0, OptionValue::kRequired},
};

// The file's lines in UTF-8 (a file that is not valid UTF-8 is read as GBK).
bool ReadUtf8Lines(const std::string& path, std::vector<std::string>* lines) {
    std::string text;
    if (!ReadFileText(path, &text)) return false;
    // One invalid byte anywhere makes the whole file be read as GBK. Lenient decoding then turns
    // each byte that is not GBK into '?'.
    if (!IsValidUtf8(text)) text = GbkCodec().Decode(text);
    *lines = SplitLines(text);
    return true;
}

void PrintScores(const EvalScores& s, bool oov, bool tagged, std::ostream& out) {
    // Three counts of at most 20 characters each keep the longest formatted line well under 160
    // bytes.
    char line[160];
    std::snprintf(line, sizeof line, "words: gold %lld, test %lld, correct %lld\n",
                  static_cast<long long>(s.goldWords), static_cast<long long>(s.testWords),
                  static_cast<long long>(s.correctWords));
    out << line;
    std::snprintf(line, sizeof line, "precision %.4f  recall %.4f  F %.4f\n", s.Precision(),
                  s.Recall(), s.F());
    out << line;
    if (oov) {
        std::snprintf(line, sizeof line, "OOV rate %.4f  OOV recall %.4f  IV recall %.4f\n",
                      s.OovRate(), s.OovRecall(), s.IvRecall());
        out << line;
    }
    if (tagged) {
        std::snprintf(line, sizeof line, "word-and-tag F %.4f  tagging accuracy %.4f\n", s.WordTagF(),
                      s.TagAccuracy());
        out << line;
    }
}

}  // namespace

// The checks run in this order: options, --days, stray operands, --test, then exactly one gold
// source. The test file is read before either gold form.
int RunEvalCommand(const std::vector<std::string>& args, CommandContext& context) {
    ParsedOptions parsed;
    int status = 0;
    if (!ParseCommandLine("eval", args, kEvalOptions, kEvalHelp, context, &parsed, &status)) return status;
    const std::string gold = parsed.Get("gold"), taggedGold = parsed.Get("tagged-gold");
    const std::string test = parsed.Get("test"), words = parsed.Get("words");
    int first = 1, last = 31;
    if (parsed.Has("days") && !ParseDayRange(parsed.Get("days"), &first, &last)) {
        return UsageError(context, "eval", "--days wants FIRST-LAST within 1-31, e.g. 26-31");
    }
    if (!parsed.operands.empty()) return UsageError(context, "eval", "unexpected argument " + parsed.operands[0]);
    if (test.empty()) return UsageError(context, "eval", "missing --test TEST");
    // Giving both gold options, or neither, is an error.
    if (gold.empty() == taggedGold.empty()) {
        return UsageError(context, "eval", "give one of --gold GOLD and --tagged-gold CORPUS");
    }
    // The lambda returns exit status 1, so each failed read can return it directly.
    auto CannotRead = [&context](const std::string& path) {
        context.err << "morvexa eval: cannot read " << path << "\n";
        return 1;
    };
    std::vector<std::string> testLines;
    if (!ReadUtf8Lines(test, &testLines)) return CannotRead(test);
    EvalScores scores;
    if (!gold.empty()) {
        std::vector<std::string> goldLines, wordLines;
        if (!ReadUtf8Lines(gold, &goldLines)) return CannotRead(gold);
        std::unordered_set<std::string> list;
        if (!words.empty()) {
            if (!ReadUtf8Lines(words, &wordLines)) return CannotRead(words);
            for (const std::string& l : wordLines) {
                // A word list line may hold several words, and they are read untagged. The set
                // drops duplicates.
                for (const TaggedWord& w : SplitWords(l, false)) list.insert(w.text);
            }
        }
        // Each file is word/tag text throughout or not at all.
        const bool goldTagged = LinesAreTagged(goldLines);
        // Taggedness is decided once per file, so a single untagged word makes every line of that
        // file be read whole.
        const bool testTagged = LinesAreTagged(testLines);
        for (size_t i = 0; i < goldLines.size(); ++i) {
            // The gold lines drive the loop. Missing test lines score as empty lines, and test
            // lines beyond the gold are never scored.
            const std::string t = i < testLines.size() ? testLines[i] : "";
            // Without --words, a null list makes ScoreLine skip the OOV and IV counts, and
            // PrintScores leaves them out.
            ScoreLine(SplitWords(goldLines[i], goldTagged), SplitWords(t, testTagged),
                      words.empty() ? nullptr : &list, &scores);
        }
        PrintScores(scores, !words.empty(), false, context.out);
        return 0;
    }
    std::vector<CorpusParagraph> paragraphs;
    // Paragraph i of the selected days is paired with test line i.
    if (!SelectParagraphs(taggedGold, first, last, &paragraphs)) return CannotRead(taggedGold);
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        std::vector<TaggedWord> g;
        for (const CorpusWord& w : paragraphs[i].words) g.push_back({w.text, w.tag});
        const std::string t = i < testLines.size() ? testLines[i] : "";
        // Here the test line is always split as word/tag text, so tags can be compared.
        ScoreLine(g, SplitWords(t, true), nullptr, &scores);
    }
    // No OOV line is printed here, because no word list is read in this mode.
    PrintScores(scores, false, true, context.out);
    return 0;
}

}  // namespace morvexa
