// morvexa train: builds a model directory from a tagged corpus.
#include <chrono>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/encoding.h"
#include "train/corpus_reader.h"
#include "train/trainer.h"

namespace morvexa {
namespace {

const char* const kTrainHelp =
    "usage: morvexa train CORPUS OUTDIR [--days FIRST-LAST] [--words LIST [--words-count N]]\n"
    "\n"
    "Builds a complete model directory (Configure.xml and Data/) in OUTDIR from\n"
    "a PKU-tagged corpus, using the paragraphs of the days (default 1-31).\n"
    "--words adds the words of LIST (two or more characters, GBK or UTF-8) that\n"
    "the corpus does not make words, with frequency N (default 1).\n"
    "-v, --verbose prints one line per training stage on standard error.\n";

const std::vector<OptionSpec> kTrainOptions = {
    {"days", 0, OptionValue::kRequired},
    {"words", 0, OptionValue::kRequired},
    {"words-count", 0, OptionValue::kRequired},
    {"verbose", 'v', OptionValue::kNone},
};

// The words of a word list, whitespace-separated, in GBK (a UTF-8 file is
// converted). False when the file cannot be read or converted.
bool ReadWordList(const std::string& path, std::vector<std::string>* words) {
    std::string text;
    if (!ReadFileText(path, &text)) return false;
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

int RunTrainCommand(const std::vector<std::string>& args, CommandContext& context) {
    ParsedOptions parsed;
    int status = 0;
    if (!ParseCommandLine("train", args, kTrainOptions, kTrainHelp, context, &parsed, &status)) return status;
    int firstDay = 1, lastDay = 31;
    if (parsed.Has("days") && !ParseDayRange(parsed.Get("days"), &firstDay, &lastDay)) {
        return UsageError(context, "train", "--days wants FIRST-LAST within 1-31, e.g. 1-25");
    }
    TrainOptions options;
    if (parsed.Has("verbose")) options.progress = &context.err;
    long count = 1;
    if (parsed.Has("words-count") && !ParseInt(parsed.Get("words-count"), 1, 1000000000, &count)) {
        return UsageError(context, "train", "--words-count wants a count of at least 1");
    }
    options.supplementaryCount = static_cast<int32_t>(count);
    const std::string wordList = parsed.Get("words");
    if (parsed.operands.size() != 2) {
        return UsageError(context, "train", parsed.operands.size() < 2 ? "missing CORPUS or OUTDIR"
                                                                       : "unexpected argument " + parsed.operands[2]);
    }
    const std::string& corpus = parsed.operands[0];
    const std::string& out = parsed.operands[1];
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<CorpusParagraph> paragraphs;
    if (!ReadCorpus(corpus, &paragraphs)) {
        context.err << "morvexa train: cannot read " << corpus << "\n";
        return 1;
    }
    if (!wordList.empty() && !ReadWordList(wordList, &options.supplementaryWords)) {
        context.err << "morvexa train: cannot read the word list " << wordList << "\n";
        return 1;
    }
    TrainSummary s;
    std::string error;
    if (!TrainModel(paragraphs, out, firstDay, lastDay, options, &s, &error)) {
        context.err << "morvexa train: " << error << "\n";
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    context.out << "paragraphs " << s.paragraphs << ", corpus words " << s.corpusWords << ", engine sentences "
                << s.engineSentences << ", engine words " << s.engineWords << "\n"
                << "dictionary words " << s.dictionaryWords << ", bigram pairs " << s.bigramPairs
                << ", granularity words " << s.granularityWords << ", given names " << s.givenNames
                << ", transliterated names " << s.foreignNames << "\n";
    if (!wordList.empty()) context.out << "supplementary words " << s.supplementaryWords << "\n";
    std::ostringstream time;
    time << std::fixed << std::setprecision(1) << seconds;
    context.out << "model written to " << out << " in " << time.str() << " s\n";
    return 0;
}

}  // namespace morvexa
