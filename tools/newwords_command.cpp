// morvexa newwords: the unknown words the engine joins in a text (names,
// places, organisations and unknown nouns and verbs that no dictionary
// holds), with how often each occurs.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <istream>
#include <map>
#include <ostream>
#include <utility>

#include "morvexa.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/encoding.h"
#include "tools/engine_session.h"
#include "tools/model_dir.h"
#include "tools/text_util.h"
#include "tools/traditional_folding.h"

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

const std::vector<OptionSpec> kNewWordsOptions = {
    {"model", 'm', OptionValue::kRequired},
    {"min-count", 0, OptionValue::kRequired},
    {"keep-traditional", 0, OptionValue::kNone},
};

// A joined word: the record kind of words that the name automaton built.
constexpr int32_t kJoinedKind = 2;

class NewWordCounter {
public:
    explicit NewWordCounter(const TraditionalFolding& traditional) : folding(traditional) {}

    void Count(std::istream& in) {
        std::string line, original;
        bool first = true;
        while (std::getline(in, line)) {
            if (first) StripByteOrderMark(&line);
            first = false;
            StripCarriageReturn(&line);
            ReplaceInvalidUtf8(&line);
            codec.EncodeLine(line, &prepared);
            if (prepared.gbk.empty()) continue;
            folding.Fold(&prepared.gbk, &original);
            int count = 0;
            const WordResult* records = MORVEXA_ParagraphProcessA(prepared.gbk.c_str(), &count);
            for (int i = 0; records != nullptr && i < count; ++i) {
                const WordResult& r = records[i];
                const size_t b = static_cast<size_t>(r.start), e = b + static_cast<size_t>(r.length);
                if (r.kind != kJoinedKind || r.start < 0 || r.length <= 0 || e > prepared.gbk.size()) continue;
                if (prepared.utf8Char[e] - prepared.utf8Char[b] < 2) continue;
                const std::string word = line.substr(prepared.utf8Byte[b], prepared.utf8Byte[e] - prepared.utf8Byte[b]);
                counts[{word, std::string(r.tag, strnlen(r.tag, sizeof r.tag))}] += 1;
            }
        }
    }

    void Write(long minCount, std::ostream& out) const {
        std::vector<std::pair<std::pair<std::string, std::string>, long>> rows(counts.begin(), counts.end());
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        for (const auto& row : rows) {
            if (row.second < minCount) break;
            out << row.first.first << '\t' << row.first.second << '\t' << row.second << '\n';
        }
    }

private:
    const TraditionalFolding& folding;
    GbkCodec codec;
    EngineLine prepared;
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
    if (parsed.Has("min-count") && !ParseInt(parsed.Get("min-count"), 1, 1000000000, &minCount)) {
        return UsageError(context, "newwords", "--min-count wants a count of at least 1");
    }
    const std::string model = FindModel(parsed.Get("model"), context.models);
    if (model.empty() || !IsModelDir(model)) {
        context.err << "morvexa newwords: no model directory found; give one with --model DIR\n";
        return 1;
    }
    EngineSession engine(model);
    TraditionalFolding folding;
    if (!engine.Ok() || (!parsed.Has("keep-traditional") && !folding.Load(model))) {
        context.err << "morvexa newwords: cannot load the model in " << model << "\n";
        return 1;
    }
    NewWordCounter counter(folding);
    int result = 0;
    if (parsed.operands.empty()) counter.Count(context.in);
    for (const std::string& name : parsed.operands) {
        if (name == "-") {
            counter.Count(context.in);
            continue;
        }
        std::ifstream file(name, std::ios::binary);
        if (!file) {
            context.err << "morvexa newwords: cannot read " << name << "\n";
            result = 1;
            continue;
        }
        counter.Count(file);
    }
    counter.Write(minCount, context.out);
    return result;
}

}  // namespace morvexa
