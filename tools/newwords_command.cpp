// morvexa newwords: the words the engine joined out of characters that no
// dictionary joins, with counts (new-word discovery).
#include <algorithm>
#include <fstream>
#include <istream>
#include <map>
#include <ostream>
#include <utility>

#include "morvexa.hpp"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/model_dir.h"
#include "tools/text_util.h"

namespace morvexa {
namespace {

const char* const kNewWordsHelp =
    "usage: morvexa newwords [--model DIR] [--min-count N] [--keep-traditional] [FILE...]\n"
    "\n"
    "Analyses UTF-8 text (the FILEs, or standard input) and lists the words the\n"
    "engine joined out of characters that no dictionary joins: person names,\n"
    "places and organisations with a suffix, unknown nouns and verbs. One line\n"
    "per word and tag, most frequent first: word TAB tag TAB count. Words seen\n"
    "fewer than N times (default 1) are left out.\n";

const std::vector<OptionRow> kNewWordsOptions = {
    {"model", 'm', OptionValue::kRequired},
    {"min-count", 0, OptionValue::kRequired},
    {"keep-traditional", 0, OptionValue::kNone},
};

// Counts accumulate over all inputs of one run, keyed by (word, tag), so the same word under two
// tags gives two rows.
class NewWordCounter {
public:
    explicit NewWordCounter(Analyzer& engine) : analyzer(engine) {}

    void Count(std::istream& in) {
        std::string line;
        bool first = true;
        while (std::getline(in, line)) {
            // Only the first line of each stream loses a byte order mark. Dropping the carriage
            // return lets CRLF input give the same words.
            if (first) StripByteOrderMark(&line);
            first = false;
            StripCarriageReturn(&line);
            for (const Token& token : analyzer.Tokens(line)) {
                // Only name tokens at least two characters long are kept. charStart and charEnd
                // count characters, not bytes.
                if (token.kind != TokenKind::kName || token.charEnd - token.charStart < 2) continue;
                counts[{token.text, token.tag}] += 1;
            }
        }
    }

    void Write(long minCount, std::ostream& out) const {
        std::vector<std::pair<std::pair<std::string, std::string>, long>> rows(counts.begin(), counts.end());
        // The stable sort by descending count keeps the map's order (word, then tag) among equal
        // counts, so the output is the same from run to run.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        for (const auto& row : rows) {
            // Counts are sorted descending, so the first row below minCount ends the listing.
            if (row.second < minCount) break;
            out << row.first.first << '\t' << row.first.second << '\t' << row.second << '\n';
        }
    }

private:
    Analyzer& analyzer;
    std::map<std::pair<std::string, std::string>, long> counts;
};

}  // namespace

int RunNewWordsCommand(const std::vector<std::string>& args, CommandContext& context) {
    ParsedOptions parsed;
    int status = 0;
    if (!ParseCommandLine("newwords", args, kNewWordsOptions, kNewWordsHelp, context, &parsed, &status)) {
        return status;
    }
    long minCount = 1;
    // The value must be 1..1000000000. Without the option, every word is listed.
    if (parsed.Has("min-count") && !ParseInt(parsed.Get("min-count"), 1, 1000000000, &minCount)) {
        return UsageError(context, "newwords", "--min-count wants a count of at least 1");
    }
    const std::string model = FindModel(parsed.Get("model"), context.models);
    // FindModel does not check a given or environment path, so it is checked here.
    if (model.empty() || !IsModelDir(model)) {
        context.err << "morvexa newwords: no model directory found; give one with --model DIR\n";
        return 1;
    }
    int result = 0;
    try {
        AnalyzerOptions options;
        // Invalid UTF-8 is replaced rather than failing a line.
        options.invalidUtf8 = InvalidUtf8::kReplace;
        options.foldTraditional = !parsed.Has("keep-traditional");
        Analyzer analyzer(Model(model), options);
        NewWordCounter counter(analyzer);
        // With no operands standard input is read. Each "-" reads it again, and a later "-" finds
        // it already at its end.
        if (parsed.operands.empty()) counter.Count(context.in);
        for (const std::string& name : parsed.operands) {
            if (name == "-") {
                counter.Count(context.in);
                continue;
            }
            std::ifstream file(name, std::ios::binary);
            // An unreadable file is reported and skipped. The counts of the other files are still
            // written, and the exit status becomes 1.
            if (!file) {
                context.err << "morvexa newwords: cannot read " << name << "\n";
                result = 1;
                continue;
            }
            counter.Count(file);
        }
        // Output is written only after all inputs. An exception from the model or the analyser
        // ends the command with status 1 before anything is written.
        counter.Write(minCount, context.out);
    } catch (const ModelError& e) {
        context.err << "morvexa newwords: " << e.what() << "\n";
        return 1;
    } catch (const Error& e) {
        context.err << "morvexa newwords: " << e.what() << "\n";
        return 1;
    }
    return result;
}

}  // namespace morvexa
