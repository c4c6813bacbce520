/*
 * Runs the "train" command: it parses the arguments, reads the corpus and an optional word list,
 * calls TrainModel, and prints the summary counts with the elapsed time. The exit code is 0 for
 * success or help, 2 for a usage error, and 1 when reading or training fails.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "train/commands.h"
#include "train/evaluate.h"
#include "train/gbk_text.h"
#include "train/trainer.h"

namespace morvexa {
namespace {

// The words of a word list, whitespace-separated, in GBK (a UTF-8 file is
// converted). False when the file cannot be read or converted.
bool ReadWordList(const std::string& path, std::vector<std::string>* words) {
    std::string text;
    if (!ReadFileText(path, &text)) return false;
    // The text is converted only when it has a non-ASCII byte and is valid UTF-8. Pure ASCII reads
    // the same in both encodings, and non-ASCII text that is not valid UTF-8 is taken to be GBK
    // already.
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii && IsValidUtf8(text)) {
        std::string gbk;
        if (!Utf8ToGbk(text, &gbk)) return false;
        text.swap(gbk);
    }
    std::istringstream stream(text);
    std::string word;
    while (stream >> word) words->push_back(word);
    return true;
}

}  // namespace

const char* const kTrainUsage =
    "usage: morvexa train CORPUS OUTDIR [--days FIRST-LAST] [--words LIST [--words-count N]]\n"
    "\n"
    "Builds a complete model directory (Configure.xml and Data/) in OUTDIR from\n"
    "a PKU-tagged corpus, using the paragraphs of the days (default 1-31).\n"
    "--words adds the words of LIST (two or more characters, GBK or UTF-8) that\n"
    "the corpus does not make words, with frequency N (default 1).\n";

int RunTrainCommand(const std::vector<std::string>& args) {
    // Help is scanned for first, so it wins wherever it stands, even among bad options.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kTrainUsage, stdout);
            return 0;
        }
    }
    std::string corpus, out;
    int firstDay = 1, lastDay = 31;
    TrainOptions options;
    std::string wordList;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option given last without a value fails the i + 1 check and is then reported as
        // unknown.
        if (args[i] == "--days" && i + 1 < args.size()) {
            // Both numbers are required: "1-25" sets days 1 to 25, while "5" alone fails. The
            // range itself is not checked here.
            if (std::sscanf(args[++i].c_str(), "%d-%d", &firstDay, &lastDay) != 2) {
                std::fprintf(stderr, "morvexa train: --days wants FIRST-LAST, e.g. 1-25\n");
                return 2;
            }
        } else if (args[i] == "--words" && i + 1 < args.size()) {
            wordList = args[++i];
        } else if (args[i] == "--words-count" && i + 1 < args.size()) {
            if (std::sscanf(args[++i].c_str(), "%d", &options.supplementaryCount) != 1 ||
                options.supplementaryCount < 1) {
                std::fprintf(stderr, "morvexa train: --words-count wants a count of at least 1\n");
                return 2;
            }
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            std::fprintf(stderr, "morvexa train: unknown option %s\n", args[i].c_str());
            std::fputs(kTrainUsage, stderr);
            return 2;
        } else if (corpus.empty()) {
            corpus = args[i];
        } else if (out.empty()) {
            out = args[i];
        } else {
            std::fprintf(stderr, "morvexa train: unexpected argument %s\n", args[i].c_str());
            return 2;
        }
    }
    if (corpus.empty() || out.empty()) {
        std::fputs(kTrainUsage, stderr);
        return 2;
    }
    // The timing covers reading the corpus and the word list as well as training.
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<CorpusParagraph> paragraphs;
    if (!ReadCorpus(corpus, &paragraphs)) {
        std::fprintf(stderr, "morvexa train: cannot read %s\n", corpus.c_str());
        return 1;
    }
    // The word list is read only after the corpus has been read.
    if (!wordList.empty() && !ReadWordList(wordList, &options.supplementaryWords)) {
        std::fprintf(stderr, "morvexa train: cannot read the word list %s\n", wordList.c_str());
        return 1;
    }
    TrainSummary s;
    std::string error;
    if (!TrainModel(paragraphs, out, firstDay, lastDay, options, &s, &error)) {
        std::fprintf(stderr, "morvexa train: %s\n", error.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("paragraphs %lld, corpus words %lld, engine sentences %lld, engine words %lld\n",
                static_cast<long long>(s.paragraphs), static_cast<long long>(s.corpusWords),
                static_cast<long long>(s.engineSentences), static_cast<long long>(s.engineWords));
    std::printf("dictionary words %d, bigram pairs %d, granularity words %d, given names %lld, "
                "transliterated names %lld\n",
                s.dictionaryWords, s.bigramPairs, s.granularityWords,
                static_cast<long long>(s.givenNames), static_cast<long long>(s.foreignNames));
    // This line is printed only when --words was given, even if the list added no words.
    if (!wordList.empty()) std::printf("supplementary words %d\n", s.supplementaryWords);
    std::printf("model written to %s in %.1f s\n", out.c_str(), seconds);
    return 0;
}

}  // namespace morvexa
