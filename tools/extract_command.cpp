// morvexa extract: the texts (or gold words) of a tagged corpus in UTF-8.
#include <ostream>

#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/corpus_selection.h"

namespace morvexa {
namespace {

const char* const kExtractHelp =
    "usage: morvexa extract CORPUS [--days A-B] [--words]\n"
    "\n"
    "Prints the text of every corpus paragraph of the days (default 1-31), one\n"
    "per line in UTF-8; with --words, the gold words separated by two spaces.\n";

// --words is a flag with no value, while --days takes one.
const std::vector<OptionRow> kExtractOptions = {
    {"days", 0, OptionValue::kRequired},
    {"words", 0, OptionValue::kNone},
};

}  // namespace

int RunExtractCommand(const std::vector<std::string>& args, CommandContext& context) {
    ParsedOptions parsed;
    int status = 0;
    if (!ParseCommandLine("extract", args, kExtractOptions, kExtractHelp, context, &parsed, &status)) {
        return status;
    }
    int first = 1, last = 31;
    if (parsed.Has("days") && !ParseDayRange(parsed.Get("days"), &first, &last)) {
        return UsageError(context, "extract", "--days wants FIRST-LAST within 1-31, e.g. 26-31");
    }
    // Exactly one operand, the corpus, is accepted.
    if (parsed.operands.size() != 1) {
        return UsageError(context, "extract", parsed.operands.empty() ? "missing CORPUS" : "give one CORPUS");
    }
    const std::string& corpus = parsed.operands[0];
    const bool goldWords = parsed.Has("words");
    std::vector<CorpusParagraph> paragraphs;
    if (!SelectParagraphs(corpus, first, last, &paragraphs)) {
        context.err << "morvexa extract: cannot read " << corpus << "\n";
        return 1;
    }
    for (const CorpusParagraph& p : paragraphs) {
        std::string line;
        for (const CorpusWord& w : p.words) {
            // With --words, the words are joined by two spaces. Without it, they are joined with
            // nothing between them, which gives the paragraph's plain text.
            if (goldWords && !line.empty()) line += "  ";
            line += w.text;
        }
        // Every paragraph yields one output line, even one with no words.
        context.out << line << "\n";
    }
    return 0;
}

}  // namespace morvexa
