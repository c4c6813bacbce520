/*
 * Implements the eval and extract commands. eval reads the test lines and either gold lines or a
 * tagged corpus, all as UTF-8, scores them line by line through ScoreLine into one EvalScores, and
 * prints the totals. extract prints the corpus paragraphs of a day range. Both commands get corpus
 * paragraphs from SelectParagraphs, which filters them by day and converts their word texts from
 * GBK to UTF-8.
 */
#include <cstdio>
#include <ostream>

#include "train/commands.h"
#include "train/corpus_reader.h"
#include "train/evaluate.h"
#include "train/gbk_text.h"

namespace morvexa {
namespace {

// The file's lines in UTF-8 (a file that is not valid UTF-8 is read as GBK).
bool ReadUtf8Lines(const std::string& path, std::vector<std::string>* lines) {
    // The whole file is tested at once, so a file with any invalid UTF-8 is converted from GBK in
    // full.
    std::string text;
    if (!ReadFileText(path, &text)) return false;
    if (!IsValidUtf8(text)) {
        std::string converted;
        GbkToUtf8(text, &converted);
        text.swap(converted);
    }
    *lines = SplitLines(text);
    return true;
}

// Both numbers must parse: "26-31" gives 26 and 31. Nothing checks that first ≤ last.
bool ParseDays(const std::string& s, int* first, int* last) {
    return std::sscanf(s.c_str(), "%d-%d", first, last) == 2;
}

// The paragraphs of the corpus file within the days, with texts in UTF-8.
bool SelectParagraphs(const std::string& corpus, int first, int last,
                      std::vector<CorpusParagraph>* out) {
    // A paragraph with day 0 passes any range. The other days must lie within [first, last],
    // inclusive.
    std::vector<CorpusParagraph> all;
    if (!ReadCorpus(corpus, &all)) return false;
    out->clear();
    for (CorpusParagraph& p : all) {
        if (p.day != 0 && (p.day < first || p.day > last)) continue;
        for (CorpusWord& w : p.words) {
            std::string u;
            GbkToUtf8(w.text, &u);
            w.text = u;
        }
        out->push_back(std::move(p));
    }
    return true;
}

// Each line is built in a 160-byte buffer. The OOV line appears only when a word list was given,
// and the tag line only for a tagged gold standard.
void PrintScores(const EvalScores& s, bool oov, bool tagged, std::ostream& out) {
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

const char* const kEvalUsage =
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

const char* const kExtractUsage =
    "usage: morvexa extract CORPUS [--days A-B] [--words]\n"
    "\n"
    "Prints the text of every corpus paragraph of the days (default 1-31), one\n"
    "per line in UTF-8; with --words, the gold words separated by two spaces.\n";

static bool WantsHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

// Exit codes are 0 on success, 2 on a usage error and 1 when a file cannot be read.
int RunEvalCommand(const std::vector<std::string>& args, CommandIo io) {
    if (WantsHelp(args)) {
        io.out << kEvalUsage;
        return 0;
    }
    std::string gold, taggedGold, test, words;
    int first = 1, last = 31;
    // Arguments are read as flag/value pairs. A --days value that fails to parse falls through to
    // the error branch. With an odd count the last argument is never read, and the check below
    // rejects it.
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--gold") gold = args[i + 1];
        else if (args[i] == "--tagged-gold") taggedGold = args[i + 1];
        else if (args[i] == "--test") test = args[i + 1];
        else if (args[i] == "--words") words = args[i + 1];
        else if (args[i] == "--days" && ParseDays(args[i + 1], &first, &last)) continue;
        else {
            io.err << "morvexa eval: unexpected argument " << args[i]
                   << "\nTry 'morvexa eval --help'.\n";
            return 2;
        }
    }
    // Exactly one of --gold and --tagged-gold must be given, together with --test.
    if (test.empty() || (gold.empty() == taggedGold.empty()) || args.size() % 2 != 0) {
        io.err << kEvalUsage;
        return 2;
    }
    auto CannotRead = [&io](const std::string& path) {
        io.err << "morvexa eval: cannot read " << path << "\n";
        return 1;
    };
    std::vector<std::string> testLines;
    if (!ReadUtf8Lines(test, &testLines)) return CannotRead(test);
    EvalScores scores;
    if (!gold.empty()) {
        std::vector<std::string> goldLines, wordLines;
        if (!ReadUtf8Lines(gold, &goldLines)) return CannotRead(gold);
        std::unordered_set<std::string> list;
        // Each token of the word list is taken whole, with no tag stripping, as a training word.
        if (!words.empty()) {
            if (!ReadUtf8Lines(words, &wordLines)) return CannotRead(words);
            for (const std::string& l : wordLines) {
                for (const TaggedWord& w : SplitWords(l, false)) list.insert(w.text);
            }
        }
        // Each file is word/tag text throughout or not at all.
        const bool goldTagged = LinesAreTagged(goldLines);
        const bool testTagged = LinesAreTagged(testLines);
        // Gold lines drive the loop. A missing test line scores as empty, and surplus test lines
        // are never scored, so their words do not count.
        for (size_t i = 0; i < goldLines.size(); ++i) {
            const std::string t = i < testLines.size() ? testLines[i] : "";
            ScoreLine(SplitWords(goldLines[i], goldTagged), SplitWords(t, testTagged),
                      words.empty() ? nullptr : &list, &scores);
        }
        PrintScores(scores, !words.empty(), false, io.out);
        return 0;
    }
    std::vector<CorpusParagraph> paragraphs;
    if (!SelectParagraphs(taggedGold, first, last, &paragraphs)) return CannotRead(taggedGold);
    // Gold words keep their corpus tags. Test tokens are split as tagged, so each token's own /TAG
    // suffix is stripped wherever present.
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        std::vector<TaggedWord> g;
        for (const CorpusWord& w : paragraphs[i].words) g.push_back({w.text, w.tag});
        const std::string t = i < testLines.size() ? testLines[i] : "";
        ScoreLine(g, SplitWords(t, true), nullptr, &scores);
    }
    PrintScores(scores, false, true, io.out);
    return 0;
}

// The first argument that does not look like a flag becomes the corpus; a lone "-" passes because
// of the size test. A second such argument is an error.
int RunExtractCommand(const std::vector<std::string>& args, CommandIo io) {
    if (WantsHelp(args)) {
        io.out << kExtractUsage;
        return 0;
    }
    std::string corpus;
    int first = 1, last = 31;
    bool goldWords = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--days" && i + 1 < args.size()) {
            if (!ParseDays(args[++i], &first, &last)) {
                io.err << "morvexa extract: --days wants FIRST-LAST, e.g. 26-31\n";
                return 2;
            }
        } else if (args[i] == "--words") {
            goldWords = true;
        } else if (corpus.empty() && (args[i].size() < 2 || args[i][0] != '-')) {
            corpus = args[i];
        } else {
            io.err << "morvexa extract: unexpected argument " << args[i] << "\n" << kExtractUsage;
            return 2;
        }
    }
    if (corpus.empty()) {
        io.err << kExtractUsage;
        return 2;
    }
    std::vector<CorpusParagraph> paragraphs;
    if (!SelectParagraphs(corpus, first, last, &paragraphs)) {
        io.err << "morvexa extract: cannot read " << corpus << "\n";
        return 1;
    }
    for (const CorpusParagraph& p : paragraphs) {
        std::string line;
        for (const CorpusWord& w : p.words) {
            // Without --words, the words join into plain text; with it, they are separated by two
            // spaces.
            if (goldWords && !line.empty()) line += "  ";
            line += w.text;
        }
        io.out << line << "\n";
    }
    return 0;
}

}  // namespace morvexa
